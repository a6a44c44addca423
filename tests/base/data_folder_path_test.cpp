// Paths given the data folder once, whether or not a settings file's "/" name already has it.
#include <gtest/gtest.h>

#include "base/files/folders.h"
#include "support/game_globals.h"

TEST(DataFolderPath, PrefixesOnlyPathsWithoutTheFolder) {
  DataFolders folders("game\\data");
  struct Case {
    const char* path;
    const char* result;
  };
  const Case cases[] = {
      {"kuv\\gaiji\\a.png", "game\\data\\kuv\\gaiji\\a.png"},
      {"game\\data\\a.png", "game\\data\\a.png"},
      {"game\\dat.png", "game\\data\\game\\dat.png"},
      {"", "game\\data\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithDataFolder(c.path), c.result) << c.path;
}
