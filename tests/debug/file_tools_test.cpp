// The data tools: the gallery and scene lines, the used-file check and copy over a story's
// files (never writing outside the copy folder), and FILEPACK's archives read back.
#include "debug/tools/file_tools.h"

#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adv/state_fixture.h"
#include "base/archive/archive_key.h"
#include "base/archive/archive_reader.h"
#include "debug/debug_system.h"
#include "io/imgui_backend.h"
#include "support/captured_log.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Most tests here call the tool functions directly on real files in temporary folders, then
// compare the returned result, the reason text or log line, and what is left on disk. The
// UsedFileTools tests instead go through the debug windows: a host is made from a script, the
// window flags are set, and each stepped frame moves the check or the copy along. Both routes
// depend on the folder layout, since the copy folder sits beside the data folder inside one game
// folder and files are planted outside it. Layouts and links must therefore be in place before the
// call or the first frame.
TEST(GalleryAndSceneLines, GroupPicturesByStemAndNameEachScenesPicture) {
  // The part of the file name before "_" makes the group: ev01_a and ev01_b share the stem ev01
  // and become one entry, listed in input order with their folders kept.
  EXPECT_EQ(GalleryDataText({"event\\ev01_a.png", "event\\ev01_b.png", "event\\ev02.png"}),
            "gallery.data.add(\"ev01.png\",\n\t\"event\\ev01_a.png\",\"event\\ev01_b.png\")\n"
            "gallery.data.add(\".png\",\n\t\"event\\ev02.png\")\n");
  // A "-" stem, and a short name without either mark as a group of its own.
  EXPECT_EQ(GalleryDataText({"cg\\h-01.png", "cg\\h-02.png", "ab.png"}),
            "gallery.data.add(\"h.png\",\n\t\"cg\\h-01.png\",\"cg\\h-02.png\")\n"
            "gallery.data.add(\"ab.png\",\n\t\"ab.png\")\n");
  EXPECT_EQ(GalleryDataText({}), "");
  // Unlike the gallery lines, nothing is grouped here and the suffix stays. Only the folder is
  // dropped, so event\ev01_a.png becomes ev01_a.png.
  EXPECT_EQ(SceneDataText({{"Beach", "event\\ev01_a.png"}, {"Night", "ev09.png"}}),
            "\tAddSceneData\t\"Beach\",\t\"ev01_a.png\"\n"
            "\tAddSceneData\t\"Night\",\t\"ev09.png\"\n");
}

TEST(UsedFileCopy, CopiesInsideTheFolderOnlyAndKeepsWhatIsThere) {
  TempFolder folder("used_file_copy");
  folder.Write("game/data/bg/sky.png", "sky");
  folder.Write("game/data/voice/a.ogg", "voice");
  folder.Write("secret.txt", "secret");
  folder.Write("used/bg/kept.png", "old copy");
  folder.Write("game/data/bg/kept.png", "new data");
  const std::string data = folder / "game/data/";
  const std::string used = folder / "game/used/";
  fs::create_directories(folder.Path() / "game/used/bg");
  // The copy already in place differs from the data folder's file of the same name, so an
  // overwrite would show as "new data" in the last checks.
  fs::copy_file(folder.Path() / "used/bg/kept.png", folder.Path() / "game/used/bg/kept.png");

  struct Case {
    const char* name;
    UsedFileCopy result;
    const char* copied;  // where the copy lands under the copy folder, or null
  };
  // Both climbing names lead to a file that exists: from game/data/, two steps up reach
  // secret.txt, and bg/../../../ comes to the same place. A refusal thus can't be mistaken for a
  // missing file. The leading backslash of \voice\a.ogg is accepted and the name taken as relative
  // to the data folder, while a drive letter is refused.
  const Case cases[] = {
      {"bg\\sky.png", UsedFileCopy::kCopied, "bg/sky.png"},
      {"\\voice\\a.ogg", UsedFileCopy::kCopied, "voice/a.ogg"},
      {"bg\\kept.png", UsedFileCopy::kAlreadyThere, nullptr},
      {"..\\..\\secret.txt", UsedFileCopy::kRefused, nullptr},
      {"bg/../../../secret.txt", UsedFileCopy::kRefused, nullptr},
      {"C:\\secret.txt", UsedFileCopy::kRefused, nullptr},
      {"bg\\missing.png", UsedFileCopy::kFailed, nullptr},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(CopyUsedFile(data, used, c.name, &why), c.result) << c.name;
    // A reason is given exactly when the file is neither copied nor already there, so a caller can
    // show it for the refused and the failed alike.
    EXPECT_EQ(why.empty(),
              c.result == UsedFileCopy::kCopied || c.result == UsedFileCopy::kAlreadyThere)
        << c.name;
    if (c.copied) {
      EXPECT_EQ(folder.Contents("game/data/" + std::string(c.copied)),
                folder.Contents("game/used/" + std::string(c.copied)));
    }
  }
  EXPECT_EQ(folder.Contents("game/used/bg/kept.png"), "old copy");
  // Nothing reached past the copy folder, and a failed copy leaves no half file.
  EXPECT_EQ(folder.Listing("game"), (std::vector<std::string>{"data", "used"}));
  EXPECT_EQ(folder.Listing("game/used/bg"), (std::vector<std::string>{"kept.png", "sky.png"}));
}

TEST(UsedFileCopy, NeverReadsOrWritesThroughALinkThatLeadsOutOfTheGameFolder) {
  // Each case lays out game/ (the game folder, data folder game/data/, copy folder game/used/)
  // beside outside/, copies bg\sky.png, and tells where the copy may land.
  struct Case {
    const char* layout;
    // A plain function pointer is enough because the lambdas capture nothing. Each runs after
    // game/data/bg/sky.png and outside/kept.txt are written, so it may remove, rename or link to
    // them, but it has to create game/used itself if it needs it.
    void (*make)(const fs::path& root);
    UsedFileCopy result;
    const char* landsAt;  // below root, or null
  };
  const Case cases[] = {
      {"the copy folder a link to a folder outside",
       [](const fs::path& root) {
         fs::create_directory_symlink(root / "outside", root / "game/used");
       },
       UsedFileCopy::kLeadsOutside, nullptr},
      {"a folder below it a link outside",
       [](const fs::path& root) {
         fs::create_directories(root / "game/used");
         fs::create_directory_symlink(root / "outside", root / "game/used/bg");
       },
       UsedFileCopy::kLeadsOutside, nullptr},
      {"the copy folder a link to another folder of the game",
       [](const fs::path& root) {
         // A link alone is no ground for refusal; where it ends decides. This one stays inside
         // game/, so the copy goes through and lands in the link's target.
         fs::create_directories(root / "game/copies");
         fs::create_directory_symlink(root / "game/copies", root / "game/used");
       },
       UsedFileCopy::kCopied, "game/copies/bg/sky.png"},
      {"an earlier run's temporary a link to a file outside",
       [](const fs::path& root) {
         fs::create_directories(root / "game/used/bg");
         // The copy passes through a temporary name beside its target. If it were opened as it
         // stands, the link would carry "sky" into outside/kept.txt, so that file must still read
         // "kept" and the finished copy must be a plain file.
         fs::create_symlink(root / "outside/kept.txt", root / "game/used/bg/sky.png.kuvcopy");
       },
       UsedFileCopy::kCopied, "game/used/bg/sky.png"},
      {"the file a link to a file outside",
       [](const fs::path& root) {
         fs::remove(root / "game/data/bg/sky.png");
         fs::create_symlink(root / "outside/kept.txt", root / "game/data/bg/sky.png");
       },
       UsedFileCopy::kReadsOutside, nullptr},
      {"its folder a link to a folder outside",
       [](const fs::path& root) {
         fs::remove_all(root / "game/data/bg");
         // The outside folder holds no sky.png, yet the expected result is kReadsOutside and not
         // kFailed: the way out is reported ahead of the missing file. The same goes for the
         // linked data folder below.
         fs::create_directory_symlink(root / "outside", root / "game/data/bg");
       },
       UsedFileCopy::kReadsOutside, nullptr},
      {"the data folder a link to a folder outside",
       [](const fs::path& root) {
         fs::remove_all(root / "game/data");
         fs::create_directory_symlink(root / "outside", root / "game/data");
       },
       UsedFileCopy::kReadsOutside, nullptr},
      {"the file a link to another file of the game",
       [](const fs::path& root) {
         fs::rename(root / "game/data/bg/sky.png", root / "game/sky.png");
         // The link resolves to game/sky.png, still within the game folder, so its bytes are
         // copied. The symlink check further down makes sure the result is a file of its own and
         // not a second link.
         fs::create_symlink(root / "game/sky.png", root / "game/data/bg/sky.png");
       },
       UsedFileCopy::kCopied, "game/used/bg/sky.png"},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps one layout's links from reaching into the next.
    TempFolder folder("used_file_link");
    folder.Write("game/data/bg/sky.png", "sky");
    folder.Write("outside/kept.txt", "kept");
    c.make(folder.Path());
    std::string why;
    EXPECT_EQ(CopyUsedFile(folder / "game/data/", folder / "game/used/", "bg\\sky.png", &why),
              c.result)
        << c.layout;
    if (c.result == UsedFileCopy::kLeadsOutside || c.result == UsedFileCopy::kReadsOutside) {
      EXPECT_NE(why.find("outside the game folder"), std::string::npos) << c.layout << ": " << why;
    }
    if (c.landsAt) {
      EXPECT_EQ(folder.Contents(c.landsAt), "sky") << c.layout;
      EXPECT_FALSE(fs::is_symlink(folder.Path() / c.landsAt)) << c.layout;
    } else {
      // fs::exists follows links, so this also catches a copy that went through game/used into the
      // outside folder.
      EXPECT_FALSE(fs::exists(folder.Path() / "game/used/bg/sky.png")) << c.layout;
    }
    // Outside, nothing was written, made or followed.
    EXPECT_EQ(folder.Listing("outside"), std::vector<std::string>{"kept.txt"}) << c.layout;
    EXPECT_EQ(folder.Contents("outside/kept.txt"), "kept") << c.layout;
  }
}

TEST(FilePack, TheArchiveReadsBackWithTheGamesKeyAndAFailureKeepsTheOldOne) {
  TempFolder folder("file_pack", true);
  folder.Write("kuv/settings/a.xml", "<a/>");
  folder.Write("kuv/b.txt", std::string(20000, 'b'));
  ASSERT_TRUE(PackFolderToArchive("kuv", kGameArchiveKeyString));

  ArchiveReader reader;
  ASSERT_EQ(reader.OpenArchive((folder / "kuv.bin").c_str(), kGameArchiveKeyString), 0);
  // Entries are named relative to the packed folder, with backslashes, so "kuv" itself is not part
  // of the name.
  for (const char* name : {"settings\\a.xml", "b.txt"}) {
    ArchiveFileStream stream;
    ASSERT_EQ(stream.ArchiveStreamOpen(reader, name, false), 0) << name;
    std::string bytes(stream.Size(), '\0');
    EXPECT_EQ(stream.ArchiveStreamRead(bytes.data(), bytes.size()), bytes.size());
    EXPECT_EQ(bytes,
              folder.Contents(std::string("kuv/") + (name[0] == 's' ? "settings/a.xml" : "b.txt")));
  }
  reader.CloseArchive();

  const std::string before = folder.Contents("kuv.bin");
  // With its source folder renamed away the second pack must fail. The bytes taken just before
  // show that the failure neither removes nor truncates the earlier archive.
  fs::rename(folder.Path() / "kuv", folder.Path() / "moved");
  CapturedLog log;
  EXPECT_FALSE(PackFolderToArchive("kuv", kGameArchiveKeyString));
  EXPECT_TRUE(log.Has("FILEPACK: kuv could not be packed"));
  EXPECT_EQ(folder.Contents("kuv.bin"), before);
}

TEST(FilePack, NeitherPacksNorWritesWhatLiesOutsideTheGameFolder) {
  TempFolder outside("file_pack_outside");
  outside.Write("kuv/secret.txt", "secret");
  TempFolder folder("file_pack_links", true);
  folder.Write("kuv/a.txt", "a");
  folder.Write("shared.txt", "shared");
  // shared.txt lies outside kuv but inside the game folder, so this entry is packed with the bytes
  // of its target. The next link leaves the game folder and is left out, without failing the pack
  // as a whole.
  fs::create_symlink(folder.Path() / "shared.txt", folder.Path() / "kuv/inside.txt");
  fs::create_symlink(outside.Path() / "kuv/secret.txt", folder.Path() / "kuv/outside.txt");
  fs::create_directory_symlink(outside.Path() / "kuv", folder.Path() / "linked");

  CapturedLog log;
  ASSERT_TRUE(PackFolderToArchive("kuv", kGameArchiveKeyString));
  EXPECT_TRUE(log.Has("not packed (a link leads outside")) << log.Text();
  ArchiveReader reader;
  ASSERT_EQ(reader.OpenArchive((folder / "kuv.bin").c_str(), kGameArchiveKeyString), 0);
  struct Entry {
    const char* name;
    const char* bytes;  // null: not in the archive
  };
  for (const Entry& e :
       {Entry{"a.txt", "a"}, Entry{"inside.txt", "shared"}, Entry{"outside.txt", nullptr}}) {
    SCOPED_TRACE(e.name);
    ArchiveFileStream stream;
    // One comparison serves both kinds of entry: opening must succeed when bytes are expected and
    // fail when they are null.
    ASSERT_EQ(stream.ArchiveStreamOpen(reader, e.name, false) == 0, e.bytes != nullptr);
    if (!e.bytes) continue;
    std::string bytes(stream.Size(), '\0');
    EXPECT_EQ(stream.ArchiveStreamRead(bytes.data(), bytes.size()), bytes.size());
    EXPECT_EQ(bytes, e.bytes);
  }
  reader.CloseArchive();

  // A data folder named outside, or a link to one, is not packed and gets no archive.
  const std::string climbing = "../" + outside.Path().filename().string() + "/kuv";
  // The first name leaves by its ".." part, the second by a link whose own name looks harmless.
  // Both must be turned down before an archive appears beside the source or under the link's name.
  for (const std::string& name : {climbing, std::string("linked")}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(PackFolderToArchive(name, kGameArchiveKeyString));
    EXPECT_TRUE(log.Has("FILEPACK: " + name + " is outside the game folder")) << log.Text();
  }
  EXPECT_EQ(outside.Listing(), std::vector<std::string>{"kuv"});
  EXPECT_EQ(outside.Listing("kuv"), std::vector<std::string>{"secret.txt"});
  EXPECT_FALSE(fs::exists(folder.Path() / "linked.bin"));
}

// Five file references with four different names, since red.png comes twice. No line jumps to
// UNUSED, yet its files are expected in the list, so the references don't depend on which part of
// the story runs.
constexpr char kStory[] =
    "LABEL START\n"
    "LAYER.LOAD(0, \"bg\\red.png\", 0, 0)\n"
    "END\n"
    "LABEL UNUSED\n"
    "LAYER.LOAD(1, \"bg\\red.png\", 0, 0)\n"
    "LAYER.LOAD(1, \"..\\secret.png\", 0, 0)\n"
    "LAYER.LOAD(1, \"bg\\gone.png\", 0, 0)\n"
    "BGM.PLAY(\"music\\theme.ogg\")\n"
    "END\n";

// Sorted because directory_iterator gives no fixed order. Only the folder's direct entries are
// named, and a missing folder throws instead of giving an empty list.
std::vector<std::string> ListingOf(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Puts the state fixture's data folder inside a game folder and makes that the current folder, so
// that the copy folder "used" comes out beside data. The display size is set in the constructor
// because googletest runs that before SetUp.
class UsedFileTools : public StateFixture {
 protected:
  UsedFileTools() {
    width_ = 1280;
    height_ = 720;
  }
  void SetUp() override {
    StateFixture::SetUp();
    settings_->debugMode = true;
    ImGui::CreateContext();
    ImGuiBackendSetKeyMap();
    // Without a file name ImGui does not save its window layout, so no ini file turns up in the
    // test's folders or carries over between tests.
    ImGui::GetIO().IniFilename = nullptr;
    // The game folder holds its data folder, as a game's does.
    fs::create_directories(folder_ / "game");
    fs::rename(folder_ / "data", folder_ / "game/data");
    // File names are appended directly to this string, so it needs the closing slash.
    g_dataFolder = (folder_ / "game/data").string() + "/";
    previous_ = fs::current_path();
    fs::current_path(folder_ / "game");
  }
  void TearDown() override {
    // The old current folder comes back before the base class tears down, so the process no longer
    // stands inside the test's folder. The backend is released while the ImGui context still
    // exists.
    fs::current_path(previous_);
    ImGuiBackendRelease();
    ImGui::DestroyContext();
    StateFixture::TearDown();
  }
  fs::path previous_;
};

TEST_F(UsedFileTools, CheckAndCopyWalkTheStorysFilesOnceAndRefuseANameOutsideTheFolder) {
  // This is where ..\secret.png leads from the data folder. As the file exists, the check can say
  // ok, and the copy's refusal must come from the name alone.
  std::ofstream(folder_ / "game/secret.png") << "not for copying";
  MakeHost({{"a.txt", kStory}});
  CDebugSystem& debug = *g_debugSystem;
  ASSERT_EQ(host_->debugReferencedFiles.size(), 5u);  // "bg\red.png" twice
  debug.fileCheckInfoWindowOpen = true;
  debug.fileCopyWindowOpen = true;
  Frames(1);
  // Five checks a frame: all four names in the first, the end line in the next. The check only
  // looks, so a name outside the data folder may be found.
  const std::string data = g_dataFolder;
  EXPECT_EQ(debug.fileCheckInfoPanel.Text(),
            "[" + data + "bg\\red.png] ok.\n[" + data + "..\\secret.png] ok.\n[" + data +
                "bg\\gone.png] error!\n[" + data + "music\\theme.ogg] ok.\n");
  // Seven frames in all, more than the copy needs for four names and its end mark at one a frame.
  // The check's five lines must not grow in the spare ones.
  Frames(6);
  EXPECT_EQ(debug.fileCheckInfoPanel.LineCount(), 5u);
  EXPECT_EQ(debug.fileCheckInfoPanel.Line(4), "check finished.");

  // One copy a frame, then the end mark once.
  const std::string_view copies = debug.fileCopyPanel.Text();
  // The comparison stops before gone.png, so the failure's reason text is left out of it.
  EXPECT_EQ(copies.substr(0, copies.find("bg\\gone.png")),
            "copy... [bg\\red.png]\n"
            "copy refused... [..\\secret.png] (a \"..\" part leaves the folder)\n"
            "copy failed... [");
  EXPECT_NE(copies.find("copy... [music\\theme.ogg]\nfinished."), std::string_view::npos);
  EXPECT_EQ(copies.substr(copies.size() - 9), "finished.");
  EXPECT_TRUE(fs::exists(folder_ / "game/used/bg/red.png"));
  EXPECT_TRUE(fs::exists(folder_ / "game/used/music/theme.ogg"));
  // Neither the refused secret.png nor a partial gone.png may appear among the copies.
  EXPECT_EQ(ListingOf(folder_ / "game/used"), (std::vector<std::string>{"bg", "music"}));
  EXPECT_EQ(ListingOf(folder_ / "game/used/bg"), std::vector<std::string>{"red.png"});
}

TEST_F(UsedFileTools, ACopyFolderLinkedOutsideIsRefusedForEveryFileAndLoggedOnce) {
  fs::create_directories(folder_ / "elsewhere");
  fs::create_directory_symlink(folder_ / "elsewhere", folder_ / "game/used");
  MakeHost({{"a.txt", kStory}});
  CDebugSystem& debug = *g_debugSystem;
  CapturedLog log;
  debug.fileCopyWindowOpen = true;
  // Four names and the end mark take five frames, so seven let the copy run to its end even though
  // every file is refused.
  Frames(7);
  const std::string_view copies = debug.fileCopyPanel.Text();
  EXPECT_EQ(copies.substr(0, copies.find(" (")), "copy refused... [bg\\red.png]");
  EXPECT_NE(copies.find("copy refused... [music\\theme.ogg] (a link leads outside the game folder"),
            std::string_view::npos)
      << copies;
  EXPECT_EQ(copies.substr(copies.size() - 9), "finished.");
  const std::string& logged = log.Text();
  const size_t first =
      logged.find("FILE COPY: used\\bg\\red.png is not written: a link leads outside");
  EXPECT_NE(first, std::string::npos) << logged;
  // Searching from one past the first hit finds a second entry if there is one. The panel names
  // each refused file, but the log carries only the first.
  EXPECT_EQ(logged.find("FILE COPY:", first + 1), std::string::npos) << "logged once: " << logged;
  // Empty means that not even the bg subfolder was made through the link.
  EXPECT_TRUE(fs::is_empty(folder_ / "elsewhere"));
}

}  // namespace
