/*
 * Checks how the design settings records get their defaults, are parsed from JSON text, written
 * back as text and kept as files in a game folder. The DesignRecords tests stay in memory:
 * ParseDesignText fills a record, and BuildDesignText must give text that reads back to an equal
 * one. The DesignSettingsFiles tests go through CDefaultSettings and the load-all and save-all
 * functions, which find their records by way of g_defaultSettings, so the fixture has to set that
 * pointer first. ChangedRecords supplies both groups with the same non-default values. Failures
 * are judged by the return value, by the record staying as it was and by the text gathered in
 * g_pendingLogText.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "base/float_to_int.h"
#include "base/log.h"
#include "kit/charset.h"
#include "settings/default_settings.h"
#include "settings/design_records_json.h"
#include "support/game_globals.h"
#include "support/temp_folder.h"

namespace {

// All six records, parsed from texts.
struct Records {
  SystemDesignSettings system;
  ConfigDesignSettings config;
  ModuleDesignSettings module;
  MessageDesignSettings message;
  BacklogDesignSettings backlog;
  SoundEffectSettings button;
};

// Hands the parser the bytes with their length and a made-up file name.
// BrokenTextLeavesTheRecordAsItWasAndLogs looks for that name in the log, so the two must change
// together.
template <class Record>
bool Parse(const std::string& text, Record& record) {
  return ParseDesignText(text.data(), text.size(), "test.kuvsettings", record);
}

TEST(DesignRecords, ConstructedWithTheirDefaults) {
  ElementSettings element;
  EXPECT_EQ(element.variableNum, 1);
  EXPECT_EQ(element.color, (SettingsColor{1, 1, 1, 1}));
  // Every font slot of an element starts with the same values. The floats can be compared exactly
  // because both sides come from the same float literals, with no arithmetic between.
  for (const FontSettings& font : element.multiFontInfo) {
    EXPECT_EQ(font.size, 26);
    EXPECT_EQ(font.rubySize, 0.6f);
    EXPECT_EQ(font.largeSize1, 1.4f);
    EXPECT_EQ(font.largeSize2, 1.8f);
    EXPECT_EQ(font.smallSize1, 0.75f);
    EXPECT_EQ(font.smallSize2, 0.5f);
    EXPECT_EQ(font.verticalMargin, 0.7f);
    EXPECT_EQ(font.edgeColor, (SettingsColor{0, 0, 0, 1}));
  }
  ChatDesignSettings chat;
  std::string utf8;
  // The test message is held in code page 932, where each kana takes two bytes: 35 kana make the
  // 70 bytes checked below. It is converted only to compare it with the UTF-8 literal.
  ASSERT_TRUE(Cp932ToUtf8(chat.testMessage, utf8));
  EXPECT_EQ(chat.testMessage.size(), 70u);
  EXPECT_EQ(utf8, "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめも");
  ConfigDesignSettings config;
  EXPECT_EQ(config.gameData.maxSize, 3);
  EXPECT_EQ(config.gameData.underScrollMargin, 64);
  EXPECT_EQ(config.systemConfigBGColor, (SettingsColor{1, 1, 1, 0.8f}));
  SystemDesignSettings system;
  EXPECT_TRUE(system.enableUTF8);
  EXPECT_EQ(system.overlapFadeoutDelayTimer, 30);
}

// The cases show a single forward walk: a member is taken when it is the next one in the text and
// its place in the record has not been passed. Members absent from the text are skipped over, but
// one that is out of order or unknown stops the reading of its object, and what follows keeps its
// defaults. None of this is an error, so every parse here returns true.
TEST(DesignRecords, MembersAreReadInTheirFileOrderOnly) {
  struct Case {
    const char* name;
    std::string text;
    // Picks the member of Records that the text is parsed into. The other five stay at their
    // defaults, which lets one table cover records of different types.
    std::function<bool(const std::string&, Records&)> parse;
    std::function<void(const Records&)> check;
  };
  auto system = [](const std::string& t, Records& r) { return Parse(t, r.system); };
  auto message = [](const std::string& t, Records& r) { return Parse(t, r.message); };
  auto module = [](const std::string& t, Records& r) { return Parse(t, r.module); };
  auto config = [](const std::string& t, Records& r) { return Parse(t, r.config); };
  const Case cases[] = {
      {"late members alone", R"({"root": {"enableUTF8": false, "scenarioEncodeType": 1}})", system,
       [](const Records& r) {
         // Members left out in front do not block later ones: both members of the text are taken,
         // and overlapFadeinTimer keeps its default of 30.
         EXPECT_FALSE(r.system.enableUTF8);
         EXPECT_EQ(r.system.scenarioEncodeType, 1);
         EXPECT_EQ(r.system.overlapFadeinTimer, 30);
       }},
      {"an earlier member after a later one",
       R"({"root": {"scenarioEncodeType": 1, "defaultLanguage": 2}})", system,
       [](const Records& r) {
         // Once scenarioEncodeType has been read, the place of defaultLanguage is passed. The 2 in
         // the text is therefore dropped and the default 0 remains.
         EXPECT_EQ(r.system.scenarioEncodeType, 1);
         EXPECT_EQ(r.system.defaultLanguage, 0);
       }},
      {"a foreign first member", R"({"root": {"comment": "x", "overlapFadeinTimer": 10}})", system,
       [](const Records& r) { EXPECT_EQ(r.system, SystemDesignSettings()); }},
      {"an element in record order",
       R"({"root": {"messageText": {"enable": true, "file": "f", "color": {"x": 0.5},
          "over": "o", "folder": "d", "position": {"value0": 1, "value1": 2},
          "size": {"value0": 3, "value1": 4}, "enableArea": true,
          "area": {"value0": 5, "value1": 6, "value2": 7, "value3": 8},
          "multiFontInfo": {"value0": {"size": 40}}, "variable": "v", "variableNum": 5}}})",
       message,
       [](const Records& r) {
         // The members up to size are taken. In the record enableArea comes before size, so here
         // it arrives too late, and the area, fonts, variable and variableNum behind it keep their
         // defaults too, although their values are well formed.
         const ElementSettings& e = r.message.messageText;
         EXPECT_TRUE(e.enable);
         EXPECT_EQ(e.file, "f");
         EXPECT_EQ(e.color.x, 0.5f);
         EXPECT_EQ(e.over, "o");
         EXPECT_EQ(e.folder, "d");
         EXPECT_EQ(e.position, (SettingsPair{1, 2}));
         EXPECT_EQ(e.size, (SettingsPair{3, 4}));
         EXPECT_FALSE(e.enableArea);
         EXPECT_EQ(e.area, (std::array<int32_t, 4>{0, 0, 0, 0}));
         EXPECT_EQ(e.multiFontInfo[0].size, 26);
         EXPECT_EQ(e.variable, "");
         EXPECT_EQ(e.variableNum, 1);
       }},
      {"name records, one without a face",
       R"({"root": {"nameData": [{"name": "A", "chatFaceFile": "a.png"}, {"name": "B"},
          {"name": "C", "chatFaceFile": "c.png", "messageFont": {"enable": true}}]}})",
       message,
       [](const Records& r) {
         // Each list entry is walked from its own start, so the missing face of B affects neither
         // the entry before it nor the one after.
         ASSERT_EQ(r.message.nameData.size(), 3u);
         EXPECT_EQ(r.message.nameData[0].chatFaceFile, "a.png");
         EXPECT_EQ(r.message.nameData[1].name, "B");
         EXPECT_EQ(r.message.nameData[1].chatFaceFile, "");
         EXPECT_TRUE(r.message.nameData[2].messageFont.enable);
       }},
      {"chat in record order",
       R"({"root": {"smartphone": {"chat": {"fontSize": 20, "fontName": "F",
          "fontColor": {"x": 1, "y": 0, "z": 0, "w": 1}, "maxLogSize": 10, "verticalMargin": 8,
          "seReceive": "r.ogg", "testName": "T", "textStampFilename": "s"}}}})",
       module,
       [](const Records& r) {
         const ChatDesignSettings& c = r.module.chat;
         // The members up to verticalMargin are taken. Reading of the chat object stops at
         // seReceive, which leaves it and the two members after it empty.
         EXPECT_EQ(c.fontSize, 20);
         EXPECT_EQ(c.fontName, "F");
         EXPECT_EQ(c.fontColor, (SettingsColor{1, 0, 0, 1}));
         EXPECT_EQ(c.maxLogSize, 10);
         EXPECT_EQ(c.verticalMargin, 8);
         EXPECT_EQ(c.seReceive, "");
         EXPECT_EQ(c.testName, "");
         EXPECT_EQ(c.textStampFilename, "");
       }},
      {"module record outside smartphone", R"({"root": {"base": {"enable": true}}})", module,
       [](const Records& r) { EXPECT_FALSE(r.module.base.enable); }},
      {"config sub-objects",
       R"({"root": {"enablePadConfig": false, "cgmodeData": {"enableStrictMode": true,
          "se": {"seClick": "c.ogg"}}, "scenemodeData": {"se": {"seOpen": "o.ogg"}},
          "systemConfigBGColor": {"w": 0.25}}})",
       config,
       [](const Records& r) {
         // The text nests the strict mode flag and the sounds in cgmodeData and scenemodeData,
         // while the record holds them directly as enableStrictMode, cgmodeSounds and
         // scenemodeSounds.
         EXPECT_FALSE(r.config.enablePadConfig);
         EXPECT_FALSE(r.config.enableBGMWindow);
         EXPECT_TRUE(r.config.enableStrictMode);
         EXPECT_EQ(r.config.cgmodeSounds.seClick, "c.ogg");
         EXPECT_EQ(r.config.scenemodeSounds.seOpen, "o.ogg");
         // A colour may be given in part: only w is in the text, so it goes from the default 0.8
         // to 0.25 and the other channels stay at 1.
         EXPECT_EQ(r.config.systemConfigBGColor, (SettingsColor{1, 1, 1, 0.25f}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New records for each case, since many checks ask for an untouched default and would
    // otherwise see values left by an earlier case.
    Records records;
    ASSERT_TRUE(c.parse(c.text, records));
    c.check(records);
  }
}

// Changes something in each of the six records, with values that are easy to lose on the way to
// text and back: the last font of an element, negative numbers, entries of lists that start empty,
// and strings that are not plain ASCII. A record left at its defaults would compare equal even if
// nothing had been read.
Records ChangedRecords() {
  Records r;
  r.system.overlapFadeinTimer = 12;
  r.system.autoSave.file = "autosave.png";
  // 0.1 has no exact binary form, so the text must carry enough digits for the reader to arrive at
  // the very same float.
  r.system.autoSave.multiFontInfo[9].rubySize = 0.1f;
  r.system.enableMultiLanguage[3] = true;
  // The second byte of the first character equals the JSON escape sign. Writer and reader have to
  // agree on it, or the name comes back with a byte more or less.
  r.system.playerName = "\x83\x5c\x83\x74\x83\x67";  // Shift_JIS with a backslash byte
  r.config.gameData.icon.resize(2);
  r.config.gameData.icon[1].area = {1, -2, 3, -4};
  r.config.gameData.se.seDelete = "del.ogg";
  r.config.scenemodeSounds.seOver = "over.ogg";
  r.module.chat.leftFacePosition = {-5, 7};
  r.module.areaColor = {0.1f, 0.2f, 0.3f, 0.4f};
  r.message.nameData.resize(1);
  r.message.nameData[0].name = "^Kaz";
  r.message.nameData[0].messageFont.multiFontInfo[1].color = {0.3f, 0.6f, 0.9f, 1.0f};
  r.message.windowScrollMargin = -3;
  // UTF-8 bytes in a string member, beside the Shift_JIS of playerName: both must come back byte
  // for byte.
  r.backlog.name.variable = "u8 \xe3\x81\x82";
  r.button.seCancel = "cancel.ogg";
  return r;
}

TEST(DesignRecords, SavedTextReadsBackToTheSameRecordAndTheSameBytes) {
  const Records saved = ChangedRecords();
  // Shared by all cases on purpose: each one fills its own record, and the six comparisons after
  // the loop need them all.
  Records loaded;
  struct Case {
    const char* name;
    std::function<std::string(const Records&)> build;
    std::function<bool(const std::string&, Records&)> parse;
    // The exact start of the text. It pins down the CRLF line ends, the four-space indent and
    // which member is written first.
    const char* opening;
  };
  const Case cases[] = {
      {"kuv", [](const Records& r) { return BuildDesignText(r.system); },
       [](const std::string& t, Records& r) { return Parse(t, r.system); },
       "{\r\n    \"root\": {\r\n        \"overlapFadeinTimer\": 12,\r\n"},
      {"config", [](const Records& r) { return BuildDesignText(r.config); },
       [](const std::string& t, Records& r) { return Parse(t, r.config); },
       "{\r\n    \"root\": {\r\n        \"configType\": 0,\r\n"},
      {"module", [](const Records& r) { return BuildDesignText(r.module); },
       [](const std::string& t, Records& r) { return Parse(t, r.module); },
       "{\r\n    \"root\": {\r\n        \"smartphone\": {\r\n            \"base\": {\r\n"},
      {"message", [](const Records& r) { return BuildDesignText(r.message); },
       [](const std::string& t, Records& r) { return Parse(t, r.message); },
       "{\r\n    \"root\": {\r\n        \"messageText\": {\r\n"},
      {"backlog", [](const Records& r) { return BuildDesignText(r.backlog); },
       [](const std::string& t, Records& r) { return Parse(t, r.backlog); },
       "{\r\n    \"root\": {\r\n        \"text\": {\r\n"},
      {"button", [](const Records& r) { return BuildDesignText(r.button); },
       [](const std::string& t, Records& r) { return Parse(t, r.button); },
       "{\r\n    \"root\": {\r\n        \"se\": {\r\n            \"seOpen\": \"\",\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.build(saved);
    // rfind with position 0 can only match at the very start, so this is a starts-with test that
    // does not search the whole text.
    EXPECT_EQ(text.rfind(c.opening, 0), 0u) << text.substr(0, 120);
    EXPECT_EQ(text.find("\n\n"), std::string::npos);
    ASSERT_TRUE(c.parse(text, loaded));
    // Building again from what was read must give the same bytes, so repeated loading and saving
    // does not let a file drift.
    EXPECT_EQ(c.build(loaded), text);
  }
  // Equal texts alone would not show a member that both the writer and the reader leave out.
  // Comparing with the values of ChangedRecords does.
  EXPECT_EQ(loaded.system, saved.system);
  EXPECT_EQ(loaded.config, saved.config);
  EXPECT_EQ(loaded.module, saved.module);
  EXPECT_EQ(loaded.message, saved.message);
  EXPECT_EQ(loaded.backlog, saved.backlog);
  EXPECT_EQ(loaded.button, saved.button);

  // The element's area stands before its size in the file; the chat's test message is raw bytes.
  std::string element = BuildDesignText(saved.backlog);
  // The order in the text matters because the reader only moves forward: with size first,
  // enableArea and the members after it would be dropped on loading.
  EXPECT_LT(element.find("\"enableArea\""), element.find("\"size\""));
  // The float 0.6f is written as the double it widens to, 0.6000000238418579. Narrowing that again
  // gives the same float.
  EXPECT_NE(element.find("\"rubySize\": 0.6000000238418579,"), std::string::npos);
  std::string module = BuildDesignText(saved.module);
  // ChangedRecords leaves the test message alone, so the default bytes are expected here,
  // unescaped and in their own code page.
  EXPECT_NE(module.find("\"testMessage\": \"" + ChatDesignSettings().testMessage + "\""),
            std::string::npos);
}

// A parse that fails must change nothing, even when good members come before the bad one.
TEST(DesignRecords, BrokenTextLeavesTheRecordAsItWasAndLogs) {
  const LogCapture log;
  // All texts hold a valid overlapFadeinTimer of 10. What makes them fail is, in turn: a string
  // for a number, a number for a font object, an array for a pair, a number for a flag, a real for
  // an integer, null for a string, text that breaks off, and a missing root.
  const std::string cases[] = {
      R"({"root": {"overlapFadeinTimer": 10, "overlapFadeoutTimer": "x"}})",
      R"({"root": {"overlapFadeinTimer": 10, "autoSave": {"multiFontInfo": {"value0": 3}}}})",
      R"({"root": {"overlapFadeinTimer": 10, "autoSave": {"position": [1, 2]}}})",
      R"({"root": {"overlapFadeinTimer": 10, "enableMultiLanguage": {"value0": 1}}})",
      R"({"root": {"overlapFadeinTimer": 10, "autoSave": {"size": {"value0": 2.5}}}})",
      R"({"root": {"overlapFadeinTimer": 10, "playerName": null}})",
      R"({"root": {"overlapFadeinTimer": 10, "enableUTF8": )",
      R"({"overlapFadeinTimer": 10})",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    // Cleared for each case, so that the message found below must come from this text and not from
    // the one before.
    g_pendingLogText.clear();
    SystemDesignSettings record;
    // 99 is neither the default 30 nor the 10 in the text. It tells an untouched record from one
    // that was reset and from one that was half filled.
    record.overlapFadeinTimer = 99;
    EXPECT_FALSE(Parse(text, record));
    EXPECT_EQ(record.overlapFadeinTimer, 99);
    EXPECT_NE(g_pendingLogText.find("Error:test.kuvsettings"), std::string::npos)
        << g_pendingLogText;
  }

  std::string huge = R"({"root": {"nameData": [)";
  // Counting up to and including the limit gives one entry too many: the smallest list that must
  // be refused. Only the first entry goes without a comma.
  for (size_t i = 0; i <= kMaxDesignListEntries; ++i) huge += i ? ",{}" : "{}";
  huge += "]}}";
  MessageDesignSettings message;
  EXPECT_FALSE(Parse(huge, message));
  // Refusal does not cut the list to the limit: none of its entries reach the record.
  EXPECT_TRUE(message.nameData.empty());
}

// Places, sizes and save slot counts at the int limits and at -1 are held as they are read:
// places within the drawing limit, the slot count to the slots the screens list, colour channels
// to 0..1. A real where an integer stands refuses the text.
TEST(DesignRecords, NumbersAtTheLimitsAreHeldAsTheyAreRead) {
  const LogCapture log;
  struct Case {
    // Kept as text and pasted into the JSON, so the parser sees exactly this spelling. 1e30 could
    // not be held in an integer field of this table.
    const char* number;
    bool reads;
    int32_t place;  // what each place becomes
    int32_t slots;  // what the slot count becomes
  };
  // The first two numbers are the ends of the int range. 16777217 is 2^24 + 1, the first whole
  // number a float cannot hold. For 1e30 the last two columns are not looked at, because the loop
  // goes on to the next case once the refusal is checked.
  const Case cases[] = {
      {"2147483647", true, kDrawLimit, kMaxSaveSlots},
      {"-2147483648", true, -kDrawLimit, 0},
      {"-1", true, -1, 0},
      {"16777217", true, kDrawLimit, kMaxSaveSlots},
      {"1e30", false, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const std::string n = c.number;
    const std::string pair = "{\"value0\": " + n + ", \"value1\": " + n + "}";
    // The members stand in the record's order, position, area, size, then fonts. In another order
    // the later ones would be skipped silently, and the checks would meet defaults in place of
    // held numbers.
    const std::string element =
        "{\"position\": " + pair + ", \"area\": {\"value0\": " + n + ", \"value1\": " + n +
        ", \"value2\": " + n + ", \"value3\": " + n + "}, \"size\": " + pair +
        ", \"multiFontInfo\": {\"value0\": {\"size\": " + n + ", \"rubyOffset\": " + pair + "}}}";
    const std::string colour =
        "{\"x\": " + n + ", \"y\": " + n + ", \"z\": " + n + ", \"w\": " + n + "}";
    Records r;
    // The same number goes into each place of three record types, since a limit kept in one record
    // says nothing about the others.
    EXPECT_EQ(
        Parse("{\"root\": {\"smartphone\": {\"base\": " + element + ", \"areaColor\": " + colour +
                  ", \"chat\": {\"fontSize\": " + n + ", \"verticalMargin\": " + n +
                  ", \"leftFukidasi\": " + element + ", \"leftFacePosition\": " + pair +
                  ", \"rightFukidasi\": " + element + ", \"rightFacePosition\": " + pair + "}}}}",
              r.module),
        c.reads);
    EXPECT_EQ(
        Parse("{\"root\": {\"gameData\": {\"base\": " + element + ", \"maxSize\": " + n +
                  ", \"underScrollMargin\": " + n + "}, \"systemConfigBGColor\": " + colour + "}}",
              r.config),
        c.reads);
    EXPECT_EQ(
        Parse("{\"root\": {\"messageText\": " + element + ", \"windowScrollMargin\": " + n + "}}",
              r.message),
        c.reads);
    // A refused text leaves the whole record at its defaults, including members that were read
    // before the real number was met.
    if (!c.reads) {
      EXPECT_EQ(r.module, ModuleDesignSettings());
      EXPECT_EQ(r.config, ConfigDesignSettings());
      continue;
    }
    const int32_t p = c.place;
    // The five elements come from three records and sit at different depths, yet all must be held
    // to the same limit.
    for (const ElementSettings* e :
         {&r.module.base, &r.module.chat.leftFukidasi, &r.module.chat.rightFukidasi,
          &r.config.gameData.base, &r.message.messageText}) {
      EXPECT_EQ(e->position, (SettingsPair{p, p}));
      EXPECT_EQ(e->size, (SettingsPair{p, p}));
      EXPECT_EQ(e->area, (std::array<int32_t, 4>{p, p, p, p}));
      EXPECT_EQ(e->multiFontInfo[0].size, p);
      EXPECT_EQ(e->multiFontInfo[0].rubyOffset, (SettingsPair{p, p}));
    }
    EXPECT_EQ(r.module.chat.fontSize, p);
    EXPECT_EQ(r.module.chat.verticalMargin, p);
    EXPECT_EQ(r.module.chat.leftFacePosition, (SettingsPair{p, p}));
    EXPECT_EQ(r.module.chat.rightFacePosition, (SettingsPair{p, p}));
    EXPECT_EQ(r.config.gameData.underScrollMargin, p);
    // Slot counts have bounds of their own: -1 becomes 0 here although it is a valid place, and
    // large numbers end at kMaxSaveSlots, not at kDrawLimit.
    EXPECT_EQ(r.config.gameData.maxSize, c.slots);
    EXPECT_EQ(r.message.windowScrollMargin, p);
    // Channels are held to 0..1, so any number above 1 gives 1 and any negative one gives 0. For
    // 2147483647 p is positive and the channel is 1; for -1 it is 0.
    const float channel = p > 0 ? 1.0f : 0.0f;
    EXPECT_EQ(r.module.areaColor, (SettingsColor{channel, channel, channel, channel}));
    EXPECT_EQ(r.config.systemConfigBGColor, (SettingsColor{channel, channel, channel, channel}));
  }
}

// Regression: every list entry is written whole (an element with ten fonts, about 17 KB), so a
// 12 KB message file of 4096 empty speaker entries read and then saved as 71 MB, which no
// reader takes back.
TEST(DesignRecords, WhatReadsSavesBackWithinTheBoundAndAlike) {
  const LogCapture log;
  // Builds a message text with `count` empty speaker entries, the shortest form an entry can have.
  auto nameData = [](size_t count) {
    std::string text = R"({"root": {"nameData": [)";
    for (size_t i = 0; i < count; ++i) text += i ? ",{}" : "{}";
    return text + "]}}";
  };
  const std::string manyEmpty = nameData(kMaxDesignListEntries);
  // An empty entry and its comma take three bytes, so 4096 entries need 12,287 bytes and the text
  // around them 26 more: 12,313 in all. The file is small; only its saved form is huge.
  ASSERT_LT(manyEmpty.size(), 13000u);
  MessageDesignSettings message;
  // The count is exactly at the limit, so it is not the reason for the refusal. The size the
  // record would have when saved is, as the logged text shows.
  EXPECT_FALSE(Parse(manyEmpty, message));
  EXPECT_TRUE(message.nameData.empty());
  EXPECT_TRUE(log.Has("cannot be saved again")) << g_pendingLogText;

  // A hundred entries come to about 1.7 MB when saved, which is within the bound. The same record
  // is used again after the refusal, which left it empty.
  ASSERT_TRUE(Parse(nameData(100), message));
  const std::string saved = BuildDesignText(message);
  MessageDesignSettings again;
  ASSERT_TRUE(Parse(saved, again));
  EXPECT_EQ(again, message);
  EXPECT_EQ(BuildDesignText(again), saved);

  // Nor is such a record written: no file would be better than one that cannot be read.
  message.nameData.resize(kMaxDesignListEntries);
  // An empty string is how the builder reports a record it will not write, so callers have to test
  // for it before they store the result.
  EXPECT_EQ(BuildDesignText(message), "");
}

// A game folder in a temporary place, made the current folder for the test.
class DesignSettingsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings object reads this file in its constructor, so it must be in the current folder
    // first. The script and backlog files it names are not created.
    Write("kuv.xml",
          "<game><title>t</title><windowtitle>w</windowtitle><description>d</description>"
          "<screen/><setting><script file=\"s.xml\"/><backlog file=\"b.xml\"/></setting>"
          "<datafolder>data</datafolder><save/></game>");
    settings_ = std::make_unique<CDefaultSettings>("kuv.xml");
    g_defaultSettings = settings_.get();
  }
  // The pointer is cleared while settings_ still exists; the fixture's members are destroyed only
  // after TearDown.
  void TearDown() override { g_defaultSettings = nullptr; }
  void Write(const std::string& name, const std::string& bytes) { folder_.Write(name, bytes); }
  std::string Contents(const std::string& name) { return folder_.Contents(name); }

  // Declared ahead of the other members, so the folder is made before them and removed after them.
  TempFolder folder_{"design_settings", true};
  DataFolders data_{"data"};
  LogCapture log_;
  std::unique_ptr<CDefaultSettings> settings_;
};

// A single loader reports a missing file by returning false, while loading all of them counts it
// as normal and returns true. Callers must not take the two results to mean the same.
TEST_F(DesignSettingsFiles, MissingFolderKeepsEveryDefaultSilently) {
  ASSERT_TRUE(settings_->loaded);
  // Drops what reading kuv.xml may have logged, so that the last check sees only the loaders'
  // messages.
  g_pendingLogText.clear();
  EXPECT_FALSE(settings_->LoadSystemDesign(kSystemDesignFile));
  EXPECT_TRUE(LoadAllDesignSettings());
  EXPECT_EQ(settings_->systemDesign, SystemDesignSettings());
  EXPECT_EQ(settings_->configDesign, ConfigDesignSettings());
  EXPECT_EQ(settings_->moduleDesign, ModuleDesignSettings());
  EXPECT_EQ(settings_->buttonSounds, SoundEffectSettings());
  // Only the voice settings file is reported missing.
  EXPECT_EQ(g_pendingLogText.find("kuvsettings"), std::string::npos) << g_pendingLogText;
}

// The test creates no kuv/settings folder, so saving has to make it before the first file can be
// written.
TEST_F(DesignSettingsFiles, SaveAllWritesSixFilesThatLoadBack) {
  Records changed = ChangedRecords();
  settings_->systemDesign = changed.system;
  settings_->configDesign = changed.config;
  settings_->moduleDesign = changed.module;
  settings_->messageDesign = changed.message;
  settings_->backlogDesign = changed.backlog;
  settings_->buttonSounds = changed.button;
  ASSERT_TRUE(SaveAllDesignSettings());
  EXPECT_EQ(Contents("kuv/settings/kuv.kuvsettings"), BuildDesignText(changed.system));
  EXPECT_EQ(Contents("kuv/settings/button.kuvsettings"), BuildDesignText(changed.button));

  // A second settings object starts from the defaults. Equal records below can therefore come only
  // from the files, not from values still in memory.
  CDefaultSettings fresh("kuv.xml");
  // The load-all function takes no argument and fills whatever this points to.
  g_defaultSettings = &fresh;
  EXPECT_TRUE(LoadAllDesignSettings());
  EXPECT_EQ(fresh.systemDesign, changed.system);
  EXPECT_EQ(fresh.configDesign, changed.config);
  EXPECT_EQ(fresh.moduleDesign, changed.module);
  EXPECT_EQ(fresh.messageDesign, changed.message);
  EXPECT_EQ(fresh.backlogDesign, changed.backlog);
  EXPECT_EQ(fresh.buttonSounds, changed.button);
}

TEST_F(DesignSettingsFiles, BrokenFileKeepsTheRecordAndLogsTheFile) {
  // The text breaks off after configType has been read as 1. The record must still say 0, since
  // values are taken over only when the whole text is good.
  Write("kuv/settings/config.kuvsettings", R"({"root": {"configType": 1, "bookmarkType": [)");
  Write("kuv/settings/button.kuvsettings", R"({"root": {"se": {"seOpen": "open.ogg"}}})");
  g_pendingLogText.clear();
  EXPECT_FALSE(settings_->LoadConfigDesign(kConfigDesignFile));
  EXPECT_EQ(settings_->configDesign.configType, 0);
  EXPECT_NE(g_pendingLogText.find("config.kuvsettings"), std::string::npos) << g_pendingLogText;
  // Each file stands alone: the broken config file does not keep the button sounds from loading.
  EXPECT_TRUE(settings_->LoadButtonSounds(kButtonSoundsFile));
  EXPECT_EQ(settings_->buttonSounds.seOpen, "open.ogg");
}

TEST_F(DesignSettingsFiles, SaveFailsWhenTheFolderCannotBeMade) {
  // A plain file takes the name of the folder, so the folder cannot be created. The save must
  // report that and leave the file's content alone.
  Write("kuv/settings", "a file where the folder should be");
  g_pendingLogText.clear();
  EXPECT_FALSE(SaveAllDesignSettings());
  EXPECT_NE(g_pendingLogText.find("Error:"), std::string::npos);
  EXPECT_EQ(Contents("kuv/settings"), "a file where the folder should be");
}

TEST_F(DesignSettingsFiles, UsedCharsFileHoldsTheWordsAsSignedIntegers) {
  // The smallest int is written as a subtraction because 2147483648 does not fit an int before the
  // minus sign is applied. The values cover zero, both ends of the range and -1, where signed and
  // unsigned output would differ.
  settings_->usedChars = {0, -2147483647 - 1, 0x7fffffff, -1};
  std::filesystem::create_directories("kuv/fonts");
  ASSERT_TRUE(SaveUsedCharsFile(GetGlyphRangeFileName(0)));
  // The whole file is compared, so the layout counts too: one number to a line, CRLF between lines
  // and no line end after the last brace.
  EXPECT_EQ(Contents("kuv/fonts/ranges.ja-jp.settings"),
            "{\r\n    \"root\": {\r\n        \"usedChars\": [\r\n            0,\r\n"
            "            -2147483648,\r\n            2147483647,\r\n            -1\r\n"
            "        ]\r\n    }\r\n}");

  struct Case {
    int language;
    const char* name;
  };
  // The Japanese name has a hyphen and the other three an underscore. The names serve as file
  // names, so the spelling must stay as it is.
  const Case names[] = {{0, "kuv\\fonts\\ranges.ja-jp.settings"},
                        {1, "kuv\\fonts\\ranges.en_us.settings"},
                        {2, "kuv\\fonts\\ranges.zh_cn.settings"},
                        {3, "kuv\\fonts\\ranges.zh_tw.settings"}};
  for (const Case& c : names) EXPECT_EQ(GetGlyphRangeFileName(c.language), c.name);
}

}  // namespace
