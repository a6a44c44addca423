// Sound file names in the fixed name fields of the game-state block's sound records.
#pragma once

#include <cstddef>
#include <string>

inline constexpr size_t kSavedSoundNameSize = 256;

// Stores the name zero-terminated with the rest of the field zeroed. A name longer than 255
// bytes is cut after its last whole UTF-8 character that fits, and the cut is logged. Returns
// the name as stored.
std::string StoreSavedSoundName(char (&field)[kSavedSoundNameSize], const std::string& name);
// The stored name, read no further than the field's end.
std::string SavedSoundName(const char (&field)[kSavedSoundNameSize]);
