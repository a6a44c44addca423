// The game's folders. Start-up fills them; each is empty until then and ends with "\" after.
#pragma once

#include <string>

// The data folder named in kuv.xml.
extern std::string g_dataFolder;
// The data folder's own update folder: data folder + "update\".
extern std::string g_updateFolder;
// The update folder beside the data folder, relative to the game folder.
inline constexpr char g_updateFolderName[] = "update\\";
// The path with g_dataFolder in front, unless it already starts with it: a name resolved against
// the data folder once (a "/" name from a settings file) is not given the folder a second time.
std::string WithDataFolder(const std::string& path);
// The player's application-data folder (UTF-8).
extern std::string g_userDataFolder;
// The save folder with its language subfolder (UTF-8).
extern std::string g_saveDataFolder;
// The cache folder under the system's temporary folder.
extern std::string g_cacheFolder;
