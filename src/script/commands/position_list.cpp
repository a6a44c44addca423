/*
 * Reads a bracketed argument list into a fixed set of positions and gives it out by index.
 * ReadPositionList resets the list, then fills the text or the number of each position until no
 * comma follows. The accessors check the index against the array size, not count, so an argument
 * that was left out reads as 0 or empty.
 */
#include "script/commands/position_list.h"

#include "base/float_to_int.h"
#include "base/log.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"
#include "script/interpreter/script_token.h"

double PositionList::Number(int32_t i) const {
  return i >= 0 && i < kPositionListSize ? number[static_cast<size_t>(i)] : 0.0;
}

int32_t PositionList::Integer(int32_t i) const {
  return TruncateToInt(Number(i));
}

const std::string& PositionList::Text(int32_t i) const {
  // Static because a reference to it is returned.
  static const std::string kEmpty;
  return i >= 0 && i < kPositionListSize ? text[static_cast<size_t>(i)] : kEmpty;
}

bool ReadPositionList(CScriptThread& thread, PositionList& list) {
  list = PositionList{};
  // Kept from before the reading, so the log names the line where the list began.
  const int32_t start = thread.readPos;
  thread.NextToken();
  if (thread.token != '(') thread.Error("括弧がありません");
  thread.NextToken();
  if (thread.token == ')') return true;
  int32_t read = 0;
  while (!thread.AtEnd() || thread.token != kTokenEnd) {
    // Later positions are still parsed, to get past them and count them.
    const bool kept = read < kPositionListSize;
    const size_t at = static_cast<size_t>(read);
    if (thread.token == kTokenString) {
      if (kept) list.text[at] = thread.tokenText;
      thread.NextToken();
    } else {
      const double value = thread.EvalExpression();
      if (kept) list.number[at] = value;
    }
    ++read;
    if (thread.token != ',') break;
    thread.NextToken();
  }
  if (read > kPositionListSize) {
    const ScriptLocation where = thread.host.LocationOfLine(thread.LineOfPosition(start) - 1);
    LogError("%s(%d行目): %d arguments, more than %d; the statement is ignored",
             where.file.c_str(), where.line, read, kPositionListSize);
    list.count = kPositionListSize;
    return false;
  }
  list.count = read;
  return true;
}
