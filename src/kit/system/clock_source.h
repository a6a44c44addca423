// Inside the kit: where the kit clock reads its time, so a test clock can take its place.
#pragma once

#include <cstdint>

struct KitClockSource {
  int64_t (*nowMicroseconds)();
  void (*sleepMilliseconds)(int milliseconds);
};

// Points the kit clock at another source; null returns it to the steady clock. The source
// must outlive its use.
void SetKitClockSource(const KitClockSource* source);
