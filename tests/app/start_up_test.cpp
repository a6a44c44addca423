/*
 * Exercises the start-up code in the test's own process: folder naming, the single-instance lock,
 * ImGui font loading, glyph ranges, the failure exit and the window message hook. The code under
 * test reads and writes globals, environment variables and the working directory, so each test
 * that changes one of these must put it back for the tests after it. Folder tests point
 * XDG_DATA_HOME and TMPDIR at a private folder, call BuildFolders, then CreateUserFolders, and
 * examine the globals, the log and the disk. Font tests create an ImGui context, load fonts from a
 * prepared working directory and finish by drawing one frame.
 */
#include "app/start_up.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "base/files/folders.h"
#include "base/files/resource_lookup.h"
#include "io/imgui_backend.h"
#include "kit/os_services.h"
#include "kit/window.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "support/captured_log.h"
#include "support/scoped_env.h"

namespace {

// ImGui runs a frame of text with the fonts it was given; then its context goes.
void RunImGuiFrameAndEnd() {
  // No platform layer fills in the display size here, and NewFrame asserts on the negative
  // default.
  ImGui::GetIO().DisplaySize = ImVec2(320, 240);
  ImGui::NewFrame();
  ImGui::Text("kuv");
  ImGui::Render();
  // The backend lets go of its side while the context still exists; after DestroyContext there is
  // no current context to work on.
  ImGuiBackendRelease();
  ImGui::DestroyContext();
}

// Returns an empty folder under the temporary directory. The process id keeps test processes
// running side by side apart, and `what` keeps the tests of one process apart: a second call with
// the same `what` wipes the first folder. The caller removes it.
std::filesystem::path TestFolder(const char* what) {
  auto folder = std::filesystem::path(::testing::TempDir()) /
                ("kuv_start_" + std::to_string(::getpid()) + "_" + what);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

TEST(StartUp, SafeModeNeedsExactlyDashSafemode) {
  EXPECT_TRUE(IsSafeModeCommandLine("-safemode"));
  // The match is on the whole string: another case, a space at either end, an empty line and a
  // mere prefix are each refused.
  for (const char* line : {"-SafeMode", "-safemode ", " -safemode", "", "-safe"}) {
    EXPECT_FALSE(IsSafeModeCommandLine(line)) << line;
  }
}

TEST(StartUp, LanguageSuffixFollowsTheLanguageOnceTheOptionsExist) {
  EXPECT_EQ(AppendLanguageSuffix("/u/SaveData/"), "/u/SaveData/") << "no options yet";
  const auto folder = TestFolder("language");
  g_userDataFolder = folder.string() + "/";
  // The global takes the address of this local object, so it is set back to null below, before the
  // object goes out of scope.
  CDefaultSettings settings((folder / "absent.xml").string());
  g_defaultSettings = &settings;
  {
    auto options = std::make_unique<CGlobalConfig>();
    g_globalConfig = options.get();
    // Modes 1 to 3 add a folder. Mode 0 and mode 4, one past the last with a suffix, leave the
    // path as it was.
    const std::pair<int, const char*> cases[] = {{0, "/u/SaveData/"},
                                                 {1, "/u/SaveData/en_us/"},
                                                 {2, "/u/SaveData/zh_cn/"},
                                                 {3, "/u/SaveData/zh_tw/"},
                                                 {4, "/u/SaveData/"}};
    for (const auto& [language, expected] : cases) {
      options->languageMode = language;
      EXPECT_EQ(AppendLanguageSuffix("/u/SaveData/"), expected) << language;
    }
    // Cleared while `options` still owns the object; the unique_ptr deletes it at the closing
    // brace.
    g_globalConfig = nullptr;
  }
  g_defaultSettings = nullptr;
  g_userDataFolder.clear();
  std::filesystem::remove_all(folder);
}

TEST(StartUp, FoldersUseSlashesWithDoubledSeparatorsMadeSingle) {
  // Joining the two gives "/tmp/\kuv\sample\"; backslashes turn into slashes, the pair after "tmp"
  // shrinks to one, and "cache/" is added at the end.
  EXPECT_EQ(BuildCacheFolder("/tmp/", "\\kuv\\sample\\"), "/tmp/kuv/sample/cache/");
  EXPECT_EQ(BuildCacheFolder("/var/tmp//", "\\\\game\\"), "/var/tmp/game/cache/");
  {
    ScopedEnv data("XDG_DATA_HOME", "/home/p/.data");
    // XDG_DATA_HOME has no slash at its end here, yet the result has exactly one between ".data"
    // and "kuv".
    EXPECT_EQ(BuildUserDataFolder("\\kuv\\sample\\"), "/home/p/.data/kuv/sample/");
  }
}

TEST(StartUp, ASaveFolderThatClimbsOutOrNamesNoFolderIsReplacedByTheGamesName) {
  struct Case {
    const char* saveFolder;
    std::string title;
    std::string expected;
  };
  const std::string longTitle(100, 'a');
  std::string kana;
  // Each of these characters takes 3 bytes in UTF-8, so the title is 90 bytes long. A cut at 64
  // bytes would fall inside the 22nd character, so the name stops after 21 of them, at 63 bytes.
  for (int i = 0; i < 30; ++i) kana += "あ";
  // What counts is the depth along the way, not just where the path ends. "\a\..\b\" goes 1, 0, 1
  // and is kept as written; "/kuv/../../x/" goes 1, 0, -1 and is replaced although it ends in a
  // named folder. Paths made only of separators or dots name no folder. In the replacing title,
  // slash, backslash and newline each become "_", and a title that is empty or ".." gives way to
  // "kuv".
  const Case cases[] = {
      {"\\kuv\\sample\\", "kuv sample", "\\kuv\\sample\\"},
      {"\\a\\..\\b\\", "kuv sample", "\\a\\..\\b\\"},
      {"", "kuv sample", "\\kuv sample\\"},
      {"\\", "kuv sample", "\\kuv sample\\"},
      {"/./\\.\\", "kuv sample", "\\kuv sample\\"},
      {"\\...\\", "kuv sample", "\\kuv sample\\"},
      {"\\..\\..\\..\\tmp\\x\\", "kuv sample", "\\kuv sample\\"},
      {"/kuv/../../x/", "kuv sample", "\\kuv sample\\"},
      {"..", "kuv sample", "\\kuv sample\\"},
      {"\\..\\", "../evil\\x\n", "\\.._evil_x_\\"},
      {"\\..\\", "..", "\\kuv\\"},
      {"\\..\\", "", "\\kuv\\"},
      {"\\..\\", longTitle, "\\" + longTitle.substr(0, 64) + "\\"},
      {"\\..\\", kana, "\\" + kana.substr(0, 63) + "\\"},  // never half a character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saveFolder);
    CapturedLog log;
    EXPECT_EQ(SaveFolderWithin(c.saveFolder, c.title), c.expected);
    // One of the two messages must be logged exactly when the folder was replaced, so a kept
    // folder must log neither.
    EXPECT_EQ(
        log.Has("leads out of the user's data folder") || log.Has("names no folder of its own"),
        c.expected != c.saveFolder);
  }
}

// The start-up folders of a test: the user's data folder, the temporary folder and a game folder
// with a data file missing, each under one root; the globals are cleared afterwards.
class StartUpFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root / "data");
    std::filesystem::create_directories(root / "tmp");
    std::filesystem::create_directories(root / "game");
    std::filesystem::current_path(root / "game");
    settings.title = "kuv sample";
    settings.saveFolder = "\\kuv\\sample\\";
  }
  // The working directory moves back first, since it lies inside the tree about to be removed.
  // Owner rights on "tmp" are restored so that remove_all can empty it, and the error codes keep a
  // failed clean-up from throwing.
  void TearDown() override {
    std::filesystem::current_path(cwd);
    g_dataFolder.clear();
    g_updateFolder.clear();
    g_userDataFolder.clear();
    g_saveDataFolder.clear();
    g_cacheFolder.clear();
    std::error_code ignored;
    std::filesystem::permissions(root / "tmp", std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(root, ignored);
  }

  // Permission bits of the entry itself: lstat does not follow a link. If the call fails, the
  // zeroed struct gives 0, which matches no expected mode.
  static unsigned Mode(const std::filesystem::path& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info.st_mode & 0777;
  }

  // Members are initialised in the order they are declared: `cwd` is taken before SetUp changes
  // directory, and `root` must exist before the two variables and the settings path that are built
  // from it.
  const std::filesystem::path cwd = std::filesystem::current_path();
  const std::filesystem::path root =
      TestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
  ScopedEnv data{"XDG_DATA_HOME", (root / "data").c_str()};
  ScopedEnv temp{"TMPDIR", (root / "tmp").c_str()};
  CDefaultSettings settings{(root / "absent.xml").string()};
};

TEST_F(StartUpFolders, AHostileSaveFolderMakesNothingOutsideTheUsersFolders) {
  settings.saveFolder = "\\..\\escape\\";
  CapturedLog log;
  BuildFolders(settings);
  CreateUserFolders();
  EXPECT_TRUE(log.Has("leads out of the user's data folder")) << log.Text();
  // Joined as given, root/data or root/tmp followed by "\..\escape\" would lead to root/escape.
  EXPECT_FALSE(std::filesystem::exists(root / "escape"));
  EXPECT_EQ(g_userDataFolder, (root / "data" / "kuv sample").string() + "/");
  EXPECT_EQ(g_saveDataFolder, g_userDataFolder + "SaveData/");
  EXPECT_EQ(g_cacheFolder, (root / "tmp" / "kuv sample" / "cache").string() + "/");
  EXPECT_TRUE(std::filesystem::is_directory(g_saveDataFolder));
  // Every level the engine makes in the shared temporary folder is the user's alone.
  EXPECT_EQ(Mode(root / "tmp" / "kuv sample"), 0700u);
  EXPECT_EQ(Mode(root / "tmp" / "kuv sample" / "cache"), 0700u);
}

TEST_F(StartUpFolders, ACacheFolderThatIsNotTheUsersOwnIsNotUsed) {
  namespace fs = std::filesystem;
  const fs::path kuv = root / "tmp" / "kuv";
  struct Case {
    const char* name;
    // The table holds plain function pointers, so the lambdas cannot capture and are handed both
    // paths as arguments.
    void (*prepare)(const fs::path& kuv, const fs::path& root);
    const char* fault;  // null: the cache folder is used
  };
  const Case cases[] = {
      {"made by the engine", [](const fs::path&, const fs::path&) {}, nullptr},
      {"made before by the user, not open to others",
       [](const fs::path& k, const fs::path&) {
         fs::create_directories(k / "sample" / "cache");
         // 0755 lets others read but not write, which is enough for the folder to be accepted.
         chmod(k.c_str(), 0755);
       },
       nullptr},
      {"open to others",
       [](const fs::path& k, const fs::path&) {
         fs::create_directories(k);
         chmod(k.c_str(), 0777);
       },
       "others may write in it"},
      {"a level further down open to others",
       [](const fs::path& k, const fs::path&) {
         fs::create_directories(k / "sample");
         // The last digit, 3, gives others write and search rights. The fault sits one level below
         // "kuv", so checking the top level alone would miss it.
         chmod((k / "sample").c_str(), 0773);
       },
       "others may write in it"},
      {"a link to a folder elsewhere",
       [](const fs::path& k, const fs::path& r) {
         fs::create_directories(r / "elsewhere");
         // The link's target is an ordinary folder of the user's own; only a check of the link
         // itself can refuse it.
         fs::create_directory_symlink(r / "elsewhere", k);
       },
       "it is not a folder"},
      {"a file in its place", [](const fs::path& k, const fs::path&) { std::ofstream(k) << "x"; },
       "it is not a folder"},
      {"another user's",
       [](const fs::path& k, const fs::path&) {
         fs::create_directories(k / "sample" / "cache");
         // With write access closed to others, ownership is the one fault left to find.
         chmod(k.c_str(), 0755);
         (void)!chown(k.c_str(), 65534, 65534);
       },
       "another user owns it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    // Each case begins without a "kuv" entry. For the link case this removes the link and leaves
    // its target alone.
    fs::remove_all(kuv, ignored);
    c.prepare(kuv, root);
    if (std::string(c.name) == "another user's" && geteuid() != 0) continue;  // needs chown
    const fs::path planted = kuv / "sample" / "cache" / "data" / "pic.png";
    CapturedLog log;
    BuildFolders(settings);
    CreateUserFolders();
    if (c.fault == nullptr) {
      EXPECT_EQ(g_cacheFolder, (kuv / "sample" / "cache").string() + "/");
      // Only in the first case did the engine create the levels itself; the other accepted case
      // keeps the 0755 it was prepared with.
      if (&c == &cases[0]) {
        for (const fs::path& level : {kuv, kuv / "sample", kuv / "sample" / "cache"})
          EXPECT_EQ(Mode(level), 0700u) << level;
      }
      EXPECT_FALSE(log.Has("cache folder")) << log.Text();
    } else {
      EXPECT_TRUE(g_cacheFolder.empty());
      EXPECT_TRUE(log.Has("is not the user's own (" + std::string(c.fault) + ")")) << log.Text();
    }
    // What lies there is read only from a cache folder of the user's own.
    fs::create_directories(planted.parent_path(), ignored);
    std::ofstream(planted) << "planted";
    // The name is appended just as it was asked for, backslash included. With an empty cache
    // folder the result is empty too, not a bare relative name.
    EXPECT_EQ(GetImageCache("data\\pic.png"),
              c.fault == nullptr ? g_cacheFolder + "data\\pic.png" : "");
  }
}

TEST(StartUp, ASecondCopyShowsTheBoxAndEndsWithoutReadingAnything) {
  const auto folder = TestFolder("instance");
  // Set before the fork, so that the child and AppMain below work with the same data folder.
  ScopedEnv data("XDG_DATA_HOME", folder.c_str());
  // `ready` carries the child's answer to the parent; `release` tells the child when to stop
  // holding the lock.
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(release[1]);  // else the read below never sees the parent let go
    const char held = AcquireSingleInstanceLock() ? 'y' : 'n';
    (void)!write(ready[1], &held, 1);
    // Blocks until the parent closes its write end; the end of the file, not a byte, wakes the
    // child.
    char done;
    (void)!read(release[0], &done, 1);
    // _exit skips the exit handlers and buffered output that the child inherited from the test
    // program.
    _exit(0);
  }
  close(release[0]);
  char held = 0;
  // Waits until the child has tried for the lock; without this AppMain might get there first and
  // start as the only copy.
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  ASSERT_EQ(held, 'y');

  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(folder);  // no kuv.xml here: reading it would log an error
  ::testing::internal::CaptureStderr();
  const int result = AppMain("");
  const std::string shown = ::testing::internal::GetCapturedStderr();
  std::filesystem::current_path(cwd);

  EXPECT_EQ(result, 0);
  EXPECT_NE(shown.find("すでに起動しております。"), std::string::npos) << shown;
  EXPECT_EQ(g_defaultSettings, nullptr);
  EXPECT_TRUE(g_dataFolder.empty());

  // Must come before waitpid: the child is still blocked on this pipe, and waiting first would
  // never end.
  close(release[1]);
  int status = 0;
  waitpid(child, &status, 0);
  close(ready[0]);
  close(ready[1]);
  std::filesystem::remove_all(folder);
}

TEST(StartUp, AMissingImGuiFontIsReportedAndASystemFaceTakesItsPlaceWithTheIconFaces) {
  const auto folder = TestFolder("font");
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  ImGui::CreateContext();
  ::testing::internal::CaptureStderr();
  ImFont* font = LoadImGuiFonts(0);
  const std::string shown = ::testing::internal::GetCapturedStderr();
  std::filesystem::current_path(cwd);

  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(ImGui::GetIO().Fonts->IsBuilt());
  // The lookup without fallback returns null for a missing glyph, where the ordinary one would
  // return a substitute and hide the gap.
  EXPECT_NE(font->FindGlyphNoFallback(u'A'), nullptr);
  // The icon faces are merged into it, moved down as they are drawn beside the text.
  for (ImWchar icon : {ImWchar(0xE000), ImWchar(0xEB4C), ImWchar(0xF000), ImWchar(0xF2AD)})
    EXPECT_NE(font->FindGlyphNoFallback(icon), nullptr) << std::hex << icon;
  // Only the game's own font was missing.
  const size_t first = shown.find("font load error!");
  EXPECT_NE(first, std::string::npos) << shown;
  EXPECT_EQ(shown.find("font load error!", first + 1), std::string::npos) << shown;
  // ImGui runs a frame with it.
  RunImGuiFrameAndEnd();
  std::filesystem::remove_all(folder);
}

// Fonts begun ahead of the run's font step report a missing face there, not when begun.
TEST(StartUp, AnImGuiFontBegunEarlyReportsItsMissingFaceWhenTakenOver) {
  const auto folder = TestFolder("font_begun");
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  ImGui::CreateContext();
  // Remembered to show by its address that beginning a build does not swap the context's atlas.
  ImFontAtlas* own = ImGui::GetIO().Fonts;
  ::testing::internal::CaptureStderr();
  BeginImGuiFontBuild(0);
  const std::string atBegin = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(ImGuiFontBuildBegun());
  EXPECT_EQ(ImGui::GetIO().Fonts, own) << "ImGui's atlas is left alone while the other is made";
  ::testing::internal::CaptureStderr();
  ImFont* font = LoadImGuiFonts(0);
  const std::string atTakeOver = ::testing::internal::GetCapturedStderr();
  std::filesystem::current_path(cwd);

  EXPECT_EQ(atBegin.find("font load error!"), std::string::npos) << atBegin;
  EXPECT_NE(atTakeOver.find("font load error!"), std::string::npos) << atTakeOver;
  EXPECT_FALSE(ImGuiFontBuildBegun());
  ASSERT_NE(font, nullptr);
  // The returned font must belong to the atlas the context now uses, or ImGui would draw with a
  // font from another atlas.
  EXPECT_EQ(font->ContainerAtlas, ImGui::GetIO().Fonts);
  EXPECT_TRUE(ImGui::GetIO().Fonts->IsBuilt());
  EXPECT_NE(font->FindGlyphNoFallback(u'A'), nullptr);
  // Its texture is made with it: the first frame, which would otherwise make it, stays short.
  EXPECT_GE(imguiFontGraph, 0);
  EXPECT_EQ(ImGui::GetIO().Fonts->TexID, ImGuiTextureIdFromGraph(imguiFontGraph));
  RunImGuiFrameAndEnd();
  std::filesystem::remove_all(folder);
}

// The game's ImGui font file damaged in ways that crash or stop ImGui's font builder: each is
// refused with "font load error!", a system face takes its place and ImGui runs a frame.
TEST(StartUp, ADamagedImGuiFontIsRefusedBeforeImGuiReadsIt) {
  const std::string collection = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  std::string head(200000, '\0');
  {
    std::ifstream in(collection, std::ios::binary);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // Cuts the buffer to what was really read, in case the file is missing or shorter than 200000
    // bytes.
    head.resize(static_cast<size_t>(in.gcount()));
  }
  // Four bytes of a tag that TrueType files may begin with, then 1000 bytes of noise. The C++
  // standard fixes the output of mt19937, so a seed gives the same damage on every run.
  auto tagThenNoise = [](uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes = "true";
    for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(random());
    return bytes;
  };
  std::string whole;
  {
    std::ifstream in(collection, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Without the collection the undamaged case would be an empty file, and the test could not show
  // that a good font is accepted.
  ASSERT_FALSE(whole.empty()) << "no " << collection;
  const struct {
    const char* name;
    std::string bytes;
    bool refused;
  } cases[] = {
      {"the whole collection", whole, false},
      {"tag then noise 1", tagThenNoise(1), true},
      {"tag then noise 2", tagThenNoise(2), true},
      {"tag then zeros", std::string("\x00\x01\x00\x00", 4) + std::string(65536, '\0'), true},
      {"a cut collection", head, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto folder = TestFolder("damaged_font");
    std::filesystem::create_directories(folder / "kuv" / "fonts");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the loader opens it.
    std::ofstream(folder / "kuv" / "fonts" / "font.ja_jp.ttf", std::ios::binary) << c.bytes;
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    ImGui::CreateContext();
    ::testing::internal::CaptureStderr();
    ImFont* font = LoadImGuiFonts(0);
    const std::string shown = ::testing::internal::GetCapturedStderr();
    std::filesystem::current_path(cwd);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(ImGui::GetIO().Fonts->IsBuilt());
    // Works both ways: a damaged file must be reported, and the whole collection must load without
    // a report.
    EXPECT_EQ(shown.find("font load error!") != std::string::npos, c.refused) << shown;
    RunImGuiFrameAndEnd();
    std::filesystem::remove_all(folder);
  }
}

TEST(StartUp, JapaneseGlyphTableHoldsAsciiKanaJisAsShiftJisMapsItAndTheLastCodePoint) {
  const ImWchar* ranges = JapaneseEnglishGlyphRanges();
  int count = 0;
  // The table is a run of pairs, first and last code point, both inclusive, ended by a zero.
  for (const ImWchar* r = ranges; r[0]; r += 2) ++count;
  EXPECT_EQ(count, 4126);
  auto covers = [ranges](int c) {
    for (const ImWchar* r = ranges; r[0]; r += 2) {
      if (c >= r[0] && c <= r[1]) return true;
    }
    return false;
  };
  // ASCII, kana, kanji, the long vowel mark, the last code point; the backslash of 0x815F;
  // wave dash, double vertical line, minus, cent, pound and not sign as Shift_JIS has them.
  for (int c : {0x20, 0x7E, 0xFF61, 0xFF9F, 0x3042, 0x6F22, 0x30FC, 0xFFFF, 0x5C, 0x301C, 0x2016,
                0x2212, 0xA2, 0xA3, 0xAC}) {
    EXPECT_TRUE(covers(c)) << std::hex << c;
  }
  // These are the neighbours that must stay out: 0x7F is one past the last ASCII entry, and the
  // table holds 0x5C rather than 0xFF3C and 0x301C rather than 0xFF5E.
  for (int c : {0x10, 0x7F, 0xFF3C, 0xFF5E}) EXPECT_FALSE(covers(c)) << std::hex << c;
}

TEST(StartUp, ARunThatCannotReadKuvXmlSaysSoAndEndsWithAFailureStatus) {
  const auto folder = TestFolder("no_config");
  ScopedEnv data("XDG_DATA_HOME", folder.c_str());
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  // A writable array, because argv takes char* and a string literal is const; the list ends with a
  // null pointer as it does for main.
  char program[] = "kuv";
  char* argv[] = {program, nullptr};
  ::testing::internal::CaptureStderr();
  const int status = RunApplication(1, argv);
  const std::string shown = ::testing::internal::GetCapturedStderr();
  std::filesystem::current_path(cwd);
  EXPECT_EQ(status, 1);
  EXPECT_NE(shown.find("Error:"), std::string::npos) << shown;
  EXPECT_NE(shown.find("kuv.xml"), std::string::npos) << shown;
  // A run that fails must not leave the global pointing at settings that are gone.
  EXPECT_EQ(g_defaultSettings, nullptr);
  std::filesystem::remove_all(folder);
}

TEST(StartUp, TypedCharactersReachImGuiAndOtherMessagesAreLeftToTheKit) {
  ImGui::CreateContext();
  bool handled = false;
  EXPECT_EQ(MainWindowHook(KIT_WM_CHAR, u'あ', 0, &handled), 1);
  EXPECT_TRUE(handled);
  handled = false;
  // 0x10000 is one above the largest 16-bit value. It counts as handled, and the queue size of 1
  // checked below shows that it was not stored.
  MainWindowHook(KIT_WM_CHAR, 0x10000, 0, &handled);  // not a UTF-16 unit: taken, dropped
  EXPECT_TRUE(handled);
  handled = false;
  EXPECT_EQ(MainWindowHook(0x0112, 0xF100, 0, &handled), 0);
  EXPECT_FALSE(handled);
  // A reference into the context's own data, so it is read before DestroyContext.
  const ImVector<ImWchar>& queue = ImGui::GetIO().InputQueueCharacters;
  ASSERT_EQ(queue.Size, 1);
  EXPECT_EQ(queue[0], u'あ');
  ImGui::DestroyContext();
}

}  // namespace
