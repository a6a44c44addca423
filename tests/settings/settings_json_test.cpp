#include "settings/settings_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log.h"
#include "support/game_globals.h"

namespace {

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
  EXPECT_EQ(sample.color, (SettingsColor{0.25f, 1.0f, 1.0f, 0.5f}));
  EXPECT_EQ(sample.pair, (std::array<int, 2>{3, 4}));

  Sample shortList;
  ASSERT_TRUE(Parse(R"({"root": {"pair": {"value0": 7}}})", shortList));
  EXPECT_EQ(shortList.pair, (std::array<int, 2>{7, 0}));
}

TEST_F(SettingsJson, WrittenTextHasTheFileLayout) {
  Sample sample;
  sample.c = 0.6f;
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
    SCOPED_TRACE(c.text.substr(0, 60));
    g_pendingLogText.clear();
    Sample sample;
    EXPECT_FALSE(Parse(c.text, sample));
    EXPECT_NE(g_pendingLogText.find("test.json"), std::string::npos) << g_pendingLogText;
    EXPECT_NE(g_pendingLogText.find(c.logged), std::string::npos) << g_pendingLogText;
  }
}

TEST_F(SettingsJson, EntriesKeptWhenAnArrayGrowsAndDefaultedWhenNew) {
  struct Entry {
    int v = 9;
    int w = 9;
  };
  std::vector<Entry> entries(1, Entry{1, 2});
  std::string text = R"({"root": {"e": [{"w": 5}, {"v": 6}]}})";
  ASSERT_TRUE(ParseSettingsText(text.data(), text.size(), "test.json", [&](JsonIn& in) {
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
