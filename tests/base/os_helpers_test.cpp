/*
 * Runs the helpers that make folders and start programs against a real temporary folder, and
 * judges them by what appears on disk. The fixture gives each test its own folder and log capture,
 * so refusals can also be read from g_pendingLogText. The path length bound is tried from both
 * sides, and a started program is recognised by the file it leaves.
 */
#include "base/files/os_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/log.h"
#include "support/game_globals.h"
#include "support/temp_folder.h"
#include "support/wait_for_sign.h"

namespace {

namespace fs = std::filesystem;

class OsHelpers : public ::testing::Test {
 protected:
  TempFolder folder_{"os_helpers"};
  // Initialised from folder_, so it must stay declared below it.
  const fs::path& root = folder_.Path();
  LogCapture log_;
};

TEST_F(OsHelpers, CreateFoldersMakesEveryLevel) {
  const std::string path = root.string() + "\\x\\y\\";
  EXPECT_TRUE(CreateFolders(path.c_str()));
  EXPECT_TRUE(fs::is_directory(root / "x" / "y"));
  EXPECT_TRUE(CreateFolders(path.c_str()));  // existing folders are no error

  // No level ends right after a ":", so this path cannot be made.
  const std::string drive = root.string() + "/d:\\e";
  EXPECT_FALSE(CreateFolders(drive.c_str()));
  EXPECT_FALSE(fs::exists(root / "d:"));
  EXPECT_NE(g_pendingLogText.find("Error:"), std::string::npos);
}

TEST_F(OsHelpers, CreateFoldersRefusesPathsOf260Bytes) {
  std::string path = root.string() + "/";
  // Pads to exactly 260 bytes, whatever the length of the temporary folder's own path.
  path += std::string(260 - path.size(), 'a');
  EXPECT_FALSE(CreateFolders(path.c_str()));
  EXPECT_TRUE(fs::is_empty(root));
  EXPECT_NE(g_pendingLogText.find("Error:folder path too long"), std::string::npos);

  path.pop_back();  // 259 bytes are fine
  EXPECT_TRUE(CreateFolders(path.c_str()));
}

TEST_F(OsHelpers, RunProgramStartsInTheFolder) {
  const fs::path script = root / "run.sh";
  std::ofstream(script) << "#!/bin/sh\necho started > started.txt\n";
  fs::permissions(script, fs::perms::owner_all);

  EXPECT_TRUE(RunProgram(root.string().c_str(), "run.sh"));
  // The script is a separate process, so its file may appear only after RunProgram has returned.
  EXPECT_TRUE(WaitForSign([&] { return fs::exists(root / "started.txt"); }));

  EXPECT_FALSE(RunProgram(root.string().c_str(), "missing"));
  EXPECT_FALSE(RunProgram(root.string().c_str(), std::string(300, 'p').c_str()));
}

}  // namespace
