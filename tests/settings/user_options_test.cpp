/*
 * Checks that user options survive being written as text, read back, held in range and kept in
 * files. The first tests work on strings: a member list is wrapped into a document, parsed into a
 * UserOptions and compared whole with an expected one, while the log text shows which member was
 * refused. The fixture tests use temporary folders, where constructing a CGlobalConfig reads the
 * player's file and destroying it saves, so an inner block stands for one run of the game. The log
 * text, the user data folder and the default settings pointer are globals, so a test has to set or
 * clear them before the step it judges.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/files/folders.h"
#include "base/log.h"
#include "kit/window.h"
#include "settings/damaged_player_file.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "settings/user_option_ranges.h"
#include "support/game_globals.h"
#include "support/temp_folder.h"

namespace {

// The reader accepts members in this order and no other, and the round-trip test requires each key
// to stand further on in the text than the one before. Spelling and case count, as the keys are
// searched for exactly as written here.
const char* const kKeysInFileOrder[] = {"effectMode",
                                        "languageMode",
                                        "windowAlpha",
                                        "windowMode",
                                        "enableAutoSave",
                                        "enableClickEffect",
                                        "enableLongPressSkip",
                                        "enableNetwork",
                                        "enableDataUpload",
                                        "enableBGMMode",
                                        "enable4x3mode",
                                        "_4x3mode",
                                        "enableStorySkip",
                                        "enableDialogCheck",
                                        "masterVolume",
                                        "masterMute",
                                        "soundEffectVolume",
                                        "soundEffectMute",
                                        "systemSoundVolume",
                                        "systemSoundMute",
                                        "eroSoundEffectVolume",
                                        "eroSoundEffectMute",
                                        "bgmVolume",
                                        "bgmMute",
                                        "voiceVolume",
                                        "voiceMute",
                                        "backgroundVoiceVolume",
                                        "backgroundVoiceMute",
                                        "enableVoiceBoost",
                                        "enableVoiceKeep",
                                        "characterVoiceVolume",
                                        "characterVoiceMute",
                                        "normalAutoVoiceVolume",
                                        "playerAutoVoiceVolume",
                                        "extraScenePage",
                                        "extraGalleryPage",
                                        "enableFontBold",
                                        "enableFontEdge",
                                        "enableFontShadow",
                                        "mainFontSize",
                                        "backlogFontSize",
                                        "ContinueSkipmodeAfterChoice",
                                        "ContinueAutomodeAfterChoice",
                                        "StandbyForSoundReproductionInAutomode",
                                        "AutomaticWindowSwitching",
                                        "messageSpeed",
                                        "automodeSpeed",
                                        "enableSkipMode",
                                        "enableSkipModeFast",
                                        "enableSkipModeAlpha",
                                        "enableDramaticMode",
                                        "skipSpeed",
                                        "enableTabletMode",
                                        "enablePad",
                                        "enableBacklogJump",
                                        "enableAutoVoice",
                                        "enableAutoVoice1",
                                        "enableAutoVoice2",
                                        "disableDialog",
                                        "userFlag1",
                                        "effectMode2",
                                        "windowMode2",
                                        "bookmarkNo",
                                        "bookmarkPosition",
                                        "lastSaveNo",
                                        "addDataFolder"};

// The file name given here starts the log messages that the tests search for, so both must change
// together. A true result does not mean that every member was taken: refused members show up in
// the log alone.
bool Parse(const std::string& text, UserOptions& options) {
  return ParseUserOptionsText(text.data(), text.size(), "globalconfig.kuvsettings", options);
}

// The caller supplies the commas between members: Root("\"a\": 1") gives {"root": {"a": 1}}.
std::string Root(const std::string& members) {
  return "{\"root\": {" + members + "}}";
}

// Counts upwards from value, so Numbers(3, 5) gives [5,6,7]. The comma goes in front of every
// element but the first, which leaves none trailing.
std::string Numbers(int count, int value) {
  std::string list;
  for (int i = 0; i < count; ++i) list += (i ? "," : "") + std::to_string(value + i);
  return "[" + list + "]";
}

TEST(UserOptionsText, HoldsEveryKeyInFileOrderAndReadsBackByteForByte) {
  UserOptions options;
  // 1.1 has no exact float form, so the text must carry the digits of the nearest float,
  // 1.100000023841858, for the same float to come back.
  options.mainFontSize = 1.1f;
  // Index 29 is the last of the 30 volumes, so a writer or reader that stops one short is noticed.
  options.characterVoiceVolume[29] = 7;
  options.characterVoiceMute[0] = true;
  // Given out of order on purpose: the text is expected to list key -2 before key 9.
  options.disableDialog = {{9, true}, {-2, false}};
  // The highest unsigned 32-bit value; handled as a signed int it would turn into -1.
  options.bookmarkPosition = 4294967295u;
  options.addDataFolder = "\x83\x5c\x83\x74\x83\x67";  // Shift_JIS bytes pass through
  std::string text = BuildUserOptionsText(options);

  // rfind with position 0 can match at the very start and nowhere else, so this is a "starts with"
  // check. It also fixes the CRLF line ends and the four-space indent.
  EXPECT_EQ(text.rfind("{\r\n    \"root\": {\r\n        \"effectMode\": 3,\r\n", 0), 0u);
  size_t last = 0;
  for (const char* key : kKeysInFileOrder) {
    // The line break, the eight spaces and the closing quote pin the match to a direct member of
    // root: a deeper "key" line does not fit, and effectMode does not match effectMode2.
    size_t at = text.find(std::string("\r\n        \"") + key + "\": ");
    // Has to stop the test: npos is the largest size_t, so it would pass the order check below and
    // then, as the new last, make the following keys fail.
    ASSERT_NE(at, std::string::npos) << key;
    EXPECT_GT(at, last) << key;
    last = at;
  }
  EXPECT_NE(text.find("\"mainFontSize\": 1.100000023841858,"), std::string::npos);
  EXPECT_NE(text.find("\"backlogFontSize\": 1.0,"), std::string::npos);
  EXPECT_NE(text.find("\"bookmarkPosition\": 4294967295,"), std::string::npos);
  EXPECT_NE(text.find("\"disableDialog\": [\r\n            {\r\n                \"key\": -2,"),
            std::string::npos);

  UserOptions loaded;
  ASSERT_TRUE(Parse(text, loaded));
  EXPECT_EQ(loaded, options);
  // Equal options could still be written differently, so the second text is compared byte for byte
  // too.
  EXPECT_EQ(BuildUserOptionsText(loaded), text);
}

TEST(UserOptionsText, KeysAreTakenOnlyInFileOrder) {
  const LogCapture log;
  struct Case {
    std::string members;
    std::function<void(UserOptions&)> expect;  // applied to defaults gives the expected options
    const char* unread = nullptr;              // the member the log names as stopping the read
  };
  // Leaving out earlier keys is fine, but an unknown, misplaced or repeated key ends the reading.
  // In the third case windowMode belongs before bgmVolume, so bgmVolume becomes 20 while
  // windowMode and the later voiceVolume keep their defaults. A second bgmVolume stops the read in
  // the same way.
  const Case cases[] = {
      {R"("bgmVolume": 20)", [](UserOptions& o) { o.bgmVolume = 20; }},
      {R"("myOption": 1, "windowMode": 1)", [](UserOptions&) {}, "myOption"},
      {R"("bgmVolume": 20, "windowMode": 1, "voiceVolume": 5)",
       [](UserOptions& o) { o.bgmVolume = 20; }, "windowMode"},
      {R"("bgmVolume": 20, "bgmVolume": 30, "voiceVolume": 5)",
       [](UserOptions& o) { o.bgmVolume = 20; }, "bgmVolume"},
      {R"("characterVoiceVolume": )" + Numbers(31, 1),
       [](UserOptions& o) {
         // The list holds 1 to 31 but the option has 30 places: the surplus 31 is dropped, and no
         // warning is expected for it.
         for (int i = 0; i < 30; ++i) o.characterVoiceVolume[i] = i + 1;
       }},
      {R"("disableDialog": [{"key": 4, "value": true}, {"key": 4, "value": false},
          {"key": 1, "value": false}], "userFlag1": true)",
       [](UserOptions& o) {
         // Key 4 comes twice, and the first value, true, wins. The repeat does not stop the
         // reading, since userFlag1 after it is still taken.
         o.disableDialog = {{4, true}, {1, false}};
         o.userFlag1 = true;
       }},
      {R"("mainFontSize": 2, "addDataFolder": "dlc")",
       [](UserOptions& o) {
         // The file says 2 without a decimal point; whole numbers are accepted for a float option.
         o.mainFontSize = 2.0f;
         o.addDataFolder = "dlc";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    // The log text builds up across cases, so a warning left from the case before would be counted
    // for this one.
    g_pendingLogText.clear();
    UserOptions loaded;
    ASSERT_TRUE(Parse(Root(c.members), loaded));
    UserOptions expected;
    c.expect(expected);
    EXPECT_EQ(loaded, expected);
    // With a member named, its exact message must be present; with none named, the bare "Warning:"
    // must be absent, so the comparison below serves both kinds of case.
    const std::string stopped = c.unread ? std::string("Warning:globalconfig.kuvsettings: \"") +
                                               c.unread + "\" is out of place"
                                         : std::string("Warning:");
    EXPECT_EQ(g_pendingLogText.find(stopped) != std::string::npos, c.unread != nullptr)
        << g_pendingLogText;
  }
}

TEST(UserOptionsText, TextThatIsNoOptionsFileLeavesTheOptionsAndLogs) {
  const LogCapture log;
  // The first text has no root. The second is cut after 40 characters (10 for the opening, 17 for
  // effectMode, 13 for the bgmVolume key), which removes the closing braces and leaves bgmVolume
  // without a value.
  const std::string cases[] = {
      R"({"effectMode": 1})",
      Root(R"("effectMode": 1, "bgmVolume": )").substr(0, 40),
      // Not JSON numbers: they used to load (a NaN font scale) or end the program (NaNE1).
      Root(R"("effectMode": 1, "mainFontSize": NaN)"),
      Root(R"("effectMode": 1, "masterVolume": NaNE1)"),
      Root(R"("effectMode": 1, "backlogFontSize": -Infinity)"),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 80));
    g_pendingLogText.clear();
    UserOptions options;
    // 33 is not the default, so the check tells options left alone from options reset to their
    // defaults.
    options.bgmVolume = 33;
    EXPECT_FALSE(Parse(text, options));
    // Four of the texts hold a well-formed effectMode of 1 ahead of the bad part; still finding 3
    // shows that nothing is applied before the whole text has parsed.
    EXPECT_EQ(options.effectMode, 3);
    EXPECT_EQ(options.bgmVolume, 33);
    EXPECT_NE(g_pendingLogText.find("Error:globalconfig.kuvsettings"), std::string::npos)
        << g_pendingLogText;
  }
}

// Regression: one member of the wrong type threw every other option of the file away.
TEST(UserOptionsText, MemberThatDoesNotReadKeepsItsOptionAndTheOthersAreTaken) {
  const LogCapture log;
  std::string longDialogs = R"("disableDialog": [)";
  // Runs up to and including the limit, which makes a list with one entry too many.
  for (size_t i = 0; i <= kMaxDisabledDialogs; ++i) {
    longDialogs +=
        (i ? "," : "") + std::string(R"({"key":)") + std::to_string(i) + R"(,"value":true})";
  }
  longDialogs += "]";
  struct Case {
    std::string member;
    const char* name;
  };
  // Each member fails in its own way: wrong type, a fraction for an int, 29 values where 30 are
  // needed, numbers for booleans, a number too large for a float, an entry without its key, an
  // object for a list, too many entries, and a negative for an unsigned value.
  const Case cases[] = {
      {R"("windowMode": "full")", "windowMode"},
      {R"("masterVolume": 1.5)", "masterVolume"},
      {R"("characterVoiceVolume": )" + Numbers(29, 1), "characterVoiceVolume"},
      {R"("characterVoiceMute": )" + Numbers(30, 0), "characterVoiceMute"},
      {R"("mainFontSize": 1e60)", "mainFontSize"},
      {R"("disableDialog": [{"key": 1, "value": true}, {"value": true}])", "disableDialog"},
      {R"("disableDialog": {"key": 1})", "disableDialog"},
      {longDialogs, "disableDialog"},
      {R"("bookmarkPosition": -1)", "bookmarkPosition"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member.substr(0, 80));
    g_pendingLogText.clear();
    UserOptions options;
    // A starting entry shows that a refused list leaves the old one whole, neither emptied nor
    // partly filled with the good entry for key 1.
    options.disableDialog = {{7, true}};
    UserOptions expected = options;
    expected.effectMode = 1;
    expected.addDataFolder = "dlc";
    // effectMode is the first key of the file order and addDataFolder the last, so any member can
    // stand between them without being out of place.
    ASSERT_TRUE(
        Parse(Root(R"("effectMode": 1, )" + c.member + R"(, "addDataFolder": "dlc")"), options));
    EXPECT_EQ(options, expected);
    EXPECT_NE(g_pendingLogText.find(std::string("Warning:globalconfig.kuvsettings: \"") + c.name),
              std::string::npos)
        << g_pendingLogText;
  }
}

// Regression: any number in range of its type was taken, and a text scale of 1e30 reached the
// message window's line arithmetic as an int conversion out of range.
TEST(UserOptionsText, ValuesNoScreenOffersAreHeldAndTheRestOfTheFileIsTaken) {
  const LogCapture log;
  struct Case {
    std::string member;
    // The member of the same name that reads the same: the end it is held to; empty when the
    // option keeps its value (a mode that is none of its modes, a number the type cannot hold).
    std::string sameAs;
    bool valueInLog = false;  // the log line gives the number as the file wrote it
  };
  std::vector<Case> cases;
  // Levels, amounts, speeds, pages and slots, each from 0 to its highest value.
  const std::pair<const char*, int> levels[] = {
      {"effectMode", 3},
      {"windowAlpha", 100},
      {"masterVolume", 100},
      {"soundEffectVolume", 100},
      {"systemSoundVolume", 100},
      {"eroSoundEffectVolume", 100},
      {"bgmVolume", 100},
      {"voiceVolume", 100},
      {"backgroundVoiceVolume", 100},
      {"normalAutoVoiceVolume", 100},
      {"playerAutoVoiceVolume", 100},
      {"extraScenePage", 511},
      {"extraGalleryPage", 511},
      {"messageSpeed", 100},
      {"automodeSpeed", 100},
      {"skipSpeed", 100},
      {"bookmarkNo", 999},
      {"lastSaveNo", 999},
  };
  // The two extremes fit an int, so they are held to an end of the range and not refused: a
  // bookmarkNo of 2147483647 becomes 999 and one of -2147483648 becomes 0. The -1 tests the step
  // just below the range.
  for (const auto& [name, highest] : levels) {
    const std::string key = std::string("\"") + name + "\": ";
    cases.push_back({key + "2147483647", key + std::to_string(highest), true});
    cases.push_back({key + "-2147483648", key + "0", true});
    cases.push_back({key + "-1", key + "0", true});
  }
  // 3.4e38 still fits a float and is therefore held to 2, unlike a number beyond the float range,
  // which is refused. In the voice list, substr(1) drops the opening bracket of Numbers(26, 0), so
  // four hand-written values and 26 counted ones make the 30 needed.
  const Case others[] = {
      // Numbers an int cannot hold are not taken at all.
      {R"("skipSpeed": 2147483648)", ""},
      {R"("skipSpeed": -2147483649)", ""},
      {R"("lastSaveNo": 1.5)", ""},
      // Modes: one that is none of them keeps the option as it was.
      {R"("languageMode": 4)", ""},
      {R"("languageMode": -2147483648)", ""},
      {R"("windowMode": 2147483647)", ""},
      {R"("windowMode": -1)", ""},
      // Text scales: the ends of the size slider.
      {R"("mainFontSize": 1e30)", R"("mainFontSize": 2)"},
      {R"("mainFontSize": -1e30)", R"("mainFontSize": 0.5)"},
      {R"("mainFontSize": 0)", R"("mainFontSize": 0.5)"},
      {R"("mainFontSize": 1e-30)", R"("mainFontSize": 0.5)"},
      {R"("backlogFontSize": 3.4e38)", R"("backlogFontSize": 2)"},
      {R"("backlogFontSize": 2147483648)", R"("backlogFontSize": 2)"},
      {R"("characterVoiceVolume": [2147483647, -1, -2147483648, 100, )" + Numbers(26, 0).substr(1),
       R"("characterVoiceVolume": [100, 0, 0, 100, )" + Numbers(26, 0).substr(1)},
  };
  cases.insert(cases.end(), std::begin(others), std::end(others));
  const std::string rest = R"(, "addDataFolder": "dlc")";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member.substr(0, 80));
    UserOptions before;
    // Differs from the built-in 0, so a refused languageMode that fell back to the default would
    // be noticed.
    before.languageMode = 2;  // as the game's default language would set it
    UserOptions expected = before;
    g_pendingLogText.clear();
    // The expected options come from parsing the permitted value, which saves naming the field for
    // each case. With no such value, substr(2) strips the leading comma and space from rest.
    ASSERT_TRUE(Parse(Root(c.sameAs.empty() ? rest.substr(2) : c.sameAs + rest), expected));
    // If the end value were itself held or refused, both sides could agree while both were wrong.
    ASSERT_EQ(g_pendingLogText, "") << "the values expected are taken as they are";

    UserOptions options = before;
    ASSERT_TRUE(Parse(Root(c.member + rest), options));
    EXPECT_EQ(options, expected);
    // Cut at the colon, so the name keeps its quotes, as the log line prints it.
    const std::string name = c.member.substr(0, c.member.find(':'));
    EXPECT_NE(g_pendingLogText.find("Warning:globalconfig.kuvsettings: " + name), std::string::npos)
        << g_pendingLogText;
    if (c.valueInLog) {
      // The 2 skips the colon and the space: "masterVolume": -1 leaves -1, and the log must then
      // contain "masterVolume" -1 is outside.
      const std::string written = c.member.substr(c.member.find(':') + 2);
      EXPECT_NE(g_pendingLogText.find(name + " " + written + " is outside"), std::string::npos)
          << g_pendingLogText;
    }
    // What is kept saves and reads back as it is.
    UserOptions again;
    ASSERT_TRUE(Parse(BuildUserOptionsText(options), again));
    EXPECT_EQ(again, options);
  }
}

TEST(UserOptionRanges, NaNScaleTakesTheOptionAsItWas) {
  const LogCapture log;
  UserOptions options;
  // Every ordering comparison with NaN is false, so limits tested with less-than and greater-than
  // alone would let it through.
  options.mainFontSize = std::nanf("");
  options.backlogFontSize = std::nanf("");
  UserOptions fallback;
  fallback.mainFontSize = 1.5f;
  // The result counts the options that were changed: mainFontSize takes 1.5 from the fallback, and
  // backlogFontSize its untouched 1.0.
  EXPECT_EQ(HoldUserOptionsInRange(options, fallback, "options"), 2);
  EXPECT_EQ(options.mainFontSize, 1.5f);
  EXPECT_EQ(options.backlogFontSize, 1.0f);
  // A second pass finds nothing to do, so values that were put right are stable.
  EXPECT_EQ(HoldUserOptionsInRange(options, fallback, "options"), 0);
}

// 8-4-4-4-12 lower-case hexadecimal digits, version 4, RFC 4122 variant.
bool IsVersion4Uuid(const std::string& text) {
  // 32 digits and 4 dashes. Checking the length first also keeps the fixed positions 14 and 19
  // below inside the text.
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = text[i];
    // One comparison rejects both a missing dash and a dash in the wrong place.
    if (dash != (c == '-')) return false;
    if (!dash && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  // Position 14 opens the third group and holds the version. Position 19 opens the fourth, where
  // the variant's top bits 10 leave 8, 9, a or b.
  return text[14] == '4' && std::string("89ab").find(text[19]) != std::string::npos;
}

// A game folder and a user data folder in a temporary place; the game folder is current.
class UserOptionsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "user");
    // The trailing slash matters because file names are appended to this string directly.
    g_userDataFolder = (dir_ / "user").string() + "/";
  }
  void TearDown() override {
    // The pointer may refer to a local of the test body, which is gone by now. CGlobalConfig
    // objects local to the body have also been destroyed, so their final save still found the user
    // data folder.
    g_defaultSettings = nullptr;
    g_userDataFolder.clear();
  }
  void Write(const std::string& name, const std::string& bytes) { folder_.Write(name, bytes); }
  std::string Contents(const std::string& name) { return folder_.Contents(name); }
  bool Exists(const std::string& name) { return std::filesystem::exists(dir_ / name); }
  // Every file under the test folder with its bytes.
  std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
      // Folders are left out, so a tree of empty folders gives an empty map.
      if (entry.is_regular_file()) {
        std::string name = std::filesystem::relative(entry.path(), dir_).string();
        files[name] = Contents(name);
      }
    }
    return files;
  }

  TempFolder folder_{"user_options", true};
  // A reference to what folder_.Path() returns, so folder_ must stay declared above it: members
  // are initialised in declaration order.
  const std::filesystem::path& dir_ = folder_.Path();
  DataFolders data_{"data"};
  LogCapture log_;
};

TEST_F(UserOptionsFiles, ConstructingWithoutTheDefaultCopyKeepsThePlayersFileAndWritesNothing) {
  Write("user/globalconfig.kuvsettings", Root(R"("languageMode": 1, "bgmVolume": 20)"));
  const auto before = Snapshot();
  {
    CGlobalConfig config;
    EXPECT_EQ(config.bgmVolume, 20);
    EXPECT_EQ(config.languageMode, 1);
    EXPECT_EQ(config.pendingLanguageMode, 1);
    // Checked while config is alive, since its destruction writes the player's file.
    EXPECT_EQ(Snapshot(), before);
  }
  // The end of the run saves the player's file (and only that).
  EXPECT_FALSE(Exists("kuv/settings/globalconfig.kuvsettings"));
  UserOptions saved;
  ASSERT_TRUE(Parse(Contents("user/globalconfig.kuvsettings"), saved));
  EXPECT_EQ(saved.bgmVolume, 20);
  EXPECT_EQ(saved.languageMode, 1);
}

TEST_F(UserOptionsFiles, FirstStartWritesOnlyThePlayersFileAtTheEnd) {
  {
    CGlobalConfig config;
    // The cast limits the comparison to the saved options and leaves out what CGlobalConfig adds
    // to them.
    EXPECT_EQ(static_cast<const UserOptions&>(config), UserOptions());
    EXPECT_TRUE(Snapshot().empty());
  }
  EXPECT_EQ(Contents("user/globalconfig.kuvsettings"), BuildUserOptionsText(UserOptions()));
}

// Regression: an unreadable player's file was replaced by the defaults (right at start without
// a default copy, at the end of the run with one) and nothing of it was kept.
TEST_F(UserOptionsFiles, UnreadablePlayersFileIsKeptAsideAndStartingWritesNothing) {
  // bgmVolume is well formed here, yet 70 is expected below: nothing is salvaged from a text that
  // does not parse.
  const std::string broken = Root(R"("bgmVolume": 20, "effectMode": )");
  for (const bool defaultCopy : {false, true}) {
    SCOPED_TRACE(defaultCopy ? "with a default copy" : "without a default copy");
    // SetUp runs once for the test, not once per round, so the second round has to clear the files
    // of the first.
    std::filesystem::remove_all(dir_ / "user");
    std::filesystem::remove_all(dir_ / "kuv");
    Write("user/globalconfig.kuvsettings", broken);
    if (defaultCopy) Write("kuv/settings/globalconfig.kuvsettings", Root(R"("effectMode": 1)"));
    auto expected = Snapshot();
    expected.erase("user/globalconfig.kuvsettings");
    expected["user/globalconfig.kuvsettings.damaged"] = broken;
    {
      CGlobalConfig config;
      // Loading again must neither fail nor set aside a second copy; the snapshot below would show
      // one.
      EXPECT_TRUE(config.LoadUserConfig());  // as start-up does once the folders exist
      EXPECT_EQ(config.effectMode, defaultCopy ? 1 : 3);
      EXPECT_EQ(config.bgmVolume, 70);
      EXPECT_EQ(Snapshot(), expected);
    }
    // Copied from disk so that the comparison is about the other files; whether the saved text is
    // readable is checked separately at the end.
    expected["user/globalconfig.kuvsettings"] =
        Contents("user/globalconfig.kuvsettings");  // the end of the run saves the options
    EXPECT_EQ(Snapshot(), expected);
    UserOptions saved;
    EXPECT_TRUE(Parse(expected["user/globalconfig.kuvsettings"], saved));
  }
}

// Regression: the file was read whole whatever its size, up to 2 GiB, before anything looked at
// it; one padded past the parser's bound still loaded.
TEST_F(UserOptionsFiles, FileOverItsBoundIsRefusedBeforeItIsReadAndKeptAside) {
  // A valid document followed by spaces, which JSON permits, so its size is the one ground for
  // refusing it.
  const std::string padded = Root(R"("bgmVolume": 20)") + std::string(kMaxUserOptionsTextSize, ' ');
  Write("user/globalconfig.kuvsettings", padded);
  {
    CGlobalConfig config;
    EXPECT_EQ(config.bgmVolume, 70);
    EXPECT_NE(g_pendingLogText.find("bytes is too large to read (at most 1048576)"),
              std::string::npos)
        << g_pendingLogText;
    EXPECT_FALSE(Exists("user/globalconfig.kuvsettings"));
  }
  EXPECT_EQ(Contents("user/globalconfig.kuvsettings.damaged"), padded);

  // The bound leaves room for the longest file the options can be written as.
  UserOptions longest;
  for (size_t i = 0; i < kMaxDisabledDialogs; ++i) {
    // Keys near INT32_MIN take a sign and ten digits, and false is longer than true, so every
    // entry has its longest written form.
    longest.disableDialog[INT32_MIN + static_cast<int32_t>(i)] = false;
  }
  const std::string text = BuildUserOptionsText(longest);
  ASSERT_FALSE(text.empty());
  Write("user/globalconfig.kuvsettings", text);
  CGlobalConfig config;
  EXPECT_EQ(config.disableDialog, longest.disableDialog);
}

TEST_F(UserOptionsFiles, UnreadablePlayersFileThatCannotBeMovedAsideIsNotSavedOver) {
  const std::string broken = "not an options file";
  Write("user/globalconfig.kuvsettings", broken);
  // Occupies every name a damaged copy could take, so there is nowhere left to move the broken
  // file.
  for (int number = 0; number < kMaxDamagedCopies; ++number) {
    Write("user/" + DamagedCopyName(kUserOptionsFileName, number), "earlier");
  }
  {
    CGlobalConfig config;
    // Cleared after construction, so that "not saved" can only come from SaveFile.
    g_pendingLogText.clear();
    EXPECT_FALSE(config.SaveFile(config.UserFilePath()));
    EXPECT_NE(g_pendingLogText.find("not saved"), std::string::npos) << g_pendingLogText;
  }
  // Read after the block, so this also covers the save attempted when config is destroyed.
  EXPECT_EQ(Contents("user/globalconfig.kuvsettings"), broken);
  EXPECT_EQ(Contents("user/globalconfig.kuvsettings.damaged"), "earlier");
}

TEST_F(UserOptionsFiles, ResetToDefaultsForcesItsValuesOverTheDefaultCopy) {
  Write("kuv/settings/globalconfig.kuvsettings",
        Root(R"("languageMode": 3, "windowMode": 0, "enableDataUpload": false,
                "enableDialogCheck": false, "bgmVolume": 40, "extraScenePage": 2,
                "enablePad": true, "disableDialog": [{"key": 1, "value": true}])"));
  // Declared before config and so destroyed after it, which keeps g_defaultSettings valid for as
  // long as config lives.
  CDefaultSettings settings("missing.xml");
  settings.systemDesign.defaultLanguage = 2;
  g_defaultSettings = &settings;
  CGlobalConfig config;
  config.windowMode = 1;
  config.voiceVolume = 10;  // not in the default copy: back to the built-in default
  config.disableDialog[5] = true;
  config.padButtonMap = {1, 2, 3, 4};
  config.presentScale = 2.0f;
  // The results have several sources: bgmVolume 40 comes from the default copy, voiceVolume 100 is
  // built in, and languageMode 2 comes from the default settings against the copy's 3. windowMode,
  // the two switched-on flags, enablePad, extraScenePage and the emptied dialog list all end up
  // different from the copy.
  config.ResetToDefaults();
  EXPECT_EQ(config.windowMode, 1);
  EXPECT_EQ(config.bgmVolume, 40);
  EXPECT_EQ(config.voiceVolume, 100);
  EXPECT_TRUE(config.enableDataUpload);
  EXPECT_TRUE(config.enableDialogCheck);
  EXPECT_FALSE(config.enablePad);
  EXPECT_EQ(config.extraScenePage, 0);
  EXPECT_TRUE(config.disableDialog.empty());
  EXPECT_EQ(config.languageMode, 2);
  EXPECT_EQ(config.pendingLanguageMode, 2);
  // The button map and presentScale are not among the file's keys, so the default copy has no say
  // in them.
  EXPECT_EQ(config.padButtonMap, (std::array<int32_t, 4>{16, 32, 64, 128}));
  EXPECT_EQ(config.presentScale, 1.0f);
}

TEST_F(UserOptionsFiles, LanguageChangeTakesEffectAtTheNextStart) {
  {
    CGlobalConfig config;
    config.pendingLanguageMode = 1;
    ASSERT_TRUE(config.SaveFile(config.UserFilePath()));
    UserOptions early;
    ASSERT_TRUE(Parse(Contents("user/globalconfig.kuvsettings"), early));
    // A save during the run still writes the language in use, 0; the pending 1 reaches the file
    // when the block ends.
    EXPECT_EQ(early.languageMode, 0);
  }
  CGlobalConfig next;
  EXPECT_EQ(next.languageMode, 1);
}

TEST_F(UserOptionsFiles, FailedSaveIsReportedAndKeepsTheOldFile) {
  CGlobalConfig config;
  g_pendingLogText.clear();
  EXPECT_FALSE(config.SaveFile((dir_ / "no_such_folder" / "globalconfig.kuvsettings").string()));
  EXPECT_NE(g_pendingLogText.find("Error:"), std::string::npos);

  // A folder standing where the file should go cannot be replaced.
  std::filesystem::create_directories(dir_ / "user" / "blocked" / "globalconfig.kuvsettings");
  EXPECT_FALSE(config.SaveFile(g_userDataFolder + "blocked/globalconfig.kuvsettings"));
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "user/blocked/globalconfig.kuvsettings"));
}

TEST_F(UserOptionsFiles, LoadUserConfigWithNeitherFileWritesNothing) {
  // With the folder in place, a default copy could be written, so its absence afterwards means
  // that none was attempted.
  std::filesystem::create_directories(dir_ / "kuv" / "settings");
  CGlobalConfig config;
  EXPECT_TRUE(config.LoadUserConfig());
  EXPECT_EQ(static_cast<const UserOptions&>(config), UserOptions());
  EXPECT_TRUE(Snapshot().empty());
}

TEST_F(UserOptionsFiles, NetworkIdIsANewVersion4UuidEveryRun) {
  CGlobalConfig first;
  CGlobalConfig second;
  EXPECT_TRUE(IsVersion4Uuid(first.GetNetworkIdText())) << first.GetNetworkIdText();
  EXPECT_TRUE(IsVersion4Uuid(second.GetNetworkIdText())) << second.GetNetworkIdText();
  EXPECT_NE(first.GetNetworkIdText(), second.GetNetworkIdText());
}

TEST_F(UserOptionsFiles, ApplyWindowModeStoresTheModeReached) {
  CGlobalConfig config;
  struct Case {
    int mode;
    int stored;
    int windowFlag;
  };
  // A request for mode 2 is stored as 1, the mode reached. The window flag is 1 for mode 0 and 0
  // otherwise, and this order makes the last two cases each switch it.
  const Case cases[] = {{2, 1, 0}, {0, 0, 1}, {1, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    config.windowMode = c.mode;
    EXPECT_TRUE(config.ApplyWindowMode());
    EXPECT_EQ(config.windowMode, c.stored);
    EXPECT_EQ(GetWindowModeFlag(), c.windowFlag);
  }
  // 7 is not a mode: the call still reports success and leaves the stored value as it is.
  config.windowMode = 7;
  EXPECT_TRUE(config.ApplyWindowMode());
  EXPECT_EQ(config.windowMode, 7);
  // The window mode is not part of config, so it is put back for the tests that run afterwards.
  ChangeWindowMode(true);
}

}  // namespace
