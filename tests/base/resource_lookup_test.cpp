/*
 * Checks which file on disk the engine gets when it asks for an image or sound by name. Each test
 * lays out a small game folder, asks through GetImageCache, GetSoundCache or FindSoundFile, and
 * compares the name that comes back, and often the log text as well. The first tests cover the
 * order of candidates, the language code and missing files; the later ones check that names and
 * links leading out of the game folder are refused. The lookup depends on global folders and a
 * language pointer, which the fixture sets and clears around each test.
 */
#include "base/files/resource_lookup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/files/file_access.h"
#include "base/files/folders.h"
#include "base/log.h"
#include "support/game_globals.h"
#include "support/open_watch.h"
#include "support/temp_folder.h"

namespace {

// A game folder in a temporary place, made the current folder for the test.
class ResourceLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    g_cacheFolder = "cache\\";
    // Without a language pointer, names keep the language code they were asked with.
    SetResourceLanguage(nullptr);
  }
  // The language test hands over the address of a local variable, which is gone by now. Clearing
  // the pointer keeps a later lookup from reading it.
  void TearDown() override {
    g_cacheFolder.clear();
    SetResourceLanguage(nullptr);
  }
  // Makes the files (engine-style names) and nothing else in the game folder.
  void MakeOnly(const std::vector<std::string>& files) {
    // Files left from the case before could win the lookup, so the folder is emptied first.
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
      std::filesystem::remove_all(entry.path());
    }
    for (std::string file : files) {
      // On this platform a backslash is an ordinary character of a file name, so without this step
      // one oddly named file would appear instead of folders.
      for (char& c : file) {
        if (c == '\\') c = '/';
      }
      // Each file holds its own name as its content.
      folder_.Write(file, file);
    }
  }

  TempFolder folder_{"resource_lookup", true};
  DataFolders data_{"kuv"};
  LogCapture log_;
};

TEST_F(ResourceLookup, TakesTheFirstExistingCandidateInOrder) {
  enum Kind { kImage, kSound };
  struct Case {
    const char* name;
    Kind kind;
    std::vector<std::string> files;
    const char* asked;
    const char* expected;
  };
  // The place counts before the file type: update\se\a.opus wins over kuv\se\a.ogg, although ogg
  // comes before opus within one folder. For images jpg comes before png, even when the name asked
  // for ends in png. Expected names are in lower case however the file is spelled on disk.
  const Case cases[] = {
      {"update beside the data folder wins",
       kImage,
       {"update\\bg\\a.png", "kuv\\update\\bg\\a.png", "kuv\\bg\\a.png"},
       "kuv\\bg\\a.png",
       "update\\bg\\a.png"},
      {"data folder's own update wins over the base",
       kImage,
       {"kuv\\update\\bg\\a.png", "kuv\\bg\\a.png"},
       "kuv\\bg\\a.png",
       "kuv\\update\\bg\\a.png"},
      {"update variant wins over the base",
       kImage,
       {"update\\bg\\a.jpg", "kuv\\bg\\a.png"},
       "kuv\\bg\\a.png",
       "update\\bg\\a.jpg"},
      {"image: base jpg before base png",
       kImage,
       {"kuv\\bg\\a.jpg", "kuv\\bg\\a.png"},
       "kuv\\bg\\a.png",
       "kuv\\bg\\a.jpg"},
      {"image: base png alone", kImage, {"kuv\\bg\\a.png"}, "kuv\\bg\\a.png", "kuv\\bg\\a.png"},
      {"sound: base ogg before base opus",
       kSound,
       {"kuv\\se\\a.ogg", "kuv\\se\\a.opus"},
       "kuv\\se\\a.ogg",
       "kuv\\se\\a.ogg"},
      {"sound: opus alone", kSound, {"kuv\\se\\a.opus"}, "kuv\\se\\a.ogg", "kuv\\se\\a.opus"},
      {"sound: update opus before base ogg",
       kSound,
       {"update\\se\\a.opus", "kuv\\se\\a.ogg"},
       "kuv\\se\\a.ogg",
       "update\\se\\a.opus"},
      {"cache folder",
       kImage,
       {"cache\\kuv\\bg\\a.png"},
       "kuv\\bg\\a.png",
       "cache\\kuv\\bg\\a.png"},
      {"cache folder variant",
       kImage,
       {"cache\\kuv\\bg\\a.jpg"},
       "kuv\\bg\\a.png",
       "cache\\kuv\\bg\\a.jpg"},
      {"a name in capitals is looked up in lower case",
       kImage,
       {"kuv\\bg\\a.png"},
       "KUV\\BG\\A.PNG",
       "kuv\\bg\\a.png"},
      {"capitals still prefer the variant",
       kImage,
       {"kuv\\bg\\a.jpg", "kuv\\bg\\a.png"},
       "KUV\\BG\\A.PNG",
       "kuv\\bg\\a.jpg"},
      {"names on disk in any case", kImage, {"Kuv\\BG\\A.Png"}, "kuv\\bg\\a.png", "kuv\\bg\\a.png"},
      {"a name outside the data folder",
       kImage,
       {"update\\x.png", "other\\x.png"},
       "other\\x.png",
       "other\\x.png"},
      {"nothing found", kImage, {"kuv\\bg\\b.png"}, "kuv\\bg\\a.png", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeOnly(c.files);
    std::string found = c.kind == kImage ? GetImageCache(c.asked) : GetSoundCache(c.asked);
    EXPECT_EQ(found, c.expected);
  }
}

TEST_F(ResourceLookup, ReplacesOnlyTheLeadingDataFolder) {
  g_dataFolder = "data\\";
  g_updateFolder = "data\\update\\";
  // Replacing "data\" everywhere would ask for update\userupdate\x.png and miss the update.
  MakeOnly({"update\\userdata\\x.png", "data\\userdata\\x.png"});
  EXPECT_EQ(GetImageCache("data\\userdata\\x.png"), "update\\userdata\\x.png");
  MakeOnly({"update\\x.png", "mods\\data\\x.png"});
  EXPECT_EQ(GetImageCache("mods\\data\\x.png"), "mods\\data\\x.png");
  // There is no y.ogg: a missing sound outside the data folder comes back as asked, without the
  // cache folder in front.
  EXPECT_EQ(GetSoundCache("mods\\data\\y.ogg"), "mods\\data\\y.ogg");
}

TEST_F(ResourceLookup, LanguageCodeIsReplacedOnceTheOptionsExist) {
  MakeOnly({"kuv\\ja_jp\\title.png", "kuv\\zh_cn\\title.png"});
  // The zh_cn file exists too, but no language has been set yet.
  EXPECT_EQ(GetImageCache("kuv\\ja_jp\\title.png"), "kuv\\ja_jp\\title.png");
  int32_t language = 2;
  SetResourceLanguage(&language);
  // The code is recognised in capitals as well.
  EXPECT_EQ(GetImageCache("kuv\\JA_JP\\title.png"), "kuv\\zh_cn\\title.png");

  struct Case {
    int language;
    const char* expected;
  };
  // Both places in the name are replaced, the folder and the file name. Language 0 and the unknown
  // 7 return the text untouched, capitals included.
  const Case cases[] = {{0, "Kuv\\Ja_Jp\\a_ja_jp.png"},
                        {1, "Kuv\\en_us\\a_en_us.png"},
                        {2, "Kuv\\zh_cn\\a_zh_cn.png"},
                        {3, "Kuv\\zh_tw\\a_zh_tw.png"},
                        {7, "Kuv\\Ja_Jp\\a_ja_jp.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // The lookup reads the language through the pointer set above, so a changed value takes effect
    // without another SetResourceLanguage call.
    language = c.language;
    EXPECT_EQ(LocalizePath("Kuv\\Ja_Jp\\a_ja_jp.png"), c.expected);
  }
  EXPECT_EQ(LocalizePath(""), "");
}

TEST_F(ResourceLookup, MissingSoundIsLoggedOnceAndGivesTheCacheForm) {
  MakeOnly({});
  // The caller still gets a usable name: lower case, with the cache folder in front. The log line
  // keeps the spelling that was asked for.
  EXPECT_EQ(GetSoundCache("KUV\\SE\\Gone.ogg"), "cache\\kuv\\se\\gone.ogg");
  EXPECT_EQ(g_pendingLogText, "Error:GetSoundCache:[KUV\\SE\\Gone.ogg]が見つかりません\n");

  g_pendingLogText.clear();
  // An empty sound name and a missing image both give an empty result and add nothing to the log.
  EXPECT_EQ(GetSoundCache(""), "");
  EXPECT_EQ(GetImageCache("kuv\\bg\\gone.png"), "");
  EXPECT_EQ(g_pendingLogText, "");
}

TEST_F(ResourceLookup, NamesThatClimbOutOfTheGameFolderAreNeverRead) {
  // The game folder's parent holds a file the names below would reach.
  folder_.Write("kuv/bg/a.png", "a");
  folder_.Write("kuv/se/a.ogg", "a");
  // This file lies beside the temporary folder rather than in it, so the test removes it by hand
  // at the end.
  const std::filesystem::path outside = folder_.Path().parent_path() / "outside.png";
  folder_.Write("../outside.png", "x");
  struct Case {
    const char* name;
    bool found;
  };
  // What counts is where the whole path ends up, not whether it contains "..": kuv\..\kuv\bg\a.png
  // comes back inside and is found, while kuv\..\..\outside.png ends one level above the game
  // folder.
  const Case cases[] = {
      {"kuv\\bg\\a.png", true},
      {"kuv\\bg\\..\\bg\\a.png", true},
      {"kuv\\..\\kuv\\bg\\a.png", true},
      {"..\\outside.png", false},
      {"kuv\\..\\..\\outside.png", false},
      {"kuv/../../outside.png", false},
      {".\\..\\outside.png", false},
  };
  for (const Case& c : cases) {
    g_pendingLogText.clear();
    EXPECT_EQ(!GetImageCache(c.name).empty(), c.found) << c.name;
    // The log line must appear for a refused name and be absent for a found one.
    EXPECT_EQ(g_pendingLogText.find("out of the game folder") != std::string::npos, !c.found)
        << c.name;
  }
  EXPECT_EQ(FindSoundFile("kuv\\..\\..\\outside.png"), "");
  // A refused sound gives an empty name, unlike a merely missing one in the data folder, which
  // gets its cache form.
  EXPECT_EQ(GetSoundCache("kuv\\..\\..\\se\\a.ogg"), "");
  std::filesystem::remove(outside);
}

// Regression: a name inside the game folder that is a link to a file elsewhere (/etc/passwd, the
// player's other files) was read as game data.
TEST_F(ResourceLookup, FilesThatLinksTakeOutOfTheGameFolderAreNeverRead) {
  namespace fs = std::filesystem;
  const fs::path game = folder_.Path();
  TempFolder outside{"resource_lookup_outside"};
  const std::string secret = outside.Write("secret.png", "secret");
  folder_.Write("kuv/bg/a.png", "a");
  folder_.Write("kuv/bg/b.png", "b");
  // Links as such are allowed: this one is absolute and the next relative, and both end inside the
  // game folder.
  fs::create_symlink(game / "kuv/bg/a.png", game / "kuv/bg/inside.png");
  fs::create_symlink("a.png", game / "kuv/bg/relative.png");
  fs::create_symlink(secret, game / "kuv/bg/out.png");
  // A relative link is followed from its own folder, so the three steps up lead from kuv/bg to the
  // parent of the game folder. This needs both temporary folders to share that parent.
  fs::create_symlink("../../../" + outside.Path().filename().string() + "/secret.png",
                     game / "kuv/bg/climbing.png");
  // Here the file itself is no link; the way out is a folder in the middle of its path.
  fs::create_directory_symlink(outside.Path(), game / "kuv/linked");
  fs::create_directories(game / "update/bg");
  fs::create_symlink(secret, game / "update/bg/b.png");
  struct Case {
    const char* name;
    const char* found;  // empty: refused, with a line logged
  };
  const Case cases[] = {
      {"kuv\\bg\\inside.png", "kuv\\bg\\inside.png"},
      {"kuv\\bg\\relative.png", "kuv\\bg\\relative.png"},
      {"kuv\\bg\\out.png", ""},
      {"kuv\\bg\\climbing.png", ""},
      {"kuv\\linked\\secret.png", ""},
      // An update that leads out is passed over for the game's own file.
      {"kuv\\bg\\b.png", "kuv\\bg\\b.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_pendingLogText.clear();
    EXPECT_EQ(GetImageCache(c.name), c.found);
    // b.png is both logged and found: the update's link is refused first, then the search goes on
    // to the base file.
    const bool refused = *c.found == 0 || std::string(c.name) == "kuv\\bg\\b.png";
    EXPECT_EQ(g_pendingLogText.find("a link leads out of the game folder") != std::string::npos,
              refused)
        << g_pendingLogText;
    CFile file;
    // Read returns true on failure, so it must fail for just the names the lookup refuses.
    EXPECT_EQ(file.Read(c.name), *c.found == 0);
  }
  EXPECT_EQ(FindSoundFile("kuv\\linked\\secret.png"), "");
  // The engine's own files outside the game folder are named from the root and still read.
  EXPECT_EQ(GetImageCache(secret), secret);
  // A face of the system's fonts linked in place of the game's own is read.
  const fs::path face = "/usr/share/fonts";
  // Machines without this folder skip the font check.
  if (fs::is_directory(face)) {
    fs::create_directories(game / "kuv/fonts");
    fs::create_directory_symlink(face, game / "kuv/fonts/system");
    for (const auto& entry : fs::recursive_directory_iterator(face)) {
      // Only a regular file will do, since a further link could lead somewhere else again.
      if (entry.is_symlink() || !entry.is_regular_file()) continue;
      const std::string name =
          "kuv\\fonts\\system\\" + entry.path().lexically_relative(face).generic_string();
      EXPECT_FALSE(GetImageCache(name).empty()) << name;
      // One font file is enough to show that the linked folder is accepted.
      break;
    }
  }
}

// Regression: a file that a link leads to outside the game folder was opened (for its size)
// before the link was looked at, and a pipe or a device was opened to learn that it is no file.
TEST_F(ResourceLookup, WhatLinksLeadOutToAndWhatIsNoFileAreNeverOpened) {
  namespace fs = std::filesystem;
  const fs::path game = folder_.Path();
  TempFolder outside{"resource_lookup_watched"};
  const std::string file = outside.Write("file.png", "x");
  const std::string pipe = outside / "pipe.png";
  // Opening a pipe for reading normally waits for a writer, so a lookup that opened this one could
  // hang.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  folder_.Write("kuv/bg/a.png", "a");
  const std::string pipeInside = folder_ / "kuv/bg/pipe.png";
  // This pipe lies inside the game folder, so it has to be turned down for not being a regular
  // file rather than for its place.
  ASSERT_EQ(mkfifo(pipeInside.c_str(), 0600), 0);
  fs::create_symlink(file, game / "kuv/bg/file.png");
  fs::create_symlink(pipe, game / "kuv/bg/pipe_link.png");
  fs::create_symlink("/dev/zero", game / "kuv/bg/zero.png");
  fs::create_directories(game / "update/bg");
  fs::create_symlink(file, game / "update/bg/a.png");
  // Set up after the files are written, so that making them does not count as opening them. The
  // game's own a.png is left out because it may be opened.
  OpenWatch watch({file, pipe, pipeInside});
  // If the watch were not running, a count of zero would prove nothing.
  ASSERT_TRUE(watch.Watching());
  struct Case {
    const char* name;
    const char* found;
  };
  const Case cases[] = {
      {"kuv\\bg\\file.png", ""},
      {"kuv\\bg\\pipe_link.png", ""},
      {"kuv\\bg\\zero.png", ""},
      {"kuv\\bg\\pipe.png", ""},
      // The update that leads out is passed over for the game's own file.
      {"kuv\\bg\\a.png", "kuv\\bg\\a.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetImageCache(c.name), c.found);
    EXPECT_EQ(FindSoundFile(c.name), c.found);
    // Checked within the loop, so that a failure is reported with the name that caused it.
    EXPECT_EQ(watch.Opens(), 0);
  }
}

}  // namespace
