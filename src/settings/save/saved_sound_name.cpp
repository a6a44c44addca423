#include "settings/save/saved_sound_name.h"

#include <cstring>

#include "base/log.h"

std::string StoreSavedSoundName(char (&field)[kSavedSoundNameSize], const std::string& name) {
  constexpr size_t kRoom = kSavedSoundNameSize - 1;
  size_t length = 0;
  while (length < name.size()) {
    const size_t next =
        length + static_cast<size_t>(Utf8SequenceLength(static_cast<unsigned char>(name[length])));
    if (next > kRoom) break;
    length = next;
  }
  if (length > name.size()) length = name.size();
  if (length < name.size()) {
    LogWarning("sound name %s is longer than %zu bytes; %zu are kept", name.c_str(), kRoom, length);
  }
  std::memset(field, 0, sizeof field);
  std::memcpy(field, name.data(), length);
  return name.substr(0, length);
}

std::string SavedSoundName(const char (&field)[kSavedSoundNameSize]) {
  return std::string(field, strnlen(field, sizeof field));
}
