// Where each debug window opens the first time: a cascade from under the menu bar down and to
// the right, a title bar's height apart, held inside the game's window. ImGui keeps a window
// where the user moves it.
#pragma once

#include <imgui.h>

enum class DebugWindowSlot : int {
  kLog,
  kLayer,
  kSystem,
  kVariables,
  kScriptView,
  kEngineEditor,
  kInitialValues,
  kFilePack,
  kGalleryInfo,
  kSceneInfo,
  kFileCheckInfo,
  kFileCopy,
};

// The next window's size and place, both for its first use only.
void SetNextDebugWindowFirstUse(DebugWindowSlot slot, ImVec2 size);
