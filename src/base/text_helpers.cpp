/*
 * Parses and formats zero-terminated text for callers that step through it with a shared cursor.
 * The readers take the cursor by reference and advance it past what they consumed, so calls can
 * follow one another on the same text. The number formatters build the plain digits first and pad
 * them afterwards, while both integer parsers share one digit loop and differ in how they treat a
 * sign.
 */
#include "base/text_helpers.h"

#include <cstring>

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void SkipBlanks(const char*& cursor) {
  while (IsBlank(*cursor)) ++cursor;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The caller makes sure that `from` fits into the text at `at`; no length is checked here.
bool MatchesAt(const std::string& text, std::size_t at, std::string_view from, bool matchCase) {
  for (std::size_t i = 0; i < from.size(); ++i) {
    const char a = text[at + i];
    const char b = from[i];
    if (matchCase ? a != b : AsciiUpper(a) != AsciiUpper(b)) return false;
  }
  return true;
}

// Only ever lengthens: text already at `width` or beyond, or a width of zero or less, leaves `out`
// as it is.
void PadInFront(std::string& out, int width, char pad) {
  if (width > 0 && out.size() < static_cast<std::size_t>(width)) {
    out.insert(0, static_cast<std::size_t>(width) - out.size(), pad);
  }
}

// Digits up to the first non-digit, wrapping modulo 2^64; false when there is none.
bool ParseDigits(const char* text, uint64_t& out) {
  out = 0;
  if (*text < '0' || *text > '9') return false;
  for (; *text >= '0' && *text <= '9'; ++text) out = out * 10u + static_cast<uint64_t>(*text - '0');
  return true;
}

}  // namespace

int SkipPastText(const char*& cursor, const char* text) {
  const char* found = std::strstr(cursor, text);
  if (found == nullptr) return 1;
  cursor = found + std::strlen(text);
  return 0;
}

int ReadToCloseBracket(const char*& cursor, char* buffer, std::size_t bufferSize) {
  const char* close = std::strchr(cursor, ']');
  if (close == nullptr || bufferSize == 0) return 1;
  const std::size_t length = static_cast<std::size_t>(close - cursor);
  // One byte is kept for the terminator, so a part of exactly bufferSize characters is already
  // cut.
  const std::size_t copied = length < bufferSize ? length : bufferSize - 1;
  std::memcpy(buffer, cursor, copied);
  buffer[copied] = '\0';
  if (copied < length) return 1;
  cursor = close + 1;
  return 0;
}

std::string ReadUntilChar(const char*& cursor, char stop) {
  const char* start = cursor;
  while (*cursor != '\0' && *cursor != stop) ++cursor;
  return std::string(start, cursor);
}

std::string ReadCommaField(const char*& cursor) {
  std::string field = ReadUntilChar(cursor, ',');
  // Without a comma the cursor already stands on the terminator, and the failed search leaves it
  // there.
  SkipPastText(cursor, ",");
  return field;
}

std::string ReadWord(const char*& cursor) {
  SkipBlanks(cursor);
  if (*cursor == '"') {
    ++cursor;
    std::string word = ReadUntilChar(cursor, '"');
    // A missing closing quote ends the word at the terminator, which must not be stepped over.
    if (*cursor == '"') ++cursor;
    return word;
  }
  const char* start = cursor;
  while (*cursor != '\0' && !IsBlank(*cursor)) ++cursor;
  return std::string(start, cursor);
}

int ParseColorCode(const char*& cursor, uint32_t& colour) {
  SkipBlanks(cursor);
  if (*cursor == '\0') return -1;
  if (*cursor == '"') ++cursor;
  if (*cursor != '#') return 3;
  ++cursor;
  uint32_t rgb = 0;
  bool anyDigit = false;
  // Takes any number of digits; with more than six, the last six decide the colour, since higher
  // bits are shifted out or masked off below.
  for (int digit; (digit = HexDigitValue(*cursor)) >= 0; ++cursor) {
    rgb = rgb * 16u + static_cast<uint32_t>(digit);
    anyDigit = true;
  }
  if (!anyDigit) {
    colour = 0;
    return 1;
  }
  if (*cursor == '"') ++cursor;
  // Swaps the outer bytes: #112233 is read as 0x112233 and stored as 0x332211.
  colour = ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
  return 0;
}

bool ReplaceAll(std::string& text, std::string_view from, std::string_view to, bool matchCase) {
  if (text.empty() || from.empty()) return false;
  std::string result;
  bool replaced = false;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.size() - i >= from.size() && MatchesAt(text, i, from, matchCase)) {
      // The replacement goes to `result` and is not searched again, so replacing "a" with "aa"
      // ends. `text` stays intact until the loop is over.
      result.append(to);
      i += from.size();
      replaced = true;
    } else {
      result += text[i++];
    }
  }
  if (replaced) text = std::move(result);
  return replaced;
}

void Int64ToString(std::string& out, int64_t value) {
  // Through the unsigned magnitude, so the most negative value converts too.
  uint64_t magnitude = value < 0 ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char digits[24];
  int at = sizeof digits;
  // Filled from the back; the body runs at least once, so zero gives "0".
  do {
    digits[--at] = static_cast<char>('0' + magnitude % 10u);
    magnitude /= 10u;
  } while (magnitude != 0);
  if (value < 0) digits[--at] = '-';
  out.assign(digits + at, sizeof digits - at);
}

void FormatInt64ZeroPadded(std::string& out, int width, int64_t value) {
  Int64ToString(out, value);
  PadInFront(out, width, '0');
}

void FormatInt64SpacePadded(std::string& out, int width, int64_t value) {
  Int64ToString(out, value);
  PadInFront(out, width, ' ');
}

int ParseInt64(const char* text, int64_t& out) {
  const bool negative = *text == '-';
  if (negative) ++text;
  uint64_t magnitude;
  if (!ParseDigits(text, magnitude)) {
    out = 0;
    return 1;
  }
  // Negated while unsigned, so "-9223372036854775808" comes out as the lowest int64_t without
  // signed overflow.
  out = static_cast<int64_t>(negative ? 0u - magnitude : magnitude);
  return 0;
}

// Takes no sign: "-5" gives 1 and leaves `out` at 0.
int ParseUInt64(const char* text, uint64_t& out) {
  return ParseDigits(text, out) ? 0 : 1;
}
