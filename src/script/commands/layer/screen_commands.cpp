// The screen fade statements: timed fades to white, black or clear, and the level set at once.
// None of them waits; a script that waits for the fade follows it with a wait.
#include <cstdint>

#include "base/float_to_int.h"
#include "script/commands/command_dispatch_handlers.h"
#include "script/commands/position_list.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"

namespace {

constexpr int32_t kWhiteOutCode = 8326;
constexpr int32_t kWhiteInCode = 8327;
constexpr int32_t kWhiteCode = 8328;
constexpr int32_t kBlackCode = 8329;
constexpr int32_t kBlackOutCode = 8330;
constexpr int32_t kBlackInCode = 8331;

constexpr float kWhite = 1.0f;
constexpr float kClear = 0.0f;
constexpr float kBlack = -1.0f;

void FadeTo(float level, double frames) {
  if (g_scriptMain.fadeScreenTo) g_scriptMain.fadeScreenTo(level, TruncateToInt(frames));
}

void SetLevel(float level) {
  if (g_scriptMain.setScreenFade) g_scriptMain.setScreenFade(level);
}

}  // namespace

bool ExecuteScreenCommand(CScriptThread& thread) {
  const int32_t code = thread.token;
  if (code < kWhiteOutCode || code > kBlackInCode) return false;
  PositionList list;
  if (!ReadPositionList(thread, list)) return false;
  switch (code) {
    case kWhiteOutCode:
      FadeTo(kWhite, list.number[0]);
      break;
    case kWhiteInCode:
    case kBlackInCode:
      FadeTo(kClear, list.number[0]);
      break;
    case kBlackOutCode:
      FadeTo(kBlack, list.number[0]);
      break;
    case kWhiteCode:
      SetLevel(kWhite);
      break;
    case kBlackCode:
      SetLevel(kBlack);
      break;
  }
  return false;
}
