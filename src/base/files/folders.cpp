/*
 * Holds the shared folder strings and puts the data folder before paths that lack it.
 */
#include "base/files/folders.h"

std::string g_dataFolder;
std::string g_updateFolder;
std::string g_userDataFolder;
std::string g_saveDataFolder;
std::string g_cacheFolder;

std::string WithDataFolder(const std::string& path) {
  // While g_dataFolder is empty, every path matches and comes back unchanged.
  if (path.compare(0, g_dataFolder.size(), g_dataFolder) == 0) return path;
  return g_dataFolder + path;
}
