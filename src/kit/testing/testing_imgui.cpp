/*
 * Answers where an ImGui item was drawn, by its label, from the notes in KitImGuiItemNotes. A hook
 * that runs before each new frame of the hooked context empties the notes, so a lookup after a
 * frame does not meet items of earlier ones. Recording has to be switched on while the context to
 * be watched is current.
 */
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstring>

#include "kit/imgui/item_notes.h"
#include "kit/testing.h"

namespace {

// The context whose frames empty the record, and its hook's id there.
ImGuiContext* hookedContext = nullptr;
ImGuiID hookId = 0;

void StartOfFrame(ImGuiContext*, ImGuiContextHook*) {
  KitImGuiItemNotes().clear();
}

// The first note with the label wins. The pointer leads into the note list, so it must not be kept
// across a frame.
const KitImGuiItemNote* Find(const char* label) {
  for (const KitImGuiItemNote& note : KitImGuiItemNotes()) {
    if (note.label == label) return &note;
  }
  return nullptr;
}

}  // namespace

void KitTestRecordImGuiItems(bool record) {
  KitImGuiItemNotes().clear();
  ImGuiContext* context = ImGui::GetCurrentContext();
  // The remembered context is only compared, never followed, unless it is the current one: it may
  // have been destroyed since.
  if (hookedContext && hookedContext == context) ImGui::RemoveContextHook(context, hookId);
  hookedContext = nullptr;
  kitImGuiItemRecording = record;
  if (!record || !context) return;
  ImGuiContextHook hook;
  hook.Type = ImGuiContextHookType_NewFramePre;
  hook.Callback = StartOfFrame;
  // ImGui keeps its own copy of the hook, so the local one may go out of scope.
  hookId = ImGui::AddContextHook(context, &hook);
  hookedContext = context;
}

bool KitTestImGuiItemRect(const char* label, KitTestItemRect* rect) {
  const KitImGuiItemNote* note = Find(label);
  if (!note) return false;
  if (rect) *rect = {note->x0, note->y0, note->x1, note->y1};
  return true;
}

bool KitTestImGuiItemCentre(const char* label, int* x, int* y) {
  const KitImGuiItemNote* note = Find(label);
  if (!note) return false;
  *x = static_cast<int>(std::floor((note->x0 + note->x1) * 0.5f));
  *y = static_cast<int>(std::floor((note->y0 + note->y1) * 0.5f));
  return true;
}
