// The bracketed argument list the command groups read (BUTTON, gallery data, CARD, news, water
// gun): up to 192 items, each a string (its text) or an expression (its number), separated by any
// one token; line breaks inside the list are passed over. Five empty items follow the ones given,
// so that a position left out reads as 0 or empty.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CScriptThread;

inline constexpr int32_t kMaxListItems = 192;
inline constexpr int32_t kListPadding = 5;

struct ListItem {
  double number = 0.0;
  std::string text;
};

struct ItemList {
  std::vector<ListItem> items;  // the given items, then the padding
  int32_t given = 0;

  // Item i's number (0 outside the list), the same truncated toward zero, and its text (empty
  // outside).
  double Number(int32_t i) const;
  int32_t Integer(int32_t i) const;
  const std::string& Text(int32_t i) const;
};

// Reads the list that starts at the token after the keyword; a missing "(" is reported as a
// script error and reading goes on. The token after the list (normally ")") stays current.
ItemList ReadItemList(CScriptThread& thread);
// The same list when its "(" is already the current token.
ItemList ReadItemListAfterBracket(CScriptThread& thread);
