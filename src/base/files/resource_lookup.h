// Which file to load for a data name: update folders, the variant extension, the name itself and
// the cache folder, first existing wins.
#pragma once

#include <cstdint>
#include <string>

// The name to load for an image or any other data file; empty when nothing exists.
std::string GetImageCache(const std::string& name);
// The name to load for a sound. A name found nowhere is logged and its cache form is returned;
// an empty name gives the empty string.
std::string GetSoundCache(const std::string& name);
// The name to load for a sound that exists; empty, and nothing logged, when none does.
std::string FindSoundFile(const std::string& name);
// True when the name starts with the data folder (any case, either separator).
bool InDataFolder(const std::string& name);
// True when a data name leads out of the game folder: a relative name that climbs above it, or an
// absolute one outside the data folder or climbing out of it.
bool LeadsOutOfGameFolder(const std::string& name);
// Points lookups at the player's language option (0 Japanese, 1 English, 2 and 3 Chinese), read
// at each lookup; null, as before the options exist, keeps names as they are.
void SetResourceLanguage(const int32_t* languageMode);
// The name with "ja_jp" (any case) replaced by the active language's code.
std::string LocalizePath(const std::string& name);
