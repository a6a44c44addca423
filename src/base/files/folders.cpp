#include "base/files/folders.h"

std::string g_dataFolder;
std::string g_updateFolder;
std::string g_userDataFolder;
std::string g_saveDataFolder;
std::string g_cacheFolder;
