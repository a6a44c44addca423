// Where each debug window opens the first time. The VOICE window has a place of its own; the
// others take places in rows a title bar's height apart under the menu bar, left to right and top
// to bottom, each the first place where it hides no head (title bar; for the Script View also its
// menu bar and status line) of a window before it (opened before it, when they are opened in this
// order) and its own head lies outside the VOICE window, held inside the game's window. A window
// that finds no such place at its first height opens under the VOICE window, as high as the room
// left there. ImGui keeps a window where the user moves it.
#pragma once

#include <imgui.h>

// In the order the windows take their places: the windows of the window menu in its order first,
// then the editors and the file tools.
enum class DebugWindowSlot : int {
  kLog,
  kLayer,
  kScriptView,
  kVariables,
  kSystem,
  kEngineEditor,
  kInitialValues,
  kFilePack,
  kGalleryInfo,
  kSceneInfo,
  kFileCheckInfo,
  kFileCopy,
};

// The first place and size a window takes on a display of this size, under a menu bar (and with
// title bars) `bar` high.
struct DebugWindowFirstUse {
  ImVec2 place;
  ImVec2 size;
};
DebugWindowFirstUse DebugWindowFirstPlace(DebugWindowSlot slot, ImVec2 display, float bar);
DebugWindowFirstUse VoiceWindowFirstPlace(ImVec2 display);

// The next window's size and place, both for its first use only.
void SetNextDebugWindowFirstUse(DebugWindowSlot slot);
void SetNextVoiceWindowFirstUse();
