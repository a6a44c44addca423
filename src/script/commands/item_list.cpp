/*
 * Reads a bracketed script argument list into an ItemList and leaves the token that ended it
 * current. The accessors check their index, so callers can ask for positions the script left out.
 */
#include "script/commands/item_list.h"

#include "base/float_to_int.h"
#include "base/log.h"
#include "script/interpreter/script_thread.h"
#include "script/interpreter/script_token.h"

namespace {

// Tokens between items that are passed over as the list goes on.
bool IsLineBreak(int32_t token) {
  return token == kTokenNewline || token == '\t' || token == '\r';
}

}  // namespace

double ItemList::Number(int32_t i) const {
  if (i < 0 || i >= static_cast<int32_t>(items.size())) return 0.0;
  return items[static_cast<size_t>(i)].number;
}

int32_t ItemList::Integer(int32_t i) const {
  return TruncateToInt(Number(i));
}

const std::string& ItemList::Text(int32_t i) const {
  // Static, so that the returned reference stays valid after the call.
  static const std::string kEmpty;
  if (i < 0 || i >= static_cast<int32_t>(items.size())) return kEmpty;
  return items[static_cast<size_t>(i)].text;
}

ItemList ReadItemList(CScriptThread& thread) {
  thread.NextToken();
  // When reading goes on after the error, the token found here in place of the bracket is dropped.
  if (thread.token != '(') thread.Error("括弧がありません");
  return ReadItemListAfterBracket(thread);
}

ItemList ReadItemListAfterBracket(CScriptThread& thread) {
  ItemList list;
  thread.NextToken();
  if (thread.token != ')') {
    for (;;) {
      ListItem item;
      if (thread.token == kTokenString) {
        item.text = thread.tokenText;
        thread.NextToken();
      } else {
        item.number = thread.EvalExpression();
      }
      list.items.push_back(std::move(item));
      if (thread.token == ')' || thread.AtEnd()) break;
      // Tested after the check for ")", so exactly 192 items followed by ")" log nothing.
      if (static_cast<int32_t>(list.items.size()) >= kMaxListItems) {
        LogError(")がありません");
        break;
      }
      // The separator, whatever it is, then any line breaks.
      thread.NextToken();
      while (IsLineBreak(thread.token) && !thread.AtEnd()) thread.NextToken();
      // A separator right before ")" adds no item: "(1,2,)" gives two.
      if (thread.token == ')' || thread.AtEnd()) break;
    }
  }
  // Counted before the padding goes on: three items make given 3 and a vector of 8.
  list.given = static_cast<int32_t>(list.items.size());
  list.items.resize(list.items.size() + kListPadding);
  return list;
}
