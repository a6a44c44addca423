/*
 * Stamps a start-up step with the process's age and logs it.
 */
#include "app/start_up_timing.h"

#include "base/log.h"
#include "kit/system.h"

void NoteStartUpStep(const char* step) {
  LogInfo("start-up: %s (%lld ms)", step, static_cast<long long>(KitProcessAgeMilliseconds()));
}
