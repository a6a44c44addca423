// The glass effect the script switches on over the story, as the host keeps it.
#include "adv/adv_script.h"
#include "adv/effects/synesthesia_glass.h"
#include "base/task.h"

CAdvEffectSynesthesiaGlass* CAdvScript::OpenSynesthesiaGlass() {
  glassEffect = g_taskHeap ? new CAdvEffectSynesthesiaGlass() : nullptr;
  return glassEffect;
}

void CAdvScript::CloseSynesthesiaGlass() {
  delete glassEffect;
  glassEffect = nullptr;
}
