// The phone and its item panel hold still while a system screen (save, load, configuration) is
// open.
#pragma once

#include "io/sound_host.h"

inline bool SystemScreenHoldsWidgets() {
  return g_soundHost.systemScreenOpen != nullptr && *g_soundHost.systemScreenOpen != 0;
}
