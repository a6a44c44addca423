// The least the main object needs of the update check until the real one is built.
#include "app/main_object.h"

bool CMain::CheckForUpdate() {
  return true;
}
