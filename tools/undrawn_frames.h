// Frames of the main object driven without their drawing, for the tests and tools that read what
// the game does rather than what it shows on most of the frames they drive.
#pragma once

#include "app/main_object.h"
#include "kit/testing.h"

// One frame of `main` driven, drawn or left undrawn. An undrawn frame runs whole but for its
// drawing, as a card battle's fast mode leaves frames undrawn: its switch is held on for the frame
// (a battle sets its own at every frame). A drawn one is drawn as the fast mode draws the frame
// after three it left undrawn. True when the frame was drawn.
inline bool DriveFrameDrawnOrNot(CMain& main, bool draw) {
  main.battleFastMode = draw ? 0 : 1;
  main.drawSkipCount = draw ? 3 : 0;
  const int presented = KitTestPresentedFrames();
  main.Frame(true);
  return KitTestPresentedFrames() != presented;
}

// Puts back the program's own choice of the frames it draws after frames driven with
// DriveFrameDrawnOrNot: the next frame is drawn.
inline void DrawFramesAsTheProgramDoes(CMain& main) {
  main.battleFastMode = 0;
  main.drawSkipCount = 3;
}
