#include "script/commands/command_dispatch.h"

#include <array>
#include <cstddef>

#include "script/commands/command_dispatch_handlers.h"
#include "script/interpreter/script_thread.h"

namespace {

using Range = CommandCodeRange;

constexpr Range kNetworkNewsCodes[] = {{8363, 8365}};
// 546 is no statement's; 547 belongs to the choice wait.
constexpr Range kButtonCodes[] = {{537, 545}, {548, 549}};
// 520 is the choice wait; 547 is run exactly as SELECT.WAIT.
constexpr Range kSelectCodes[] = {{517, 517}, {519, 520}, {547, 547}};
constexpr Range kEffectCodes[] = {{8282, 8282}, {8321, 8322}};
// 8293 and 8295 are the movie waits.
constexpr Range kLayerCodes[] = {{8283, 8295}, {8320, 8320}};
constexpr Range kLayerFilterCodes[] = {{8303, 8306}};
// LAYER.COUNTER.SUB (8316) is registered but reaches no handler.
constexpr Range kLayerCounterCodes[] = {{8307, 8315}, {8318, 8319}};
constexpr Range kLayerMaskCodes[] = {{8296, 8302}};
constexpr Range kScreenCodes[] = {{8326, 8331}};
constexpr Range kSeCodes[] = {{8264, 8277}};
constexpr Range kVoiceCodes[] = {{8249, 8254}};
constexpr Range kBgmCodes[] = {{8255, 8263}};
// Waits: 514, 516 (dialogs), 8227 (bookmarks), 8229, 8231 (title, quit), 8371 (EXEC).
// SKIP.ON and SKIP.OFF (8232, 8233) are registered but reach no handler.
constexpr Range kSystemCodes[] = {{513, 516}, {535, 536}, {8220, 8231}, {8370, 8371}};
// Each wait statement's wait state is its code + 1.
constexpr Range kWaitCodes[] = {{4097, 4098}, {8235, 8248}};
constexpr Range kWindowCodes[] = {{8208, 8213}};
constexpr Range kFaceCodes[] = {{8323, 8325}};
constexpr Range kStaffRollCodes[] = {{8332, 8345}};
constexpr Range kSmartPhoneChatCodes[] = {{8214, 8219}};
// Waits: 522, 524, 534 and 8204.
constexpr Range kCardCodes[] = {{521, 534}, {8197, 8207}};
// SCENEREPLAY.DATA.CHILD.ADD (8352) is registered but reaches no handler.
constexpr Range kGalleryCodes[] = {{8346, 8351}, {8353, 8362}};
constexpr Range kWaterGunCodes[] = {{8366, 8368}};
// The 86 single-word codes the legacy handler runs and its five waits (4321, 4399, 4403, 4405,
// 4408).
constexpr Range kLegacyCodes[] = {
    {4099, 4100}, {4109, 4112}, {4117, 4125}, {4153, 4153}, {4157, 4157},
    {4237, 4238}, {4243, 4244}, {4246, 4248}, {4255, 4260}, {4284, 4284},
    {4292, 4292}, {4320, 4321}, {4347, 4348}, {4353, 4357}, {4368, 4371},
    {4398, 4408}, {4412, 4413}, {4419, 4421}, {4423, 4424}, {4429, 4433},
    {4436, 4437}, {4439, 4440}, {4445, 4457}, {4476, 4480}, {4482, 4482}};

constexpr CommandSlot kSlots[kCommandSlotCount] = {
    {"ExecuteNetworkNewsCommand", ExecuteNetworkNewsCommand, kNetworkNewsCodes},
    {"ExecuteButtonCommand", ExecuteButtonCommand, kButtonCodes},
    {"ExecuteSelectCommand", ExecuteSelectCommand, kSelectCodes},
    {"ExecuteEffectCommand", ExecuteEffectCommand, kEffectCodes},
    {"ExecuteLayerCommand", ExecuteLayerCommand, kLayerCodes},
    {"ExecuteLayerFilterCommand", ExecuteLayerFilterCommand, kLayerFilterCodes},
    {"ExecuteLayerCounterCommand", ExecuteLayerCounterCommand, kLayerCounterCodes},
    {"ExecuteLayerMaskCommand", ExecuteLayerMaskCommand, kLayerMaskCodes},
    {"ExecuteScreenCommand", ExecuteScreenCommand, kScreenCodes},
    {"ExecuteSeCommand", ExecuteSeCommand, kSeCodes},
    {"ExecuteVoiceCommand", ExecuteVoiceCommand, kVoiceCodes},
    {"ExecuteBgmCommand", ExecuteBgmCommand, kBgmCodes},
    {"ExecuteSystemCommand", ExecuteSystemCommand, kSystemCodes},
    {"ExecuteWaitCommand", ExecuteWaitCommand, kWaitCodes},
    {"ExecuteWindowCommand", ExecuteWindowCommand, kWindowCodes},
    {"ExecuteFaceCommand", ExecuteFaceCommand, kFaceCodes},
    {"ExecuteStaffRollCommand", ExecuteStaffRollCommand, kStaffRollCodes},
    {"ExecuteSmartPhoneChatCommand", ExecuteSmartPhoneChatCommand, kSmartPhoneChatCodes},
    {"ExecuteCardCommand", ExecuteCardCommand, kCardCodes},
    {"ExecuteGalleryCommand", ExecuteGalleryCommand, kGalleryCodes},
    {"ExecuteWaterGunCommand", ExecuteWaterGunCommand, kWaterGunCodes},
    {"ExecuteLegacyCommand", ExecuteLegacyCommand, kLegacyCodes},
};

// Every claimed code lies below this.
constexpr int32_t kClaimedCodeLimit = 8372;

// The slot order of every code, built at compile time; a code claimed twice fails the build.
constexpr auto kSlotOfCode = [] {
  std::array<uint8_t, kClaimedCodeLimit> slotOf{};
  for (std::size_t slot = 0; slot < std::size(kSlots); ++slot) {
    for (const Range& range : kSlots[slot].codes) {
      for (int32_t code = range.first; code <= range.last; ++code) {
        if (code < 0 || code >= kClaimedCodeLimit || slotOf[code] != 0) throw "code claimed twice";
        slotOf[code] = static_cast<uint8_t>(slot + 1);
      }
    }
  }
  return slotOf;
}();

// A handler rejects every code it does not claim without touching the thread, so calling only
// the claiming slot, and after a false return only a slot later in the order, gives the result
// of offering the token to every handler in turn.
template <typename SlotOf>
bool RunDispatchChain(std::span<const CommandSlot> slots, SlotOf slotOf, CScriptThread& thread,
                      int32_t code) {
  int32_t passed = 0;
  for (;;) {
    const int32_t slot = slotOf(code);
    if (slot <= passed) return false;
    if (slots[slot - 1].handler(thread)) return true;
    passed = slot;
    code = thread.token;
  }
}

}  // namespace

std::span<const CommandSlot> CommandSlots() {
  return kSlots;
}

int32_t CommandSlotOf(int32_t code) {
  if (code < 0 || code >= kClaimedCodeLimit) return 0;
  return kSlotOfCode[code];
}

std::span<const uint8_t> CommandSlotTable() {
  return kSlotOfCode;
}

bool DispatchCommand(CScriptThread& thread, int32_t code) {
  return RunDispatchChain(kSlots, CommandSlotOf, thread, code);
}

bool DispatchCommandThrough(std::span<const CommandSlot> slots, CScriptThread& thread,
                            int32_t code) {
  const auto slotOf = [slots](int32_t code) {
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
      for (const Range& range : slots[slot].codes) {
        if (code >= range.first && code <= range.last) return static_cast<int32_t>(slot + 1);
      }
    }
    return int32_t{0};
  };
  return RunDispatchChain(slots, slotOf, thread, code);
}
