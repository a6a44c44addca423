// The host's side of the wait, window, face and staff-roll statements: the layers' changed
// flags, the staff roll of slot 128, the message window's looks, and the close-text window.
#include <string>

#include "adv/adv_script.h"
#include "adv/layers/adv_layer.h"
#include "adv/window/close_text_window.h"
#include "adv/window/message_window.h"
#include "base/log.h"
#include "base/task.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"
#include "system/extras/staff_roll.h"

// Passing -1 asks whether any layer at all has changed and stops at the first that has; another
// number asks about that slot alone. A slot without a layer counts as unchanged.
bool CAdvScript::IsStoryLayerChanged(int32_t n) {
  if (n != -1) {
    const CAdvLayer* layer = GetLayer(n);
    return layer && layer->changed;
  }
  for (size_t slot = 0; slot < kLayerSlots; ++slot) {
    if (const CAdvLayer* layer = GetLayer(static_cast<int32_t>(slot)); layer && layer->changed) {
      return true;
    }
  }
  return false;
}

// The cast is unchecked, so the slot may hold nothing but a CStaffRoll. An empty slot gives null,
// which callers have to expect.
CStaffRoll* CAdvScript::StaffRoll() {
  return static_cast<CStaffRoll*>(taskSlots[kStaffRollSlot]);
}

CStaffRoll* CAdvScript::OpenStaffRoll() {
  // A roll already in the slot is handed back as it is, so opening twice neither restarts nor
  // leaks it.
  if (!taskSlots[kStaffRollSlot]) taskSlots[kStaffRollSlot] = new CStaffRoll();
  return StaffRoll();
}

void CAdvScript::CloseStaffRoll() {
  delete taskSlots[kStaffRollSlot];
  // Emptying the slot keeps StaffRoll from returning the deleted object and lets OpenStaffRoll
  // build a new one. Closing with no roll open is harmless, as deleting null does nothing.
  taskSlots[kStaffRollSlot] = nullptr;
}

void CAdvScript::LoadWindowImage(const std::string& file) {
  if (CAdvText* window = MessageWindow()) window->LoadParts(file);
}

void CAdvScript::SetWindowPart(int32_t slot, const std::string& file, int32_t x, int32_t y) {
  CAdvText* window = MessageWindow();
  // The slot number indexes the parts array below, so it has to be checked first; a number out of
  // range, or a missing window, drops the whole call.
  if (!window || slot < 0 || slot >= CAdvText::kPartSlots) return;
  window->SetPartsSlot(slot, file);
  MessageWindowPart& part = window->parts[static_cast<size_t>(slot)];
  part.x = x;
  part.y = y;
}

void CAdvScript::ChangeWindowDesign(const std::string& design) {
  // A window built from a design the table lacks would have no panel and no font.
  if (!CAdvText::HasDesign(design)) {
    LogError("WINDOW.CHANGE: the message window table has no design \"%s\"; the window stays as "
             "it is",
             design.c_str());
    return;
  }
  // The name is stored even when automatic switching is off. In that case the window on screen
  // keeps its present design while the game data already names the new one.
  if (g_gameData) g_gameData->windowDesignName = design;
  if (g_globalConfig && g_globalConfig->AutomaticWindowSwitching) {
    RecreateMessageWindow(design, false);
  }
}

void CAdvScript::SetFace(const std::string& file, int32_t x, int32_t y, float scaleX,
                         float scaleY) {
  CAdvText* window = MessageWindow();
  // Without a message window the face is dropped, not remembered for a window built later.
  if (!window) return;
  window->SetFace(file);
  window->faceX = x;
  window->faceY = y;
  window->faceScaleX = scaleX;
  window->faceScaleY = scaleY;
}

void CAdvScript::PasteFaceImage(int32_t x, int32_t y, const std::string& file) {
  if (CAdvText* window = MessageWindow()) window->PasteFaceImage(x, y, file);
}

void CAdvScript::SetFaceColour(float red, float green, float blue) {
  CAdvText* window = MessageWindow();
  if (!window) return;
  window->faceRed = red;
  window->faceGreen = green;
  window->faceBlue = blue;
}

void CAdvScript::OpenCloseTextWindow() {
  new CCloseTextWindow(*this);
}
