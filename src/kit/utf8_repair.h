// Text of unknown origin made safe for everything that reads UTF-8.
#pragma once

#include <string>
#include <string_view>

// The bytes as valid UTF-8: every byte that does not begin a well-formed sequence (stray
// continuation bytes, overlong forms, surrogates, codes past U+10FFFF, a sequence cut short)
// becomes U+FFFD; everything else, NUL bytes included, is kept as it was.
std::string RepairUtf8(std::string_view bytes);
// The length of the well-formed sequence at the start of `bytes`, or 0 when it is malformed or
// empty.
int WellFormedUtf8Length(std::string_view bytes);
