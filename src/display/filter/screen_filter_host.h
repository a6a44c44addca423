// What screen filters read of the running game: the main screen they filter. The main object
// fills it when it is made and empties it when it goes; until then the filters take the current
// draw screen, into which the draw pass draws anyway. The camera comes from the sprites' host.
#pragma once

#include <cstdint>

struct ScreenFilterHost {
  const int32_t* mainScreen = nullptr;
};

extern ScreenFilterHost g_screenFilterHost;

// The main screen's kit handle.
int ScreenFilterMainScreen();
