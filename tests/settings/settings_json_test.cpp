/*
 * Checks the helpers that read and write settings as JSON, using a small Sample with members of
 * different kinds. ReadSample and WriteSample name the members in the same order, which they must,
 * because a member is read only when it stands next in the text. Parse runs ReadSample inside the
 * "root" object and reports failure as false. The tests pin that order rule, the exact layout of
 * written text, the causes logged for broken input, and the limits on numbers and lists.
 */
#include "settings/settings_json.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/log.h"
#include "support/game_globals.h"

namespace {

// The defaults are values that can be recognised, so a test can see which members a text left
// untouched.
struct Sample {
  int a = 1;
  std::string b = "b";
  float c = 0.5f;
  SettingsColor color;
  std::array<int, 2> pair{0, 0};
  std::vector<int> list;
};

void ReadSample(JsonIn& in, Sample& sample) {
  ReadMember(in, "a", sample.a);
  ReadMember(in, "b", sample.b);
  ReadMember(in, "c", sample.c);
  ReadColorMember(in, "color", sample.color);
  ReadFixedListMember(in, "pair", sample.pair);
  // Eight is the longest list accepted here; the broken texts below include one with nine
  // elements.
  ReadArrayMember(in, "list", sample.list, 8);
}

void WriteSample(JsonOut& out, const Sample& sample) {
  WriteMember(out, "a", sample.a);
  WriteMember(out, "b", sample.b);
  WriteMember(out, "c", sample.c);
  WriteColorMember(out, "color", sample.color);
  WriteFixedListMember(out, "pair", sample.pair);
  WriteArrayMember(out, "list", sample.list);
}

bool Parse(const std::string& text, Sample& sample) {
  // The name given here has to turn up in the logged message when a text fails.
  return ParseSettingsText(text.data(), text.size(), "test.json",
                           [&](JsonIn& in) { ReadSample(in, sample); });
}

class SettingsJson : public ::testing::Test {
 protected:
  LogCapture log_;
};

TEST_F(SettingsJson, MembersAreReadOnlyWhenNextInOrder) {
  struct Case {
    const char* root;
    int a;
    std::string b;
    float c;
  };
  // The reader keeps one position among the members. A lookup that does not match there leaves its
  // value alone and the position where it is; a match moves on by one. With "a" and "c" in the
  // text, "a" is read, "b" finds "c" and keeps its default, and "c" is then still there to be
  // read.
  const Case cases[] = {
      {R"({"a": 5, "b": "x", "c": 2.5})", 5, "x", 2.5f},
      {R"({"c": 2.5})", 1, "b", 2.5f},          // earlier members left out
      {R"({"a": 5, "c": 2.5})", 5, "b", 2.5f},  // a gap in the middle
      {R"({"b": "x", "a": 5})", 1, "x", 0.5f},  // out of order: "a" is never reached again
      {R"({"zzz": 0, "a": 5, "c": 2.5})", 1, "b", 0.5f},  // a foreign member blocks the rest
      {R"({"a": 5, "zzz": 0, "c": 2.5})", 5, "b", 0.5f},
      {R"({"a": 5, "b": "x", "c": 2.5, "zzz": 0})", 5, "x", 2.5f},  // trailing members ignored
      {R"({})", 1, "b", 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    Sample sample;
    ASSERT_TRUE(Parse(std::string(R"({"root": )") + c.root + "}", sample));
    EXPECT_EQ(sample.a, c.a);
    EXPECT_EQ(sample.b, c.b);
    EXPECT_EQ(sample.c, c.c);
  }
}

TEST_F(SettingsJson, RootIsFoundAmongTheOuterMembersAndFixedListsReadByPosition) {
  Sample sample;
  ASSERT_TRUE(Parse(
      R"({"before": 1, "root": {"color": {"x": 0.25, "w": 0.5}, "pair": {"first": 3, "other": 4, "x": 9}}, "after": 2})",
      sample));
  // Only x and w are in the text, so y and z keep the 1.0 they had.
  EXPECT_EQ(sample.color, (SettingsColor{0.25f, 1.0f, 1.0f, 0.5f}));
  // A fixed list goes by place, not by name: "first" and "other" fill the two slots, and the third
  // member is ignored.
  EXPECT_EQ(sample.pair, (std::array<int, 2>{3, 4}));

  Sample shortList;
  ASSERT_TRUE(Parse(R"({"root": {"pair": {"value0": 7}}})", shortList));
  // A list that is too short is no error; the slot without a member keeps its old value.
  EXPECT_EQ(shortList.pair, (std::array<int, 2>{7, 0}));
}

TEST_F(SettingsJson, ATextSavedWithAByteOrderMarkReadsAsWithout) {
  // Editors on other systems often put one in front of a file they save.
  Sample sample;
  ASSERT_TRUE(Parse("\xEF\xBB\xBF{\"root\": {\"a\": 5}}", sample));
  EXPECT_EQ(sample.a, 5);
  // Only at the very start, and only once.
  EXPECT_FALSE(Parse("\xEF\xBB\xBF\xEF\xBB\xBF{\"root\": {}}", sample));
  EXPECT_FALSE(Parse(" \xEF\xBB\xBF{\"root\": {}}", sample));
}

TEST_F(SettingsJson, WrittenTextHasTheFileLayout) {
  Sample sample;
  // A float is written with the digits of its value as a double, so 0.6f appears as
  // 0.6000000238418579, and reading that gives the same float again.
  sample.c = 0.6f;
  // The writer works byte by byte and knows nothing of two-byte characters, so the trailing 0x5C
  // is escaped like any backslash and stands doubled in the expected text. Reading undoes this,
  // which keeps the string whole.
  sample.b = "\x82\xa0\x83\x5c";  // Shift_JIS, the second character ending in a backslash byte
  sample.color = {1.0f, 0.0f, 0.5f, 0.8f};
  sample.pair = {3, -4};
  sample.list = {1, -2};
  std::string text = BuildSettingsText([&](JsonOut& out) { WriteSample(out, sample); });
  const std::string expected =
      "{\r\n"
      "    \"root\": {\r\n"
      "        \"a\": 1,\r\n"
      "        \"b\": \"\x82\xa0\x83\\\\\",\r\n"
      "        \"c\": 0.6000000238418579,\r\n"
      "        \"color\": {\r\n"
      "            \"x\": 1.0,\r\n"
      "            \"y\": 0.0,\r\n"
      "            \"z\": 0.5,\r\n"
      "            \"w\": 0.800000011920929\r\n"
      "        },\r\n"
      "        \"pair\": {\r\n"
      "            \"value0\": 3,\r\n"
      "            \"value1\": -4\r\n"
      "        },\r\n"
      "        \"list\": [\r\n"
      "            1,\r\n"
      "            -2\r\n"
      "        ]\r\n"
      "    }\r\n"
      "}";
  EXPECT_EQ(text, expected);

  Sample back;
  ASSERT_TRUE(Parse(text, back));
  EXPECT_EQ(back.b, sample.b);
  EXPECT_EQ(back.c, sample.c);
  EXPECT_EQ(back.color, sample.color);
  EXPECT_EQ(back.pair, sample.pair);
  EXPECT_EQ(back.list, sample.list);
  // Writing what was just read has to give the same bytes, so loading and saving a file without
  // changes does not alter it.
  EXPECT_EQ(BuildSettingsText([&](JsonOut& out) { WriteSample(out, back); }), text);
  EXPECT_EQ(BuildSettingsText([&](JsonOut& out) { WriteSample(out, back); }, JsonLineBreak::Lf)
                .find('\r'),
            std::string::npos);
}

TEST_F(SettingsJson, BrokenTextFailsWithALoggedCause) {
  struct Case {
    std::string text;
    const char* logged;
  };
  // Each text is paired with a fragment of the message it must log, which separates syntax errors
  // from a wrong shape, a wrong type or an exceeded limit. The deeply nested text has to be
  // stopped by a depth limit, since following 100000 levels by recursion could exhaust the stack.
  const Case cases[] = {
      {"", "JSON error"},
      {"{\"root\": {\"a\": 1", "JSON error"},
      {"[1, 2]", "not an object"},
      {"{\"other\": {}}", "root"},
      {"{\"root\": 5}", "Error:"},
      {"{\"root\": {\"a\": \"five\"}}", "Error:"},
      {"{\"root\": {\"a\": 1.5}}", "Error:"},
      {"{\"root\": {\"a\": 4294967296}}", "Error:"},
      {"{\"root\": {\"b\": 3}}", "Error:"},
      {"{\"root\": {\"c\": 1e300}}", "float range"},
      {"{\"root\": {\"color\": 1}}", "Error:"},
      {"{\"root\": {\"color\": [1, 2]}}", "object is expected"},
      {"{\"root\": {\"list\": {\"x\": 1}}}", "Error:"},
      {"{\"root\": {\"list\": [1,2,3,4,5,6,7,8,9]}}", "longer than 8"},
      {"{\"root\": {\"list\": [true]}}", "Error:"},
      {std::string(100000, '[') + std::string(100000, ']'), "nested deeper"},
      {"{\"root\": {}} trailing", "JSON error"},
  };
  for (const Case& c : cases) {
    // Cut short because the nested text is 200000 characters long.
    SCOPED_TRACE(c.text.substr(0, 60));
    // Emptied for each case, so a message left by an earlier one cannot satisfy the checks.
    g_pendingLogText.clear();
    Sample sample;
    EXPECT_FALSE(Parse(c.text, sample));
    EXPECT_NE(g_pendingLogText.find("test.json"), std::string::npos) << g_pendingLogText;
    EXPECT_NE(g_pendingLogText.find(c.logged), std::string::npos) << g_pendingLogText;
  }
}

// Regression: numbers went through the JSON library's own conversion, which read
// 3.3333333333000333e-333 out of bounds, read 0e99 as 6.5e296 (undefined behaviour on the way),
// let NaN and Infinity through, and threw past every catch on NaNE1.
TEST_F(SettingsJson, NumbersAreReadExactlyOrRefused) {
  struct Case {
    const char* number;
    bool read;
    double value;
  };
  // Numbers too small for a double round to zero and keep their sign, while those too large are
  // refused. 18446744073709551616 is 2^64 and -9223372036854775809 is one below the smallest
  // 64-bit integer, so both must be read as reals. NaN and the infinities are not JSON numbers,
  // and neither are "1." and "+1".
  const Case cases[] = {
      {"0e99", true, 0.0},
      {"-0e-99999", true, -0.0},
      {"3.3333333333000333e-333", true, 0.0},  // below the smallest double: rounds to 0
      {"-1e-400", true, -0.0},
      {"2.2250738585072011e-308", true, 2.2250738585072011e-308},
      {"4.9e-324", true, 4.9e-324},
      {"0.1", true, 0.1},
      {"1.7976931348623157e308", true, 1.7976931348623157e308},
      {"123456789012345678901234567890", true, 123456789012345678901234567890.0},
      {"18446744073709551616", true, 18446744073709551616.0},
      {"-9223372036854775809", true, -9223372036854775809.0},
      {"0.30000000000000004441", true, 0.30000000000000004},
      {"1.8e308", false, 0},
      {"1e400", false, 0},
      {"-1e99999999999", false, 0},
      {"NaN", false, 0},
      {"-NaN", false, 0},
      {"NaNE1", false, 0},
      {"Infinity", false, 0},
      {"-Infinity", false, 0},
      {"Inf", false, 0},
      {"1.", false, 0},
      {"+1", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const std::string text = std::string(R"({"root": {"v": )") + c.number + "}}";
    // A value that no accepted case uses, so the check after a refusal shows that the variable was
    // not touched.
    double value = 7.0;
    const bool read = ParseSettingsText(text.data(), text.size(), "test.json",
                                        [&](JsonIn& in) { ReadMember(in, "v", value); });
    ASSERT_EQ(read, c.read);
    if (!read) {
      EXPECT_EQ(value, 7.0);
      continue;
    }
    EXPECT_EQ(value, c.value);
    // 0.0 and -0.0 compare equal, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(value), std::signbit(c.value));
  }
}

TEST_F(SettingsJson, WholeNumbersMustBeWrittenWholeAndFitTheirMember) {
  struct Case {
    const char* number;
    bool read;
    int64_t value;
  };
  // The spelling decides, not just the value: 1e2 and 1.0 are whole in value but are refused for
  // their exponent or point. 2147483648 is one more than a 32-bit int can hold.
  const Case cases[] = {
      {"-0", true, 0},
      {"-2147483648", true, INT32_MIN},
      {"2147483647", true, INT32_MAX},
      {"2147483648", false, 0},
      {"1e2", false, 0},
      {"1.0", false, 0},
      {"0e99", false, 0},
      {"true", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // The second member holds 255, the largest value a uint8_t takes, and must be accepted
    // whenever the first one is.
    const std::string text = std::string(R"({"root": {"i": )") + c.number + R"(, "u": 255}})";
    int32_t value = 7;
    uint8_t small = 0;
    const bool read = ParseSettingsText(text.data(), text.size(), "test.json", [&](JsonIn& in) {
      ReadMember(in, "i", value);
      ReadMember(in, "u", small);
    });
    ASSERT_EQ(read, c.read);
    EXPECT_EQ(value, c.read ? c.value : 7);
  }
  uint8_t small = 0;
  // One above the largest uint8_t; it must be refused instead of wrapping round to 0.
  const std::string tooLarge = R"({"root": {"u": 256}})";
  EXPECT_FALSE(ParseSettingsText(tooLarge.data(), tooLarge.size(), "test.json",
                                 [&](JsonIn& in) { ReadMember(in, "u", small); }));
}

TEST_F(SettingsJson, RealsJsonCannotHoldAreWrittenAsTheNearestItCan) {
  const float floats[] = {NAN, INFINITY, -INFINITY};
  const double doubles[] = {NAN, INFINITY, -INFINITY};
  const std::string text = BuildSettingsText([&](JsonOut& out) {
    WriteFixedListMember(out, "f", std::array<float, 3>{floats[0], floats[1], floats[2]});
    WriteFixedListMember(out, "d", std::array<double, 3>{doubles[0], doubles[1], doubles[2]});
  });
  std::array<float, 3> f{};
  std::array<double, 3> d{};
  ASSERT_TRUE(ParseSettingsText(text.data(), text.size(), "test.json", [&](JsonIn& in) {
    ReadFixedListMember(in, "f", f);
    ReadFixedListMember(in, "d", d);
  }));
  // Each type has its own limit. Were a float infinity written as DBL_MAX, the text could not be
  // read back, because that lies outside the float range.
  EXPECT_EQ(f, (std::array<float, 3>{0.0f, FLT_MAX, -FLT_MAX}));
  EXPECT_EQ(d, (std::array<double, 3>{0.0, DBL_MAX, -DBL_MAX}));
}

// An element already in the vector is read over its old values, and one that the array adds starts
// from the defaults. The first goes from {1, 2} to {1, 5}, the second from {9, 9} to {6, 9}.
TEST_F(SettingsJson, EntriesKeptWhenAnArrayGrowsAndDefaultedWhenNew) {
  struct Entry {
    int v = 9;
    int w = 9;
  };
  std::vector<Entry> entries(1, Entry{1, 2});
  std::string text = R"({"root": {"e": [{"w": 5}, {"v": 6}]}})";
  ASSERT_TRUE(ParseSettingsText(text.data(), text.size(), "test.json", [&](JsonIn& in) {
    // The callback is given each entry with its old or default values in place, so it has to read
    // only what the text holds. ReadObjectValue steps into the element's own object, where the
    // order rule starts afresh: "v" is missing from the first element, yet "w" is still found.
    ReadArrayMember<Entry>(in, "e", entries, 4, [&](Entry& entry) {
      ReadObjectValue(in, [&] {
        ReadMember(in, "v", entry.v);
        ReadMember(in, "w", entry.w);
      });
    });
  }));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].v, 1);
  EXPECT_EQ(entries[0].w, 5);
  EXPECT_EQ(entries[1].v, 6);
  EXPECT_EQ(entries[1].w, 9);
}

}  // namespace
