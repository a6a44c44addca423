// Where each debug window opens. The VOICE window opens at a place of its own the first time, and
// later where it was. Any other window that opens again goes back where it was (the user's moves
// kept) when it hides no head there (the title bar; for the Script View also its menu bar and
// status line) of a window shown then. Otherwise, and the first time, it takes the first place in
// rows a title bar's height apart under the menu bar, left to right and top to bottom, that does
// best by these, in turn: it meets no window shown; it hides no head of one and none hides its
// head; it hides no head of one. Its own head never lies where the VOICE window opens, and it is
// held inside the game's window. A window that finds no such place at its first height opens
// under the VOICE window, as high as the room left there. While a window stays open, it stays
// where the user puts it.
#pragma once

#include <imgui.h>

#include <array>
#include <span>
#include <string>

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
  kVoice,
};

struct DebugWindowBox {
  ImVec2 place;
  ImVec2 size;
};

struct ShownDebugWindow {
  DebugWindowSlot slot;
  DebugWindowBox box;
};

// The place and size of a window that opens while the `shown` ones are on a display of this
// size, under a menu bar (and with title bars) `bar` high. `remembered` is where the window was
// and its size when it was open before; null the first time.
DebugWindowBox DebugWindowOpenPlace(DebugWindowSlot slot, const DebugWindowBox* remembered,
                                    std::span<const ShownDebugWindow> shown, ImVec2 display,
                                    float bar);

// Knows which windows the debug system drew in its last draw, so that each is placed only in the
// frame it opens (Home hiding them all and showing them again opens none).
class DebugWindowPlacer {
 public:
  static constexpr size_t kWindows = static_cast<size_t>(DebugWindowSlot::kVoice) + 1;

  // At the start of each draw of the windows.
  void BeginDraw();
  // Begins the ImGui window `title`, placed (and the first time sized) when it opens in this
  // frame: ImGui::Begin's result, after which ImGui::End is owed either way.
  bool Begin(DebugWindowSlot slot, const char* title, bool* open, ImGuiWindowFlags flags = 0);

 private:
  // Before the window begins: its place when it opens in this frame.
  void PlaceNext(DebugWindowSlot slot, const char* title);

  std::array<std::string, kWindows> titles_;
  std::array<bool, kWindows> drawnBefore_{};
  std::array<bool, kWindows> drawnNow_{};
};
