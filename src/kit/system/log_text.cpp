#include "kit/log_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "kit/charset.h"
#include "kit/utf8_repair.h"

namespace {

// Sizes of the length modifiers a conversion may carry.
enum class Length { kNone, kChar, kShort, kLong, kLongLong, kMax, kSize, kPtrdiff, kLongDouble };

// Where a message goes: a fixed buffer that is never overrun.
struct Message {
  char* out;
  size_t capacity;
  size_t length = 0;
  bool full = false;

  // Appends the bytes whole, or nothing from here on when they do not fit.
  bool Put(const char* bytes, size_t count) {
    if (full || length + count >= capacity) {
      full = true;
      return false;
    }
    std::memcpy(out + length, bytes, count);
    length += count;
    return true;
  }
};

// The bytes of the character at the start of `text`: of its well-formed UTF-8 sequence, or 1
// for a byte of none.
size_t CharacterLength(std::string_view text) {
  const int length = WellFormedUtf8Length(text);
  return length > 0 ? static_cast<size_t>(length) : 1;
}

// Whether the character at the start of `text`, `length` bytes of it, is shown escaped.
bool Escaped(std::string_view text, size_t length, bool keepLineBreaks) {
  const auto c = static_cast<unsigned char>(text[0]);
  if (c < 0x80) {
    if (c == '\t' || (keepLineBreaks && (c == '\r' || c == '\n'))) return false;
    return c < 0x20 || c == 0x7f;
  }
  // A byte of no character, or one of the C1 controls (0xC2 0x80..0x9F).
  if (length == 1) return true;
  return length == 2 && c == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0;
}

// Hands `text` to `put` character by character, escaped where it has to be; stops when `put`
// says false.
template <class Put>
void PutEscaped(std::string_view text, bool keepLineBreaks, Put put) {
  static const char kHex[] = "0123456789abcdef";
  while (!text.empty()) {
    const size_t length = CharacterLength(text);
    if (!Escaped(text, length, keepLineBreaks)) {
      if (!put(text.data(), length)) return;
    } else {
      char escape[8];
      for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        escape[i * 4] = '\\';
        escape[i * 4 + 1] = 'x';
        escape[i * 4 + 2] = kHex[c >> 4];
        escape[i * 4 + 3] = kHex[c & 0x0f];
      }
      if (!put(escape, length * 4)) return;
    }
    text.remove_prefix(length);
  }
}

// One conversion's text goes to `piece` when printf makes it.
template <typename T>
std::string_view FormatOne(const char* directive, T value, char (&piece)[1024]) {
  const int size = std::snprintf(piece, sizeof piece, directive, value);
  if (size <= 0) return {};
  return std::string_view(piece, std::min(static_cast<size_t>(size), sizeof piece - 1));
}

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

std::string_view FormatSigned(const char* directive, Length length, va_list& args,
                              char (&piece)[1024]) {
  switch (length) {
    case Length::kLong:
      return FormatOne(directive, va_arg(args, long), piece);
    case Length::kLongLong:
      return FormatOne(directive, va_arg(args, long long), piece);
    case Length::kMax:
      return FormatOne(directive, va_arg(args, std::intmax_t), piece);
    case Length::kSize:
    case Length::kPtrdiff:
      return FormatOne(directive, va_arg(args, std::ptrdiff_t), piece);
    default:
      return FormatOne(directive, va_arg(args, int), piece);
  }
}

std::string_view FormatUnsigned(const char* directive, Length length, va_list& args,
                                char (&piece)[1024]) {
  switch (length) {
    case Length::kLong:
      return FormatOne(directive, va_arg(args, unsigned long), piece);
    case Length::kLongLong:
      return FormatOne(directive, va_arg(args, unsigned long long), piece);
    case Length::kMax:
      return FormatOne(directive, va_arg(args, std::uintmax_t), piece);
    case Length::kSize:
    case Length::kPtrdiff:
      return FormatOne(directive, va_arg(args, std::size_t), piece);
    default:
      return FormatOne(directive, va_arg(args, unsigned int), piece);
  }
}

// The directive of one conversion, '%' included, in a bounded buffer.
struct Directive {
  char text[32] = "%";
  size_t length = 1;
  bool Add(char c) {
    if (length + 1 >= sizeof text) return false;
    text[length++] = c;
    text[length] = '\0';
    return true;
  }
  bool AddNumber(int value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    for (const char* d = digits; *d; ++d) {
      if (!Add(*d)) return false;
    }
    return true;
  }
};

// One conversion, `p` just past its '%'; moves `p` past it and sets `text` to what it makes (a
// plain string is not copied). False when the conversion is not one a log message uses: the rest
// of the format is then left out.
bool FormatConversion(const char*& p, va_list& args, char (&piece)[1024], std::string_view& text) {
  Directive d;
  bool ok = true;
  while (*p != '\0' && std::strchr("-+ #0'", *p) != nullptr) ok &= d.Add(*p++);
  if (*p == '*') {
    ok &= d.AddNumber(va_arg(args, int));
    ++p;
  }
  while (*p >= '0' && *p <= '9') ok &= d.Add(*p++);
  if (*p == '.') {
    ok &= d.Add(*p++);
    if (*p == '*') {
      ok &= d.AddNumber(va_arg(args, int));
      ++p;
    }
    while (*p >= '0' && *p <= '9') ok &= d.Add(*p++);
  }
  const char* const lengthStart = p;
  const Length length = ReadLength(p);
  for (const char* c = lengthStart; c != p; ++c) ok &= d.Add(*c);
  const char conversion = *p;
  if (conversion == '\0' || !ok || !d.Add(conversion)) return false;
  ++p;
  switch (conversion) {
    case 'd':
    case 'i':
      text = FormatSigned(d.text, length, args, piece);
      return true;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
      text = FormatUnsigned(d.text, length, args, piece);
      return true;
    case 'c':
      text = length == Length::kLong ? FormatOne(d.text, va_arg(args, wint_t), piece)
                                     : FormatOne(d.text, va_arg(args, int), piece);
      return true;
    case 's':
      if (length == Length::kLong) {
        text = FormatOne(d.text, va_arg(args, const wchar_t*), piece);
      } else {
        const char* value = va_arg(args, const char*);
        if (value == nullptr) value = "(null)";
        text = d.length == 2 ? std::string_view(value) : FormatOne(d.text, value, piece);
      }
      return true;
    case 'p':
      text = FormatOne(d.text, va_arg(args, void*), piece);
      return true;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      text = length == Length::kLongDouble ? FormatOne(d.text, va_arg(args, long double), piece)
                                           : FormatOne(d.text, va_arg(args, double), piece);
      return true;
    default:
      return false;
  }
}

}  // namespace

size_t FormatLogText(char* out, size_t capacity, const char* format, va_list args) {
  if (capacity == 0) return 0;
  Message message{out, capacity};
  auto put = [&message](const char* bytes, size_t count) { return message.Put(bytes, count); };
  va_list rest;
  va_copy(rest, args);
  char piece[1024];
  for (const char* p = format ? format : ""; *p != '\0' && !message.full;) {
    if (*p != '%') {
      const size_t length = CharacterLength(std::string_view(p, strnlen(p, 4)));
      put(p, length);
      p += length;
      continue;
    }
    ++p;
    if (*p == '%') {
      put("%", 1);
      ++p;
      continue;
    }
    std::string_view text;
    if (!FormatConversion(p, rest, piece, text)) break;
    PutEscaped(text, false, put);
  }
  va_end(rest);
  out[message.length] = '\0';
  return message.length;
}

std::string EscapeLogText(std::string_view text, bool keepLineBreaks) {
  std::string escaped;
  PutEscaped(text, keepLineBreaks, [&escaped](const char* bytes, size_t count) {
    escaped.append(bytes, count);
    return true;
  });
  return escaped;
}

std::string ShowUtf16InLog(std::u16string_view text) {
  std::string shown;
  size_t start = 0;  // of the characters not yet shown
  auto showCharacters = [&](size_t end) {
    std::string utf8;
    if (end > start && Utf16ToUtf8(text.substr(start, end - start), utf8)) {
      shown += EscapeLogText(utf8);
    }
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit < 0xD800 || unit >= 0xE000) continue;
    if (unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      ++i;
      continue;
    }
    showCharacters(i);
    char code[8];
    std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(unit));
    shown += code;
    start = i + 1;
  }
  showCharacters(text.size());
  return shown;
}
