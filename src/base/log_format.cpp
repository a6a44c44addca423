/*
 * Walks a printf format by hand and formats each conversion separately, so that escaping touches
 * only what the arguments bring in. FormatLogMessage copies plain text and hands each '%' to
 * FormatConversion, which rebuilds the directive as a string, takes the matching argument and lets
 * snprintf do the work. The format pointer and the argument list are passed by reference through
 * the helpers, so both must advance in step.
 */
#include "base/log_format.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {

// Sizes of the length modifiers a conversion may carry.
enum class Length { kNone, kChar, kShort, kLong, kLongLong, kMax, kSize, kPtrdiff, kLongDouble };

// Bytes from 0x80 up do not count as control bytes, so UTF-8 text passes through unchanged.
bool IsControl(unsigned char c) {
  return (c < 0x20 && c != '\t') || c == 0x7f;
}

void AppendEscaped(std::string& out, const std::string& text, bool keepLineBreaks = false) {
  static const char kHex[] = "0123456789abcdef";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (!IsControl(c) || (keepLineBreaks && (c == '\r' || c == '\n'))) {
      out += ch;
      continue;
    }
    // The byte 0x1b becomes the four characters \x1b: high digit 1, low digit 11, which is 'b'. A
    // backslash already in the text is not doubled.
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0x0f];
  }
}

// T must be the type the directive names, since snprintf reads the value by the directive alone.
// The first call only measures; an error or an empty result gives an empty string.
template <typename T>
std::string FormatOne(const std::string& directive, T value) {
  const int size = std::snprintf(nullptr, 0, directive.c_str(), value);
  if (size <= 0) return {};
  // One byte more for the terminating zero snprintf writes; the resize below drops it again.
  std::string text(static_cast<size_t>(size) + 1, '\0');
  std::snprintf(text.data(), text.size(), directive.c_str(), value);
  text.resize(static_cast<size_t>(size));
  return text;
}

// Leaves `p` on the conversion letter; without a modifier `p` does not move.
Length ReadLength(const char*& p) {
  switch (*p) {
    case 'h':
      ++p;
      if (*p == 'h') return ++p, Length::kChar;
      return Length::kShort;
    case 'l':
      ++p;
      if (*p == 'l') return ++p, Length::kLongLong;
      return Length::kLong;
    case 'j':
      return ++p, Length::kMax;
    case 'z':
      return ++p, Length::kSize;
    case 't':
      return ++p, Length::kPtrdiff;
    case 'L':
      return ++p, Length::kLongDouble;
    default:
      return Length::kNone;
  }
}

// `args` is a reference so that each va_arg moves the caller's list on to the next argument. The
// char and short lengths fall to the default, as such arguments arrive promoted to int.
std::string FormatSigned(const std::string& directive, Length length, va_list& args) {
  switch (length) {
    case Length::kLong:
      return FormatOne(directive, va_arg(args, long));
    case Length::kLongLong:
      return FormatOne(directive, va_arg(args, long long));
    case Length::kMax:
      return FormatOne(directive, va_arg(args, std::intmax_t));
    case Length::kSize:
    case Length::kPtrdiff:
      return FormatOne(directive, va_arg(args, std::ptrdiff_t));
    default:
      return FormatOne(directive, va_arg(args, int));
  }
}

std::string FormatUnsigned(const std::string& directive, Length length, va_list& args) {
  switch (length) {
    case Length::kLong:
      return FormatOne(directive, va_arg(args, unsigned long));
    case Length::kLongLong:
      return FormatOne(directive, va_arg(args, unsigned long long));
    case Length::kMax:
      return FormatOne(directive, va_arg(args, std::uintmax_t));
    case Length::kSize:
    case Length::kPtrdiff:
      return FormatOne(directive, va_arg(args, std::size_t));
    default:
      return FormatOne(directive, va_arg(args, unsigned int));
  }
}

// One conversion, `p` just past its '%'; moves `p` past it. False when the conversion is not one
// a log message uses: the rest of the format is then left out.
bool FormatConversion(const char*& p, va_list& args, std::string& text) {
  std::string directive = "%";
  while (*p != '\0' && std::strchr("-+ #0'", *p) != nullptr) directive += *p++;
  // A width given as an argument comes before the value in the list, so it is taken here and
  // written out as digits: "%*d" with 5 and 42 becomes "%5d" with 42.
  if (*p == '*') {
    directive += std::to_string(va_arg(args, int));
    ++p;
  }
  while (*p >= '0' && *p <= '9') directive += *p++;
  if (*p == '.') {
    directive += *p++;
    if (*p == '*') {
      directive += std::to_string(va_arg(args, int));
      ++p;
    }
    while (*p >= '0' && *p <= '9') directive += *p++;
  }
  // The modifier is copied into the directive too, so that snprintf reads the same type as the
  // va_arg chosen below.
  const char* const lengthStart = p;
  const Length length = ReadLength(p);
  for (const char* c = lengthStart; c != p; ++c) directive += *c;
  const char conversion = *p;
  if (conversion == '\0') return false;
  ++p;
  directive += conversion;
  switch (conversion) {
    case 'd':
    case 'i':
      text = FormatSigned(directive, length, args);
      return true;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
      text = FormatUnsigned(directive, length, args);
      return true;
    case 'c':
      text = length == Length::kLong ? FormatOne(directive, va_arg(args, wint_t))
                                     : FormatOne(directive, va_arg(args, int));
      return true;
    case 's':
      if (length == Length::kLong) {
        text = FormatOne(directive, va_arg(args, const wchar_t*));
      } else {
        const char* value = va_arg(args, const char*);
        text = FormatOne(directive, value != nullptr ? value : "(null)");
      }
      return true;
    case 'p':
      text = FormatOne(directive, va_arg(args, void*));
      return true;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      text = length == Length::kLongDouble ? FormatOne(directive, va_arg(args, long double))
                                           : FormatOne(directive, va_arg(args, double));
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string FormatLogMessage(const char* format, va_list args) {
  // The copy is a true local va_list: where that type is an array, a parameter is only a pointer
  // and could not bind to the va_list& the helpers take.
  va_list rest;
  va_copy(rest, args);
  std::string message;
  for (const char* p = format; *p != '\0';) {
    if (*p != '%') {
      message += *p++;
      continue;
    }
    ++p;
    if (*p == '%') {
      message += '%';
      ++p;
      continue;
    }
    std::string text;
    // After an unknown conversion the size of its argument is unknown, so later ones could not be
    // found; the message so far is kept.
    if (!FormatConversion(p, rest, text)) break;
    AppendEscaped(message, text);
  }
  va_end(rest);
  return message;
}

std::string EscapeLogText(const std::string& text, bool keepLineBreaks) {
  std::string escaped;
  AppendEscaped(escaped, text, keepLineBreaks);
  return escaped;
}
