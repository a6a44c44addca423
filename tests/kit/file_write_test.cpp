/*
 * Tests saving by replacement, where new bytes go to a temporary name beside the target and then
 * take the target's place. The first test plants something at that temporary name, saves, and
 * checks the target, the save folder and a file in a second folder. The second makes the save
 * impossible in several ways and expects a false result with the old file untouched.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "kit/file.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Whatever stands at the temporary name before a save: the save never writes through it, and
// the file outside the save folder it points to keeps its bytes (or stays absent).
TEST(KitWriteFileReplacing, NeverWritesThroughWhatHoldsTheTemporaryName) {
  struct Case {
    const char* name;
    bool outsideExists;
    // Runs after both folders are filled and before the save; temporary is the target's path with
    // .tmp added.
    std::function<void(const std::string& outside, const std::string& temporary)> plant;
  };
  const std::vector<Case> cases = {
      {"link to a file outside", true,
       [](const std::string& outside, const std::string& temporary) {
         fs::create_symlink(outside, temporary);
       }},
      {"link to a file not there yet", false,
       [](const std::string& outside, const std::string& temporary) {
         // Opening this dangling link for writing would create the outside file, hence the check
         // that it is still absent.
         fs::create_symlink(outside, temporary);
       }},
      {"second name of a file outside", true,
       [](const std::string& outside, const std::string& temporary) {
         // A hard link looks like any regular file, so a test for symbolic links alone would miss
         // it, and truncating it would empty the outside file.
         fs::create_hard_link(outside, temporary);
       }},
      {"stale temporary of an earlier save", false,
       [](const std::string&, const std::string& temporary) {
         std::ofstream(temporary, std::ios::binary) << "half a save";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh folders for each case, so nothing planted earlier is left over.
    TempFolder saves{"file_write_saves"};
    TempFolder elsewhere{"file_write_elsewhere"};
    const std::string outside = elsewhere / "precious.dat";
    if (c.outsideExists) elsewhere.Write("precious.dat", "keep me");
    const std::string file = saves.Write("options.dat", "old options");
    c.plant(outside, file + ".tmp");

    const bool written = KitWriteFileReplacing(file.c_str(), "new options", 11);
    EXPECT_TRUE(written);
    EXPECT_EQ(saves.Contents("options.dat"), written ? "new options" : "old options");
    // The target is the only entry left: the planted name is gone and no temporary remains.
    EXPECT_EQ(saves.Listing(), std::vector<std::string>{"options.dat"});
    if (c.outsideExists) {
      EXPECT_EQ(elsewhere.Contents("precious.dat"), "keep me");
    } else {
      EXPECT_FALSE(fs::exists(outside)) << "a file was made outside the save folder";
    }
  }
}

TEST(KitWriteFileReplacing, FailureLeavesTheOldFile) {
  TempFolder saves{"file_write_fail"};
  const std::string file = saves.Write("slot.dat", "old");
  // A folder at the temporary name cannot be cleared away.
  fs::create_directory(file + ".tmp");
  EXPECT_FALSE(KitWriteFileReplacing(file.c_str(), "new", 3));
  EXPECT_EQ(saves.Contents("slot.dat"), "old");
  EXPECT_TRUE(fs::is_directory(file + ".tmp"));
  // A missing parent folder is a failure too.
  EXPECT_FALSE(KitWriteFileReplacing((saves / "missing/slot.dat").c_str(), "new", 3));
  EXPECT_FALSE(KitWriteFileReplacing("", "new", 3));
}

}  // namespace
