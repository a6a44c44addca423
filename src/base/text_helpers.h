// Readers that walk a cursor through configuration text, a replace-all, and 64-bit number text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Moves the cursor just behind the first `text` at or after it: 0; not found: 1, cursor stays.
int SkipPastText(const char*& cursor, const char* text);
// Copies what comes before the next "]" into `buffer` and moves the cursor behind the "]": 0.
// No "]": 1, cursor and buffer untouched. A part that does not fit in `bufferSize` bytes is cut
// to fit (still zero-terminated) and gives 1 with the cursor left where it was.
int ReadToCloseBracket(const char*& cursor, char* buffer, std::size_t bufferSize);
// The text up to `stop` or the end; the cursor stops on `stop`.
std::string ReadUntilChar(const char*& cursor, char stop);
// The text up to the next comma; the cursor moves behind the comma when there is one.
std::string ReadCommaField(const char*& cursor);
// Skips blanks, then reads a "quoted string" (cursor behind the closing quote) or a word up to
// the next blank (cursor on it). Empty at the end of the text.
std::string ReadWord(const char*& cursor);
// Reads a colour written #RRGGBB (optionally quoted) and stores it as 0x00BBGGRR: 0; no digit
// after "#": colour 0 and 1; no "#": 3; end of the text: -1.
int ParseColorCode(const char*& cursor, uint32_t& colour);

// Replaces every occurrence of `from`, left to right; `matchCase` false compares ASCII letters
// without case. True when something was replaced.
bool ReplaceAll(std::string& text, std::string_view from, std::string_view to, bool matchCase);

void Int64ToString(std::string& out, int64_t value);
// Zeros in front up to `width` characters; a minus sign stays behind the zeros ("00-7").
void FormatInt64ZeroPadded(std::string& out, int width, int64_t value);
void FormatInt64SpacePadded(std::string& out, int width, int64_t value);
// An optional "-" and at least one digit, up to the first non-digit; the value wraps modulo
// 2^64. 0 on success; 1 (value 0) when no digit follows.
int ParseInt64(const char* text, int64_t& out);
int ParseUInt64(const char* text, uint64_t& out);
