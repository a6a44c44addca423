// Open ImGui screens, counted. A screen that draws its own ImGui frame (a dialog, the
// configuration screen, a menu) holds one ImGuiScreenHold while it is up. While any hold is
// taken, the frame neither renders ImGui itself nor draws the debug windows, and the game's own
// input is emptied once ImGui has read it.
//
// The count lives here and not on the main object, so holders in any subsystem reach it without
// the main object, and a holder made before the main object or outliving it still gives back
// exactly what it took.
#pragma once

#include <cstdint>

class ImGuiScreenHold {
 public:
  // Takes a hold.
  ImGuiScreenHold();
  // Gives the hold back when it is still taken.
  ~ImGuiScreenHold();
  ImGuiScreenHold(const ImGuiScreenHold&) = delete;
  ImGuiScreenHold& operator=(const ImGuiScreenHold&) = delete;

  // For a screen that lets go for a while (a view of its own on top) and takes hold again: each
  // holder counts once at most, so repeated calls change nothing.
  void Take();
  void Give();
  bool Held() const { return held_; }

 private:
  bool held_ = false;
};

// The number of holds taken.
int32_t ImGuiScreenHolds();
// True while any ImGui screen holds the frame.
inline bool ImGuiScreenOpen() {
  return ImGuiScreenHolds() > 0;
}
