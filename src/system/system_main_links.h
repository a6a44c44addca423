// What the system screens and the dialog reach of the main object: its answer and screen flags,
// its global flags, its system sound and the fades and sound stops a yes may start. Filled by the
// main object when it is made and emptied when it goes; every field is null until then.
#pragma once

#include <cstdint>
#include <string>

class CGlobalFlag;
class CSystemSound;

struct SystemMainLinks {
  // The main object's dialog result: -1 from a dialog's making, 22 yes, 23 no.
  int32_t* dialogResult = nullptr;
  // Raised while a system screen or a dialog has the input: script threads wait.
  uint8_t* systemScreenOpen = nullptr;
  // The exit dialog's yes: the game ends after this frame.
  uint8_t* quitRequested = nullptr;
  // The screen fades to black, holding the frame until it is black.
  void (*fadeOutBlocking)() = nullptr;
  // From the given level (-1 black) towards clear by `step` a frame.
  void (*startFadeFrom)(float level, float step) = nullptr;
  // The music, the voices and the story's sound effects stop.
  void (*stopStorySounds)() = nullptr;
  // Loads the file into the system sound and plays it once; an empty name plays nothing.
  void (*playSystemSound)(const std::string& file) = nullptr;
  CSystemSound* systemSound = nullptr;
  CGlobalFlag* globalFlag = nullptr;
};

extern SystemMainLinks g_systemMain;

// The flags through the links; nothing happens without a main object.
inline void SetSystemScreenOpen(bool open) {
  if (g_systemMain.systemScreenOpen) *g_systemMain.systemScreenOpen = open ? 1 : 0;
}
inline bool SystemScreenOpen() {
  return g_systemMain.systemScreenOpen && *g_systemMain.systemScreenOpen != 0;
}
inline void SetDialogResult(int32_t result) {
  if (g_systemMain.dialogResult) *g_systemMain.dialogResult = result;
}
inline int32_t DialogResult() {
  return g_systemMain.dialogResult ? *g_systemMain.dialogResult : -1;
}
