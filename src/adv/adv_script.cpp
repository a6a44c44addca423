// The least the main object needs of the script host until the real one is built.
#include "adv/adv_script.h"

void CAdvScript::LoadSystemAndScript(std::string) {
  scriptsNotStopped = 0;
}
