/*
 * Checks the character-set conversions between CP932, UTF-8 and UTF-16. Table cases go from CP932
 * to UTF-8 and back, then through UTF-16, and must return byte for byte. Further tests pin the
 * UTF-16 byte order and require failed conversions to return false with an empty output.
 */
#include "kit/charset.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Charset, Cp932RoundTripsThroughUtf8AndUtf16) {
  struct Case {
    const char* name;
    std::string cp932;
    std::string utf8;
  };
  const Case cases[] = {
      {"ascii", "save01.dat", "save01.dat"},
      {"backslash stays a backslash, not a yen sign", "kuv\\bg\\a.png", "kuv\\bg\\a.png"},
      {"hiragana", "\x82\xa0\x82\xa2", "あい"},
      {"half-width katakana", "\xb1\xb2", "ｱｲ"},
      {"vendor row 13 circled digit", "\x87\x40", "①"},
      {"vendor roman numeral", "\x87\x54", "Ⅰ"},
      {"wave dash as the full-width tilde", "\x81\x60", "～"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string utf8, cp932, back;
    ASSERT_TRUE(Cp932ToUtf8(c.cp932, utf8));
    EXPECT_EQ(utf8, c.utf8);
    ASSERT_TRUE(Utf8ToCp932(utf8, cp932));
    // Holds only for characters whose CP932 code is the one the encoder picks, so a new case needs
    // that code.
    EXPECT_EQ(cp932, c.cp932);

    std::u16string utf16;
    ASSERT_TRUE(Utf8ToUtf16(utf8, utf16));
    ASSERT_TRUE(Utf16ToUtf8(utf16, back));
    EXPECT_EQ(back, c.utf8);
  }
}

TEST(Charset, Utf16IsLittleEndianWithSurrogatePairs) {
  std::u16string utf16;
  ASSERT_TRUE(Utf8ToUtf16("A①😀", utf16));
  // U+1F600 less 0x10000 is 0xF600: its top ten bits, 0x3D, give D83D and its low ten, 0x200, give
  // DE00.
  EXPECT_EQ(utf16, (std::u16string{u'A', u'\x2460', u'\xD83D', u'\xDE00'}));

  std::string bytes;
  ASSERT_TRUE(ConvertCharset(KitCharset::kUtf8, KitCharset::kUtf16Le, "A①", bytes));
  // The explicit length keeps the zero byte after A, which would otherwise end the string.
  EXPECT_EQ(bytes, std::string("A\0\x60\x24", 4));
}

TEST(Charset, BadOrUnmappableInputFailsWithEmptyOutput) {
  struct Case {
    const char* name;
    KitCharset from, to;
    std::string in;
  };
  const Case cases[] = {
      {"invalid utf-8 byte", KitCharset::kUtf8, KitCharset::kCp932, "ab\xff"},
      {"utf-8 cut inside a character", KitCharset::kUtf8, KitCharset::kUtf16Le, "a\xe3\x81"},
      {"cp932 lead byte at the end", KitCharset::kCp932, KitCharset::kUtf8, "a\x82"},
      {"cp932 undefined lead byte", KitCharset::kCp932, KitCharset::kUtf8, "\xa0"},
      {"no cp932 form for an emoji", KitCharset::kUtf8, KitCharset::kCp932, "a😀"},
      {"lone utf-16 surrogate", KitCharset::kUtf16Le, KitCharset::kUtf8,
       std::string("\x00\xd8", 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts non-empty, so a converter that fails without clearing its output is caught.
    std::string out = "stale";
    EXPECT_FALSE(ConvertCharset(c.from, c.to, c.in, out));
    EXPECT_TRUE(out.empty());
    // A failure leaves no state behind: the same direction works next time.
    EXPECT_TRUE(ConvertCharset(c.from, c.to, "ok", out));
  }
  std::u16string utf16 = u"x";
  // C0 AF is an overlong form of '/', which UTF-8 forbids.
  EXPECT_FALSE(Utf8ToUtf16("\xc0\xaf", utf16));
  EXPECT_TRUE(utf16.empty());
}

}  // namespace
