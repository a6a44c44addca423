#include "widgets/widget_host.h"

#include "display/particle/effect_host.h"
#include "io/sound_host.h"

CWidgetHost* g_widgetHost = nullptr;

bool SystemScreenHoldsWidgets() {
  // The main object points both hosts at its one flag; a test may fill only one of them.
  const uint8_t* flags[] = {g_effectHost.systemScreenOpen, g_soundHost.systemScreenOpen};
  for (const uint8_t* flag : flags) {
    if (flag && *flag) return true;
  }
  return false;
}
