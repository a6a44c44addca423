/*
 * Keeps a table from serial numbers to object addresses, through which handles look up their
 * object.
 */
#include "card/card_live_handle.h"

#include <unordered_map>

namespace {

std::unordered_map<uint64_t, void*>& LiveObjects() {
  static std::unordered_map<uint64_t, void*> objects;
  return objects;
}

uint64_t g_lastLiveSerial = 0;

}  // namespace

uint64_t RegisterLiveObject(void* object) {
  // Serials count up and are not reused, so an old one cannot find a newer object.
  const uint64_t serial = ++g_lastLiveSerial;
  LiveObjects()[serial] = object;
  return serial;
}

void ForgetLiveObject(uint64_t serial) {
  LiveObjects().erase(serial);
}

void* FindLiveObject(uint64_t serial) {
  const auto it = LiveObjects().find(serial);
  return it == LiveObjects().end() ? nullptr : it->second;
}
