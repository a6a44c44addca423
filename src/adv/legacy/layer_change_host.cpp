// A new picture for a layer slot from the single-word statement: an effect file is skipped
// while effects are turned low, as every layer load skips it.
#include <string>

#include "adv/adv_script.h"
#include "script/commands/legacy_arguments.h"

void CAdvScript::ChangeStoryLayer(int32_t n, const std::string& file) {
  ChangeStoryLayerImage(n, file, IsLayerFileEnabled(file));
}
