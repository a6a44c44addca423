/*
 * Turns one response line into a number. Each scan drops its fixed prefix, if it has one, and
 * leaves the rest to ScanNumber, which skips blanks, takes an optional sign and reads digits up to
 * the first other character. The output is written only when the result is kValue.
 */
#include "net/http_header_lines.h"

#include <cctype>

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

void SkipBlanks(std::string_view& text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
}

bool TakePrefix(std::string_view& text, std::string_view prefix) {
  if (text.substr(0, prefix.size()) != prefix) return false;
  text.remove_prefix(prefix.size());
  return true;
}

int DigitValue(char c, int base) {
  // 99 lies past both bases used here, so a non-digit ends as -1, and so does 'a' (10) in base 10.
  int value = 99;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

// Digits up to the first other character into a value of at most 2^31 - 1.
HeaderScan ScanNumber(std::string_view text, int base, bool negativeAllowed, int32_t* out) {
  SkipBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int64_t value = 0;
  std::size_t digits = 0;
  for (; digits < text.size(); ++digits) {
    const int d = DigitValue(text[digits], base);
    if (d < 0) break;
    value = value * base + d;
    // Tested after each digit, so value is at most 2^31 - 1 before the next multiplication and the
    // 64-bit sum cannot overflow.
    if (value > INT32_MAX) return HeaderScan::kBad;
  }
  if (digits == 0) return negative ? HeaderScan::kBad : HeaderScan::kNoMatch;
  // "-0" still passes, as 0.
  if (negative && !negativeAllowed && value != 0) return HeaderScan::kBad;
  *out = static_cast<int32_t>(negative ? -value : value);
  return HeaderScan::kValue;
}

}  // namespace

HeaderScan ScanStatusLine(std::string_view line, int32_t* status) {
  if (!TakePrefix(line, "http/1.1")) return HeaderScan::kNoMatch;
  return ScanNumber(line, 10, true, status);
}

HeaderScan ScanContentLength(std::string_view line, int32_t* length) {
  if (!TakePrefix(line, "content-length:")) return HeaderScan::kNoMatch;
  const HeaderScan scan = ScanNumber(line, 10, false, length);
  // Once the prefix has matched, a missing number is an error, not a different header.
  return scan == HeaderScan::kNoMatch ? HeaderScan::kBad : scan;
}

HeaderScan ScanChunkSize(std::string_view line, int32_t* length) {
  return ScanNumber(line, 16, false, length);
}
