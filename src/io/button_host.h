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
};

extern ButtonHost g_buttonHost;
