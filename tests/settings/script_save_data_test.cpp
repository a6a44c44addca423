/*
 * Checks how a script save record becomes JSON text and an LZ4 block, and how both are read back.
 * FilledRecord gives a record unlike a new one, so a value lost on the way shows up when two
 * records are compared. Root wraps a few members as a complete document, and the table-driven
 * tests feed such texts to Parse over an existing record. Reading either succeeds and changes what
 * the text names, or fails and leaves the record as it was. The last test goes through the global
 * game data, which has to point at a live object before the load.
 */
#include "settings/save/script_save_data.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kit/kit_fixture.h"
#include "settings/lz4_block.h"
#include "settings/save/game_data.h"
#include "settings/settings_json.h"

namespace {

// The seed makes images differ, so one that lands in the wrong member breaks the comparison: seed
// 2 gives loop 0, x -2, y 6 and "skin2". The backslash in the file name has to be escaped in JSON,
// and 0.1f, 0.3f and 0.7f have no exact binary form, so they show whether floats survive the
// decimal text unchanged.
ImagePartRecord SomeImage(int seed) {
  ImagePartRecord image;
  image.enable = 1;
  image.loop = seed % 2;
  image.filename = "face\\f" + std::to_string(seed) + ".png";
  image.text = "テキスト";
  image.x = -seed;
  image.y = seed * 3;
  image.mode = 2;
  image.color[0] = 0.25f;
  image.color[3] = 0.1f;
  image.sx = 1.5f;
  image.sy = 0.3f;
  image.angle = -45.5f;
  image.delay = 0.7f;
  image.animationName = "idle";
  image.skinName = "skin" + std::to_string(seed);
  return image;
}

// A record with every kind of field set away from its default.
ScriptSaveData FilledRecord() {
  ScriptSaveData data;
  data.timeStamp = {2024, 5, 6, 7, 8, 9};
  data.saveTitle = "Title";
  data.saveMessage = "line 1\nline 2 \"quoted\"";
  // These two bytes are not valid UTF-8, so the round trip holds only if strings pass through as
  // plain bytes without an encoding check.
  data.saveComment = "\x82\xa0 raw bytes";
  data.advTopMenuSettingName = "top";
  data.advBottomMenuSettingName = "bottom";
  data.advMessageWindowSettingName = "window";
  data.bookmarkNo = 12;
  data.messageWindowMode = 3;
  data.faceInfo.baseImage = SomeImage(1);
  // The untouched image in the middle shows that an element equal to a new one still keeps its
  // place in the list.
  data.faceInfo.pasteImage = {SomeImage(2), ImagePartRecord{}, SomeImage(3)};
  ScriptButtonGroup group;
  ScriptButtonItem item;
  item.id = 5;
  item.fixed = 1;
  item.mark = SomeImage(4);
  item.descBackground = SomeImage(5);
  group.item[5] = item;
  // Added after key 5 but sorted before it; the test of key order relies on this negative key
  // coming first.
  group.item[-2] = ScriptButtonItem{};
  group.clipArea = {1, 10, 20, 300, 400};
  group.verticalSlider.enable = 1;
  group.verticalSlider.barOver = SomeImage(6);
  group.verticalSlider.area = {1, 1, 2, 3, 4};
  group.horizonalSlider.base = SomeImage(7);
  data.selectGroupInfo.group["main"] = group;
  data.selectGroupInfo.group["alt"] = ScriptButtonGroup{};
  // Differs from the "main" of a new record, so a test can tell a kept name from a default one.
  data.selectGroupInfo.activeGroup = "alt";
  data.soundInfo.backgroundVoiceInfo[3] = BackgroundVoiceState{1, "voice\\a.ogg", 0.5f, 1};
  data.soundInfo.backgroundVoiceInfo[-1] = BackgroundVoiceState{};
  data.script.Variable.Insert("IF", ScriptSymbol{1, 300, 0.0, ""});
  data.script.Variable.Insert("_SCORE", ScriptSymbol{0, 257, 123456789.125, "s"});
  // Far too small for a float, which would turn it into 0; the value has to stay a double all the
  // way through.
  data.script.Variable.Insert("TINY", ScriptSymbol{0, 257, 1e-300, ""});
  data.script.ChoiceName = "choice";
  data.script.SelectChoiceName = "select";
  return data;
}

bool Parse(const std::string& text, ScriptSaveData& data) {
  return ParseScriptSaveDataText(text.data(), text.size(), data);
}

TEST(ScriptSaveData, RoundTripsEveryField) {
  const ScriptSaveData data = FilledRecord();
  const std::string text = BuildScriptSaveDataText(data);
  ASSERT_FALSE(text.empty());
  // Starts as a new record, so a member that the writer or the reader drops keeps its default and
  // fails the comparison.
  ScriptSaveData back;
  ASSERT_TRUE(Parse(text, back));
  EXPECT_EQ(back, data);
}

TEST(ScriptSaveData, RoundTripsThroughTheLz4Block) {
  const ScriptSaveData data = FilledRecord();
  std::vector<uint8_t> block;
  ASSERT_TRUE(CompressScriptSaveData(data, block));
  ScriptSaveData back;
  ASSERT_TRUE(ExpandScriptSaveData(block.data(), block.size(), back));
  EXPECT_EQ(back, data);
}

// A new record must be written out in full, default values included. The order of the names
// matters as much as their presence, because the reader takes a member only when it is the next
// one in the text.
TEST(ScriptSaveData, NewRecordIsWrittenWithEveryMemberInFileOrder) {
  const std::string text = BuildScriptSaveDataText(ScriptSaveData{});
  // Save text uses bare line feeds, unlike the default line breaks of BuildSettingsText.
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_NE(text.find("\n    \"root\": {\n        \"timeStamp\""), std::string::npos)
      << "four-blank indentation";
  rapidjson::Document doc;
  doc.Parse(text.c_str());
  ASSERT_FALSE(doc.HasParseError());
  const rapidjson::Value& root = doc["root"];
  std::vector<std::string> names;
  // RapidJSON iterates over members in the order they stand in the text, so this list shows the
  // written order.
  for (auto it = root.MemberBegin(); it != root.MemberEnd(); ++it)
    names.push_back(it->name.GetString());
  EXPECT_EQ(names,
            (std::vector<std::string>{
                "timeStamp", "saveTitle", "saveMessage", "saveComment", "advTopMenuSettingName",
                "advBottomMenuSettingName", "advMessageWindowSettingName", "bookmarkNo",
                "messageWindowMode", "faceInfo", "selectGroupInfo", "soundInfo", "script"}));
  EXPECT_EQ(root["bookmarkNo"].GetInt(), 1);
  EXPECT_EQ(root["timeStamp"]["Year"].GetInt(), 0);
  EXPECT_EQ(root["timeStamp"]["Sec"].GetInt(), 0);
  EXPECT_STREQ(root["selectGroupInfo"]["activeGroup"].GetString(), "main");
  // An empty map is still written, as an array without elements, so that reading it back clears
  // the map instead of keeping old entries.
  EXPECT_TRUE(root["selectGroupInfo"]["group"].IsArray());
  EXPECT_EQ(root["selectGroupInfo"]["group"].Size(), 0u);
  EXPECT_EQ(root["faceInfo"]["pasteImage"].Size(), 0u);
  EXPECT_EQ(root["soundInfo"]["backgroundVoiceInfo"].Size(), 0u);
  EXPECT_EQ(root["script"]["Variable"].Size(), 0u);
  const rapidjson::Value& image = root["faceInfo"]["baseImage"];
  // The record is filled with 1 for this member, but the text holds true or false. The reader
  // insists on that: a plain 1 here is among the malformed texts below.
  EXPECT_TRUE(image["enable"].IsBool());
  EXPECT_EQ(image["color"]["w"].GetDouble(), 1.0);
  EXPECT_EQ(image["sx"].GetDouble(), 1.0);
}

TEST(ScriptSaveData, MapsAreWrittenAsKeyValueArraysInKeyOrder) {
  const std::string text = BuildScriptSaveDataText(FilledRecord());
  rapidjson::Document doc;
  doc.Parse(text.c_str());
  const rapidjson::Value& groups = doc["root"]["selectGroupInfo"]["group"];
  ASSERT_EQ(groups.Size(), 2u);
  EXPECT_STREQ(groups[0]["key"].GetString(), "alt");
  EXPECT_STREQ(groups[1]["key"].GetString(), "main");
  const rapidjson::Value& items = groups[1]["value"]["item"];
  ASSERT_EQ(items.Size(), 2u);
  // Integer keys are sorted by value and written as numbers, hence -2 before 5.
  EXPECT_EQ(items[0]["key"].GetInt(), -2);
  EXPECT_EQ(items[1]["key"].GetInt(), 5);
  EXPECT_TRUE(groups[1]["value"].HasMember("horizonalSlider"));
}

// A document holding `members` inside "root".
std::string Root(const std::string& members) {
  return "{\"root\": {" + members + "}}";
}

// Every case is read over a filled record, not a new one, so its check can tell members that were
// kept from members that were replaced or reset.
TEST(ScriptSaveData, ReadingFollowsTheInOrderRuleAndTheMapRules) {
  struct Case {
    const char* name;
    std::string text;
    // A plain function pointer, so the lambdas below cannot capture anything; both records are
    // handed in instead.
    void (*check)(const ScriptSaveData& before, const ScriptSaveData& after);
  };
  const std::vector<Case> cases = {
      {"a symbol without value and strValue gets the new-symbol values",
       Root(R"("script": {"Variable": [{"key": "V", "value": {"type": 3}}]})"),
       [](const ScriptSaveData&, const ScriptSaveData& after) {
         ASSERT_EQ(after.script.Variable.Size(), 1u);
         // Only type is in the text. The other fields come from a new symbol, with 257 as sym.
         EXPECT_EQ(*after.script.Variable.Find("V"), (ScriptSymbol{3, 257, 0.0, ""}));
       }},
      {"pasteImage of two elements shrinks the list to two, read over the kept entries",
       Root(R"("faceInfo": {"pasteImage": [{"x": 7}, {}]})"),
       [](const ScriptSaveData& before, const ScriptSaveData& after) {
         // The list held three images and the text has two. The first keeps everything but x, the
         // empty object changes nothing in the second, and the third is dropped.
         ASSERT_EQ(after.faceInfo.pasteImage.size(), 2u);
         ImagePartRecord expected = before.faceInfo.pasteImage[0];
         expected.x = 7;
         EXPECT_EQ(after.faceInfo.pasteImage[0], expected);
         EXPECT_EQ(after.faceInfo.pasteImage[1], before.faceInfo.pasteImage[1]);
       }},
      {"a root without selectGroupInfo keeps the groups", Root(R"("saveTitle": "new")"),
       [](const ScriptSaveData& before, const ScriptSaveData& after) {
         EXPECT_EQ(after.saveTitle, "new");
         EXPECT_EQ(after.selectGroupInfo, before.selectGroupInfo);
       }},
      {"an empty group array removes every group", Root(R"("selectGroupInfo": {"group": []})"),
       [](const ScriptSaveData&, const ScriptSaveData& after) {
         EXPECT_TRUE(after.selectGroupInfo.group.empty());
         // The active name is left alone even though the group it names has just been removed.
         EXPECT_EQ(after.selectGroupInfo.activeGroup, "alt");
       }},
      {"of two groups with one name the first stays; each starts from a new group",
       Root(R"("selectGroupInfo": {"group": [
             {"key": "g", "value": {"clipArea": {"x": 1}}},
             {"key": "g", "value": {"clipArea": {"x": 2}}}]})"),
       [](const ScriptSaveData&, const ScriptSaveData& after) {
         ASSERT_EQ(after.selectGroupInfo.group.size(), 1u);
         // The expected group is a new one with x set to 1: the second "g" neither replaces the
         // first nor merges into it, and nothing of the earlier groups shows through.
         ScriptButtonGroup expected;
         expected.clipArea.x = 1;
         EXPECT_EQ(after.selectGroupInfo.group.at("g"), expected);
       }},
      {"a member out of order blocks the later ones",
       Root(R"("saveMessage": "m", "saveTitle": "t", "bookmarkNo": 99)"),
       [](const ScriptSaveData& before, const ScriptSaveData& after) {
         // The reader looks for saveTitle first but finds saveMessage next, so the title is
         // skipped. It then reads saveMessage and stands at saveTitle, which no later lookup asks
         // for, so bookmarkNo is not reached either.
         EXPECT_EQ(after.saveTitle, before.saveTitle);
         EXPECT_EQ(after.saveMessage, "m");
         EXPECT_EQ(after.bookmarkNo, before.bookmarkNo);
       }},
      {"voices and variables are replaced whole",
       Root(R"("soundInfo": {"backgroundVoiceInfo": [{"key": 9, "value": {"loop": true}}]},
               "script": {"Variable": [], "ChoiceName": "c2"})"),
       [](const ScriptSaveData&, const ScriptSaveData& after) {
         ASSERT_EQ(after.soundInfo.backgroundVoiceInfo.size(), 1u);
         EXPECT_EQ(after.soundInfo.backgroundVoiceInfo.at(9),
                   (BackgroundVoiceState{0, "", 1.0f, 1}));
         // An empty array empties the variables, while SelectChoiceName is kept because the text
         // does not mention it.
         EXPECT_TRUE(after.script.Variable.Empty());
         EXPECT_EQ(after.script.ChoiceName, "c2");
         EXPECT_EQ(after.script.SelectChoiceName, "select");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScriptSaveData before = FilledRecord();
    ScriptSaveData after = before;
    ASSERT_TRUE(Parse(c.text, after));
    c.check(before, after);
  }
}

// Reading is all or nothing. The texts fail at different depths: no JSON at all, no root object, a
// map element without its key or value, a wrong type, or a number out of range, such as
// 4294967296, which is 2^32 and does not fit 32 bits.
TEST(ScriptSaveData, MalformedTextLeavesTheRecordUnchanged) {
  const std::vector<std::string> texts = {
      "",
      "not json",
      "[1, 2]",
      "{\"other\": {}}",
      Root(R"("selectGroupInfo": {"group": [{"value": {}}]})"),
      Root(R"("selectGroupInfo": {"group": [{"key": "g"}]})"),
      Root(R"("script": {"Variable": [{"key": 5, "value": {}}]})"),
      Root(R"("script": {"Variable": [{"key": "A", "value": {"type": 1.5}}]})"),
      Root(R"("bookmarkNo": "one")"),
      Root(R"("bookmarkNo": 4294967296)"),
      Root(R"("faceInfo": {"baseImage": {"enable": 1}})"),
      Root(R"("faceInfo": {"baseImage": {"sx": 1e300}})"),
      Root(R"("faceInfo": {"pasteImage": {"x": 1}})"),
      Root(R"("faceInfo": {"pasteImage": [1, 2]})"),
      // Valid members first, then a broken one: nothing of the text is kept.
      Root(R"("saveTitle": "changed", "bookmarkNo": [])"),
      std::string(100, '[') + std::string(100, ']'),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    ScriptSaveData data = FilledRecord();
    EXPECT_FALSE(Parse(text, data));
    // Compares the whole record, so a partly applied text would show in any compared member, not
    // just in the one that broke.
    EXPECT_EQ(data, FilledRecord());
  }
}

TEST(ScriptSaveData, CountsBeyondTheBoundsAreRefused) {
  struct Case {
    const char* name;
    std::string text;
  };
  // Joins count copies of one element with commas; the first copy gets none, so the result can
  // stand between square brackets.
  auto repeated = [](const std::string& element, size_t count) {
    std::string list;
    for (size_t i = 0; i < count; ++i) list += (i ? "," : "") + element;
    return list;
  };
  // Like the helper above, but gives each item its own key counting up from first, so that no item
  // is a duplicate of another in its group.
  auto numberedItems = [](size_t first, size_t count) {
    std::string list;
    for (size_t i = 0; i < count; ++i) {
      list +=
          (i ? "," : "") + std::string("{\"key\":") + std::to_string(first + i) + ",\"value\":{}}";
    }
    return list;
  };
  // One group of this size stays within the bound, but two together pass it: with a bound of 10
  // each would hold 6 items, 12 in all. The case therefore fails only if items are counted across
  // groups.
  const std::string half = numberedItems(0, kMaxButtonItems / 2 + 1);
  const std::vector<Case> cases = {
      {"paste images",
       Root("\"faceInfo\": {\"pasteImage\": [" + repeated("{}", kMaxPasteImages + 1) + "]}")},
      {"button items over two groups",
       Root("\"selectGroupInfo\": {\"group\": [{\"key\":\"a\",\"value\":{\"item\":[" + half +
            "]}},{\"key\":\"b\",\"value\":{\"item\":[" + half + "]}}]}")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptSaveData data;
    EXPECT_FALSE(Parse(c.text, data));
    EXPECT_EQ(data, ScriptSaveData{});
  }
}

TEST(ScriptSaveData, WhatReadsCanBeSavedAgain) {
  // Every item left empty comes back as a whole button record, so a few bytes per item can stand
  // for far more text than a save may hold.
  std::string items;
  for (size_t i = 0; i < kMaxButtonItems; ++i) {
    items += (i ? "," : "") + std::string("{\"key\":") + std::to_string(i) + ",\"value\":{}}";
  }
  const std::string text = Root(
      "\"selectGroupInfo\": {\"group\": [{\"key\":\"a\",\"value\":{\"item\":[" + items + "]}}]}");
  ScriptSaveData data;
  // Both outcomes are accepted. What must not happen is a text that loads but then gives a record
  // whose text cannot be built, which shows as an empty string; a refused text has to leave the
  // record new.
  if (Parse(text, data)) {
    EXPECT_FALSE(BuildScriptSaveDataText(data).empty());
  } else {
    EXPECT_EQ(data, ScriptSaveData{});
  }
}

// Covers failure in both stages: blocks that do not expand, and one that expands to text the
// parser refuses. The title stands in for the whole record as the sign that nothing was written to
// it.
TEST(ScriptSaveData, DamagedBlocksLeaveTheRecordUnchanged) {
  std::vector<uint8_t> block;
  ASSERT_TRUE(CompressScriptSaveData(FilledRecord(), block));
  std::vector<uint8_t> garbage(64, 0xFF);
  // Expands fine, but to something that is not JSON.
  std::vector<uint8_t> notJson;
  ASSERT_TRUE(CompressLz4Block("definitely not json", kScriptSaveDataLz4Bound, "t", notJson));
  const std::vector<std::vector<uint8_t>> blocks = {
      {}, garbage, notJson, std::vector<uint8_t>(block.begin(), block.begin() + block.size() / 2)};
  for (const auto& b : blocks) {
    SCOPED_TRACE(b.size());
    ScriptSaveData data;
    data.saveTitle = "kept";
    EXPECT_FALSE(ExpandScriptSaveData(b.data(), b.size(), data));
    EXPECT_EQ(data.saveTitle, "kept");
  }
}

TEST(ScriptSaveData, TextTooLargeForTheBlockIsNotCompressed) {
  ScriptSaveData data;
  // The value alone already fills the bound, so with the names and punctuation around it the text
  // is sure to exceed it.
  data.script.Variable.SetText("BIG", std::string(kScriptSaveDataLz4Bound, 'x'));
  // Starts with one byte so the check below can tell that a failed call empties the output.
  std::vector<uint8_t> block{1};
  EXPECT_FALSE(CompressScriptSaveData(data, block));
  EXPECT_TRUE(block.empty());
}

// JSON has no NaN nor infinity: a save holding them must still load.
TEST(ScriptSaveData, NumbersThatAreNotFiniteAreSavedAsTheNearestFiniteValues) {
  ScriptSaveData data;
  data.script.Variable.SetNumber("INF", INFINITY);
  data.script.Variable.SetNumber("NEGINF", -INFINITY);
  data.script.Variable.SetNumber("NAN", NAN);
  ScriptSaveData back;
  ASSERT_TRUE(Parse(BuildScriptSaveDataText(data), back));
  // Each symbol is checked by itself because the records cannot be compared whole: NaN is unequal
  // even to itself, and it comes back as 0.
  EXPECT_EQ(back.script.Variable.Find("INF")->value, DBL_MAX);
  EXPECT_EQ(back.script.Variable.Find("NEGINF")->value, -DBL_MAX);
  EXPECT_EQ(back.script.Variable.Find("NAN")->value, 0.0);
}

TEST(ScriptSaveData, WriteJsonRootWritesTheNodeUnderTheGivenName) {
  std::ostringstream stream;
  {
    // The archive writes the closing brace of the outer object when it is destroyed, so the stream
    // may be read only after this block ends.
    cereal::JSONOutputArchive out(stream);
    FilledRecord().WriteJsonRoot(out, "snapshot");
  }
  rapidjson::Document doc;
  doc.Parse(stream.str().c_str());
  ASSERT_TRUE(doc.IsObject());
  ASSERT_TRUE(doc.HasMember("snapshot"));
  EXPECT_EQ(doc["snapshot"]["bookmarkNo"].GetInt(), 12);
}

class ScriptSnapshotTest : public KitFixture {};

TEST_F(ScriptSnapshotTest, LoadScriptSaveDataFromMemoryReplacesTheRunningRecordOrNothing) {
  auto game = std::make_unique<CGameData>();
  // The load call takes no record; it writes to the one in the object this global points to. The
  // pointer is cleared at the end, before game is destroyed.
  g_gameData = game.get();
  std::vector<uint8_t> block;
  ASSERT_TRUE(CompressScriptSaveData(FilledRecord(), block));
  EXPECT_TRUE(LoadScriptSaveDataFromMemory(block.data(), static_cast<int32_t>(block.size())));
  EXPECT_EQ(game->scriptSaveData, FilledRecord());
  const uint8_t broken[] = {0xF0, 1, 2};
  EXPECT_FALSE(LoadScriptSaveDataFromMemory(broken, sizeof broken));
  // The bytes are good but the length is 0, which must count as a failure and not as an empty
  // record.
  EXPECT_FALSE(LoadScriptSaveDataFromMemory(block.data(), 0));
  EXPECT_EQ(game->scriptSaveData, FilledRecord());
  g_gameData = nullptr;
}

}  // namespace
