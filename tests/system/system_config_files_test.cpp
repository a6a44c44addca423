// The configuration screen's own settings file and the character entries of the voice settings
// file.
#include "system/config/system_config_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/files/folders.h"
#include "support/captured_log.h"
#include "support/temp_folder.h"

namespace {

// Writes small XML files to a temporary folder, reads them with the two reader functions and
// checks the filled structures, the return value and the log. Both readers return false and log
// when the file is absent, but they differ in what they leave behind: the settings keep their
// defaults, while the voice entries are cleared.
TEST(SystemConfigFiles, SettingsNameSoundsInTheScreensFolderAndHoldTheThumbnailSize) {
  const TempFolder folder("system_config_settings");
  struct Case {
    const char* text;
    int32_t width, height;
    const char* over;
  };
  // Missing sizes default to 240 x 135 and given ones are held to a range: 0 and -7 become 1,
  // 99999999 becomes 2048. A plain sound name gets the screen's folder in front, a leading slash
  // means the data folder instead, and an empty name stays empty.
  for (const Case& c :
       {Case{"<config><sound over=\"o.wav\" ok=\"\"/><thumbnail width=\"320\"/></config>", 320, 135,
             "kuv\\systemConfig\\o.wav"},
        Case{"<config><thumbnail width=\"0\" height=\"99999999\"/></config>", 1, 2048, ""},
        Case{"<config><sound over=\"/top.wav\"/><thumbnail height=\"-7\"/></config>", 240, 1,
             "data/top.wav"},
        Case{"<other/>", 240, 135, ""}}) {
    SCOPED_TRACE(c.text);
    const std::string path = folder.Write("config.xml", c.text);
    g_dataFolder = "data/";
    SystemConfigSettings settings;
    // Even a document with another root counts as read; it just leaves the defaults.
    EXPECT_TRUE(ReadSystemConfigSettings(path.c_str(), settings));
    EXPECT_EQ(settings.thumbnailWidth, c.width);
    EXPECT_EQ(settings.thumbnailHeight, c.height);
    EXPECT_EQ(settings.over, c.over);
    EXPECT_EQ(settings.ok, "");
    // The data folder is a global, so it is emptied again for whatever runs next.
    g_dataFolder.clear();
  }
  CapturedLog log;
  SystemConfigSettings settings;
  EXPECT_FALSE(ReadSystemConfigSettings((folder / "absent.xml").c_str(), settings));
  EXPECT_TRUE(log.Has("absent.xml 読み込みに失敗しました"));
  EXPECT_EQ(settings.thumbnailWidth, 240);
}

// A name in one language is enough to make an entry present. Entry 2 has a test file but no name,
// so it is not present, and its empty face file stays empty instead of becoming the bare folder
// prefix.
TEST(SystemConfigFiles, VoiceEntriesArePresentWithANameInEitherLanguage) {
  const TempFolder folder("system_config_voices");
  const std::string path =
      folder.Write("voice.xml",
                   "<voice><charactervoice>"
                   "<voice00><voice testfile=\"t0.ogg\"/><base file=\"f0.png\"/>"
                   "<jpn name=\"あおい\" desc=\"説明\"/><eng name=\"Aoi\" desc=\"Desc\"/></voice00>"
                   "<voice01><eng name=\"Ben\"/></voice01>"
                   "<voice02><voice testfile=\"only.ogg\"/><base file=\"\"/></voice02>"
                   "<voice29><jpn name=\"最後\"/></voice29>"
                   "</charactervoice></voice>");
  ConfigVoiceEntries entries;
  entries[5].present = true;  // what an earlier read left goes
  ASSERT_TRUE(ReadConfigVoiceEntries(path, "voice\\", entries));
  EXPECT_TRUE(entries[0].present);
  EXPECT_EQ(entries[0].testFile, "voice\\t0.ogg");
  EXPECT_EQ(entries[0].faceFile, "voice\\f0.png");
  EXPECT_EQ(entries[0].nameJpn, "あおい");
  EXPECT_EQ(entries[0].descEng, "Desc");
  EXPECT_TRUE(entries[1].present);
  EXPECT_TRUE(entries[1].testFile.empty());
  EXPECT_FALSE(entries[2].present);
  EXPECT_TRUE(entries[2].faceFile.empty());
  EXPECT_FALSE(entries[5].present);
  EXPECT_TRUE(entries[29].present);

  CapturedLog log;
  EXPECT_FALSE(ReadConfigVoiceEntries(folder / "absent.xml", "voice\\", entries));
  EXPECT_TRUE(log.Has("読み込みに失敗しました"));
  // Entries 0, 1 and 29 were present after the first read, so this shows that a failed read clears
  // them.
  for (const ConfigVoiceEntry& entry : entries) EXPECT_FALSE(entry.present);
}

}  // namespace
