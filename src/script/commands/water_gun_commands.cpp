// The water-gun group: NUDEMODE.ON offers the alternative-image switch and sets its indicator,
// NUDEMODE.SET adds a pair of names the switch exchanges, WATERGUN.ON offers the water gun and
// puts it on screen. None of them waits.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/float_to_int.h"
#include "display/sprite.h"
#include "script/commands/command_dispatch_handlers.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"
#include "script/interpreter/script_token.h"
#include "settings/global_config.h"
#include "widgets/watergun/water_gun.h"

namespace {

constexpr int32_t kNudeModeOn = 8366;
constexpr int32_t kNudeModeSet = 8367;
constexpr int32_t kWaterGunOn = 8368;
// Arguments past these are read and dropped.
constexpr size_t kKeptArguments = 20;
constexpr char kScopeImage[] = "dlc\\dlc002\\scope.png";

struct Argument {
  bool text = false;
  std::string string;
  double number = 0.0;
};

// "(" and arguments separated by "," up to ")": each a string or an expression. The token
// after the last one (normally ")") stays current.
std::vector<Argument> ReadArguments(CScriptThread& thread) {
  std::vector<Argument> arguments;
  thread.NextToken();
  if (thread.token != '(') thread.Error("括弧がありません");
  thread.NextToken();
  if (thread.token == ')') return arguments;
  while (!thread.AtEnd() || thread.token != 0) {
    Argument argument;
    if (thread.token == kTokenString) {
      argument.text = true;
      argument.string = thread.tokenText;
      thread.NextToken();
    } else {
      argument.number = thread.EvalExpression();
    }
    if (arguments.size() < kKeptArguments) arguments.push_back(std::move(argument));
    if (thread.token != ',') break;
    thread.NextToken();
  }
  return arguments;
}

std::string TextAt(const std::vector<Argument>& arguments, size_t at) {
  return at < arguments.size() && arguments[at].text ? arguments[at].string : std::string();
}

int32_t IntegerAt(const std::vector<Argument>& arguments, size_t at) {
  return at < arguments.size() && !arguments[at].text ? TruncateToInt(arguments[at].number) : 0;
}

void NudeModeOn(CScriptHost& host, const std::vector<Argument>& arguments) {
  if (g_globalConfig) g_globalConfig->nudeModeAvailable = true;
  const std::string file = TextAt(arguments, 0);
  if (file.empty()) return;
  host.nudeModeIndicatorFile = file;
  host.nudeModeIndicatorX = IntegerAt(arguments, 1);
  host.nudeModeIndicatorY = IntegerAt(arguments, 2);
  auto sprite = std::make_shared<CSprite>();
  sprite->Load(false, false, true, false, true, file);
  host.nudeModeIndicator = std::move(sprite);
}

void WaterGunOn() {
  if (g_globalConfig) g_globalConfig->waterGunAvailable = true;
  // One gun at most: a second WATERGUN.ON would double every shot.
  if (CWaterGun::Current()) return;
  new CWaterGun(0.0f, 0.0f, kScopeImage);
}

}  // namespace

bool ExecuteWaterGunCommand(CScriptThread& thread) {
  const int32_t code = thread.token;
  if (code < kNudeModeOn || code > kWaterGunOn) return false;
  const std::vector<Argument> arguments = ReadArguments(thread);
  switch (code) {
    case kNudeModeOn:
      NudeModeOn(thread.host, arguments);
      break;
    case kNudeModeSet:
      thread.host.nudeModePairs.emplace_back(TextAt(arguments, 0), TextAt(arguments, 1));
      break;
    default:
      WaterGunOn();
      break;
  }
  return false;
}
