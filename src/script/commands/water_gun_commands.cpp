// The water-gun group: NUDEMODE.ON offers the alternative-image switch and sets its indicator,
// NUDEMODE.SET adds a pair of names the switch exchanges, WATERGUN.ON offers the water gun and
// puts it on screen. None of them waits.
#include <cstdint>
#include <memory>
#include <string>

#include "display/sprite.h"
#include "script/commands/command_dispatch_handlers.h"
#include "script/commands/item_list.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"
#include "settings/global_config.h"
#include "widgets/watergun/water_gun.h"

namespace {

constexpr int32_t kNudeModeOn = 8366;
constexpr int32_t kNudeModeSet = 8367;
constexpr int32_t kWaterGunOn = 8368;

void NudeModeOn(CScriptHost& host, const ItemList& arguments) {
  if (g_globalConfig) g_globalConfig->nudeModeAvailable = true;
  const std::string file = arguments.Text(0);
  if (file.empty()) return;
  host.nudeModeIndicatorFile = file;
  host.nudeModeIndicatorX = arguments.Integer(1);
  host.nudeModeIndicatorY = arguments.Integer(2);
  auto sprite = std::make_shared<CSprite>();
  sprite->Load(false, false, true, false, true, file);
  host.nudeModeIndicator = std::move(sprite);
}

}  // namespace

bool ExecuteWaterGunCommand(CScriptThread& thread) {
  const int32_t code = thread.token;
  if (code < kNudeModeOn || code > kWaterGunOn) return false;
  const ItemList arguments = ReadItemList(thread);
  switch (code) {
    case kNudeModeOn:
      NudeModeOn(thread.host, arguments);
      break;
    case kNudeModeSet:
      thread.host.nudeModePairs.emplace_back(arguments.Text(0), arguments.Text(1));
      break;
    default:
      CWaterGun::Offer();
      break;
  }
  return false;
}
