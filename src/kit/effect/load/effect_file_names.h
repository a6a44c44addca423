// Inside the kit: how a name stored in an effect becomes the path of a file beside the effect.
#pragma once

#include <string>

// Why a stored name may not be read, whatever resolver is installed; null when it may. Names are
// relative to the effect's folder: no root, no drive, and no 0 that would end the name early.
const char* EffectNameRefused(const std::string& name);

// The effect's folder joined with a stored name ('\\' separators), its "." and ".." steps taken
// within the folder's own path ("fx\" + "..\Texture\a.png" is "Texture\a.png"); false when they
// climb above the start of that path or step back over a ".." the folder holds. `climbs` says
// whether any ".." was taken.
bool JoinEffectName(const std::string& folder, const std::string& name, std::string* joined,
                    bool* climbs);

// The folder of an effect's name with its final separator; empty for a bare file name.
std::string EffectFolderOf(const std::string& effectName);
