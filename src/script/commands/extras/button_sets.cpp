/*
 * Builds the on-screen button sets of a script thread from the active button group in the game
 * data, and destroys them again. ShowButtonSets first clears the thread's old sets, then fills a
 * new set for each defined group and keeps it in thread.buttonSets, the list that DeleteButtonSets
 * empties. A set in which nothing can be pressed is taken out again, so the list can be empty
 * after the call.
 */
#include "script/commands/extras/button_sets.h"

#include <string>

#include "base/log.h"
#include "io/button_set.h"
#include "script/commands/extras/extras_host.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"
#include "settings/default_settings.h"
#include "settings/save/game_data.h"

namespace {

constexpr float kSetPriority = 3180.0f;
constexpr float kButtonPriority = 3181.0f;

// Null when the host offers no extras; the prompt, sound and automatic save are then skipped,
// while the sets are still built.
CExtrasHost* ExtrasHostOf(CScriptThread& thread) {
  return dynamic_cast<CExtrasHost*>(&thread.host);
}

// Uses find so that an unknown active group adds no entry to the map. The pointer refers into the
// game data, which keeps ownership.
const ScriptButtonGroup* ActiveGroup() {
  if (!g_gameData) return nullptr;
  SelectGroupInfo& info = g_gameData->scriptSaveData.selectGroupInfo;
  const auto found = info.group.find(info.activeGroup);
  return found == info.group.end() ? nullptr : &found->second;
}

void FillSet(CSpriteButtonCtrl& set, const ScriptButtonGroup& group) {
  if (group.verticalSlider.enable) {
    const ScriptSliderRecord& slider = group.verticalSlider;
    set.SetScrollBar(slider.base.x, slider.base.y, slider.bar.x, slider.bar.y, slider.base.filename,
                     slider.bar.filename, slider.barOver.filename);
  }
  if (group.clipArea.enable) {
    const ClipAreaRecord& area = group.clipArea;
    set.clip = true;
    set.clipLeft = area.x;
    set.clipTop = area.y;
    // The record holds a size but the set takes edges: x 100 with width 300 gives a right edge of
    // 400.
    set.clipRight = area.x + area.width;
    set.clipBottom = area.y + area.height;
  }
  for (const auto& [number, item] : group.item) {
    set.AddButton(item.id, item.base.filename, item.over.filename, static_cast<float>(item.base.x),
                  static_cast<float>(item.base.y), item.off == 0);
    if (item.mark.enable) set.SetButtonMark(item.id, item.mark.x, item.mark.y, item.mark.filename);
    if (item.fixed) {
      if (CButton* button = set.GetButton(item.id)) button->fixed = true;
    }
  }
  set.SetPriority(kSetPriority);
  for (CButton* button : set.buttons) {
    if (button) button->SetPriority(kButtonPriority);
  }
}

// A set without buttons also gives false.
bool HasPressableButton(const CSpriteButtonCtrl& set) {
  for (const CButton* button : set.buttons) {
    if (button && button->clickable) return true;
  }
  return false;
}

}  // namespace

void DeleteButtonSets(CScriptThread& thread) {
  for (CSpriteButtonCtrl* set : thread.buttonSets) set->Destroy();
  thread.buttonSets.clear();
}

void ShowButtonSets(CScriptThread& thread) {
  CExtrasHost* host = ExtrasHostOf(thread);
  if (host) host->HideMessagePrompt();
  thread.host.EndSceneSkip();
  DeleteButtonSets(thread);
  if (g_defaultSettings && host && !g_defaultSettings->buttonSounds.seOpen.empty()) {
    host->PlaySystemSound(g_defaultSettings->buttonSounds.seOpen);
  }
  // Without game data the count is 0, so the loop is passed over and the list stays empty.
  const size_t groups = g_gameData ? g_gameData->scriptSaveData.selectGroupInfo.group.size() : 0;
  if (groups == 0) LogError("BUTTON.GET: no button is defined; the result is -1");
  for (size_t i = 0; i < groups; ++i) {
    // Every set shows the active group: no statement picks another.
    const ScriptButtonGroup* group = ActiveGroup();
    if (!group) break;
    CSpriteButtonCtrl* set = new CSpriteButtonCtrl();
    if (!set) break;
    thread.buttonSets.push_back(set);
    if (g_defaultSettings) {
      const SoundEffectSettings& sounds = g_defaultSettings->buttonSounds;
      set->LoadOverSound(sounds.seOver);
      set->LoadClickSound(sounds.seClick);
      set->LoadCancelSound(sounds.seCancel);
    }
    set->resetResultEachFrame = true;
    set->closeOnSelect = false;
    const ScriptButtonGroup copy = *group;
    FillSet(*set, copy);
    // A set nothing can be pressed in would wait for ever: BUTTON.GET reads -1 at once instead.
    if (!HasPressableButton(*set)) {
      LogError("BUTTON.GET: the button group has no button that can be pressed; the result is -1");
      // The set is already in the thread's list, so it must leave it here, or DeleteButtonSets
      // would destroy it a second time. Stopping is enough, since later passes would fill from the
      // same group.
      set->Destroy();
      thread.buttonSets.pop_back();
      break;
    }
  }
  if (host) host->AutoSave();
}
