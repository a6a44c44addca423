// The bracketed argument list the dotted statements share: "(" then up to 20 positions separated
// by ",". Each position holds a number and a text; a string literal sets the text, anything else
// is an expression that sets the number, and the other part keeps its default (0, empty).
#pragma once

#include <array>
#include <cstdint>
#include <string>

class CScriptThread;

inline constexpr int32_t kPositionListSize = 20;

struct PositionList {
  std::array<double, kPositionListSize> number{};
  std::array<std::string, kPositionListSize> text{};
  int32_t count = 0;

  // The number of position i, 0 when i is outside the list.
  double Number(int32_t i) const;
  // The same truncated toward zero, saturating at the int32 range (NaN reads as 0).
  int32_t Integer(int32_t i) const;
  // The text of position i, empty when i is outside the list.
  const std::string& Text(int32_t i) const;
};

// Reads the list that starts at the token after the statement's keyword. A missing "(" is
// reported as a script error and the list is read as if it were there. The token after the last
// position (normally ")") stays current. More than 20 positions: the whole list is read past,
// logged, and false is returned so that the statement is ignored.
bool ReadPositionList(CScriptThread& thread, PositionList& list);
