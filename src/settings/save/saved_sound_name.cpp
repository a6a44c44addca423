/*
 * Copies sound names into and out of fixed-size, zero-terminated char fields, cutting on UTF-8
 * boundaries.
 */
#include "settings/save/saved_sound_name.h"

#include <cstring>

#include "base/log.h"

std::string StoreSavedSoundName(char (&field)[kSavedSoundNameSize], const std::string& name) {
  constexpr size_t kRoom = kSavedSoundNameSize - 1;
  const size_t length = Utf8FittingLength(name, kRoom);
  if (length < name.size()) {
    LogWarning("sound name %s is longer than %zu bytes; %zu are kept", name.c_str(), kRoom, length);
  }
  // At most 255 bytes are copied over the zeroed field, so a terminator remains behind them.
  std::memset(field, 0, sizeof field);
  std::memcpy(field, name.data(), length);
  return name.substr(0, length);
}

std::string SavedSoundName(const char (&field)[kSavedSoundNameSize]) {
  return std::string(field, strnlen(field, sizeof field));
}
