/*
 * Checks text helpers against tables of inputs and results: readers that advance a cursor through
 * a C string, a bracketed read into a fixed buffer, colour codes, replacement, and formatting and
 * parsing of 64-bit numbers. The cursor is passed by reference, so its position afterwards is
 * checked as closely as the value, because the next read starts there. The searching and parsing
 * helpers return 0 for success, whereas ReplaceAll returns true when it changed the text.
 */
#include "base/text_helpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(Text, CursorReaders) {
  struct Case {
    const char* what;
    const char* text;
    std::string (*read)(const char*&);
    const char* expected;
    int cursorAt;  // offset of the cursor afterwards
  };
  // A plain word leaves the cursor on the blank behind it, but a quoted word also consumes its
  // closing quote: in the second case that quote is at offset 6 and the cursor ends at 7. A comma
  // field consumes its comma in the same way.
  const Case cases[] = {
      {"word stops on the blank", "  ab cd", ReadWord, "ab", 4},
      {"quoted word runs to the quote", "  \"a b\" c", ReadWord, "a b", 7},
      {"unclosed quote runs to the end", "\"a b", ReadWord, "a b", 4},
      {"word at the end is empty", " \t\r\n", ReadWord, "", 4},
      {"comma field moves behind the comma", "ab,cd", ReadCommaField, "ab", 3},
      {"last comma field stops at the end", "cd", ReadCommaField, "cd", 2},
      {"empty comma field", ",x", ReadCommaField, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const char* cursor = c.text;
    EXPECT_EQ(c.read(cursor), c.expected);
    EXPECT_EQ(cursor - c.text, c.cursorAt);
  }

  const char* text = "key=value";
  const char* cursor = text;
  EXPECT_EQ(ReadUntilChar(cursor, '='), "key");
  EXPECT_EQ(*cursor, '=');
  // The previous read stopped on the '=' without consuming it, so this one begins with it; a
  // character that never comes makes the read run to the terminator.
  EXPECT_EQ(ReadUntilChar(cursor, '#'), "=value");
  EXPECT_EQ(*cursor, '\0');
}

TEST(Text, SkipPastText) {
  const char* text = "one two two";
  const char* cursor = text;
  EXPECT_EQ(SkipPastText(cursor, "two"), 0);
  EXPECT_EQ(cursor - text, 7);
  // The search starts at the cursor, now at 7 behind the first "two", so the "one" at offset 0 is
  // not found and the cursor stays.
  EXPECT_EQ(SkipPastText(cursor, "one"), 1);
  EXPECT_EQ(cursor - text, 7);
}

TEST(Text, ReadToCloseBracketStaysInsideTheBuffer) {
  const char* text = "abc]def";
  const char* cursor = text;
  char buffer[8] = "xxxxxxx";
  EXPECT_EQ(ReadToCloseBracket(cursor, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(*cursor, 'd');

  const char* noBracket = "abc";
  cursor = noBracket;
  EXPECT_EQ(ReadToCloseBracket(cursor, buffer, sizeof buffer), 1);
  EXPECT_EQ(cursor, noBracket);
  EXPECT_STREQ(buffer, "abc");

  // Too long for the buffer: cut to fit, failure, cursor unmoved.
  const char* longPart = "0123456789]";
  cursor = longPart;
  // The calls pass a size of 4, which makes the fifth byte a guard: it must still be 'x' after the
  // overlong read.
  char small[5] = {'x', 'x', 'x', 'x', 'x'};
  EXPECT_EQ(ReadToCloseBracket(cursor, small, 4), 1);
  EXPECT_STREQ(small, "012");
  EXPECT_EQ(small[4], 'x');
  EXPECT_EQ(cursor, longPart);

  const char* exact = "012]";  // three characters and the terminator fit in four bytes
  cursor = exact;
  EXPECT_EQ(ReadToCloseBracket(cursor, small, 4), 0);
  EXPECT_STREQ(small, "012");
  EXPECT_EQ(ReadToCloseBracket(cursor = exact, small, 0), 1);
}

TEST(Text, ParseColorCode) {
  struct Case {
    const char* text;
    int result;
    uint32_t colour;
  };
  // Red ends up in the lowest byte: ff, 80, 00 becomes 0x000080FF. A '#' without digits returns 1
  // and sets the colour to 0, while blank text (-1) and a missing '#' (3) leave the caller's
  // 0xDEAD untouched.
  const Case cases[] = {
      {"  \"#ff8000\"", 0, 0x000080FF},
      {"#12AbCd", 0, 0x00CDAB12},
      {"#", 1, 0},
      {"\"#\"", 1, 0},
      {"  ", -1, 0xDEAD},
      {"ff8000", 3, 0xDEAD},
      {"\"x", 3, 0xDEAD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const char* cursor = c.text;
    uint32_t colour = 0xDEAD;
    EXPECT_EQ(ParseColorCode(cursor, colour), c.result);
    EXPECT_EQ(colour, c.colour);
  }
  const char* text = "\"#ff8000\" next";
  const char* cursor = text;
  uint32_t colour;
  ParseColorCode(cursor, colour);
  EXPECT_STREQ(cursor, " next");
}

TEST(Text, ReplaceAll) {
  struct Case {
    std::string text;
    const char* from;
    const char* to;
    bool matchCase;
    bool replaced;
    const char* expected;
  };
  // Replaced text is not searched again, so "ab" can become "abab" without an endless loop. An
  // empty search text matches nothing and reports false.
  const Case cases[] = {
      {"abc", "ax", "y", true, false, "abc"},
      {"a.png b.PNG", "PNG", "jpg", false, true, "a.jpg b.jpg"},
      {"a.png b.PNG", "PNG", "jpg", true, true, "a.png b.jpg"},
      {"aaaa", "aa", "a", true, true, "aa"},  // non-overlapping, no rescan of the output
      {"abab", "ab", "abab", true, true, "abababab"},
      {"", "a", "b", true, false, ""},
      {"abc", "", "x", true, false, "abc"},
      {"ja_jp\\x", "JA_JP", "en_us", false, true, "en_us\\x"},
  };
  // Taken by value because ReplaceAll edits the string in place and the table is const.
  for (Case c : cases) {
    SCOPED_TRACE(c.text + " / " + c.from);
    EXPECT_EQ(ReplaceAll(c.text, c.from, c.to, c.matchCase), c.replaced);
    EXPECT_EQ(c.text, c.expected);
  }
}

TEST(Text, Int64Formatting) {
  struct Case {
    int width;
    int64_t value;
    const char* zeroPadded;
    const char* spacePadded;
  };
  // The width is a minimum: 12345 is not cut to 4, and a negative width pads nothing. Zeros go in
  // front of the sign, so -7 at width 4 becomes "00-7".
  const Case cases[] = {
      {4, 7, "0007", "   7"},
      {4, 12345, "12345", "12345"},
      {0, 0, "0", "0"},
      {4, -7, "00-7", "  -7"},
      {-3, 5, "5", "5"},
      {1, INT64_MIN, "-9223372036854775808", "-9223372036854775808"},
      {1, INT64_MAX, "9223372036854775807", "9223372036854775807"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::string out = "old";
    FormatInt64ZeroPadded(out, c.width, c.value);
    EXPECT_EQ(out, c.zeroPadded);
    FormatInt64SpacePadded(out, c.width, c.value);
    EXPECT_EQ(out, c.spacePadded);
  }
  std::string out;
  Int64ToString(out, -42);
  EXPECT_EQ(out, "-42");
}

TEST(Text, Int64Parsing) {
  struct Case {
    const char* text;
    int result;
    int64_t value;
  };
  // Parsing stops at the first character that is no digit, so "-12ab" gives -12. Without a digit
  // the result is 1 and the value is set to 0, replacing the 99 put in before.
  const Case cases[] = {
      {"-12ab", 0, -12},
      {"-", 1, 0},
      {"", 1, 0},
      {"x1", 1, 0},
      {"0042", 0, 42},
      {"-9223372036854775808", 0, INT64_MIN},
      {"18446744073709551617", 0, 1},  // wraps modulo 2^64
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int64_t value = 99;
    EXPECT_EQ(ParseInt64(c.text, value), c.result);
    EXPECT_EQ(value, c.value);
  }
  uint64_t u = 99;
  EXPECT_EQ(ParseUInt64("18446744073709551615", u), 0);
  EXPECT_EQ(u, UINT64_MAX);
  EXPECT_EQ(ParseUInt64("-1", u), 1);
  EXPECT_EQ(u, 0u);
}

}  // namespace
