// What buttons read of the running game: the main object's mouse cursor, input and screen size.
// The main object fills it when it is made and empties it when it goes; until then no cursor is
// requested, sliders see the pointer at (0, 0), panels slide over a 1280-dot screen and button
// sets scroll over a 720-dot one.
#pragma once

#include <cstdint>

class CInput;
class CMouseCursor;

struct ButtonHost {
  CMouseCursor* mouseCursor = nullptr;
  CInput* input = nullptr;
  const int32_t* screenWidth = nullptr;
  const int32_t* screenHeight = nullptr;
  // The main object's frame number, one more at the start of each frame; what is read several
  // times in a frame counts it once by it.
  const uint32_t* frameNumber = nullptr;
};

extern ButtonHost g_buttonHost;
