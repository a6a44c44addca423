// What the screen statements reach of the main object beyond the adventure host's other links:
// the screen transform's base values (its paths add to them) and the offsets its paths give.
// The main object fills it when it is made and empties it when it goes; a null entry is
// skipped.
#pragma once

struct AdvScreenLinks {
  float* screenX = nullptr;
  float* screenY = nullptr;
  float* screenZoomX = nullptr;
  float* screenZoomY = nullptr;
  float* screenPathX = nullptr;
  float* screenPathY = nullptr;
};

extern AdvScreenLinks g_advScreen;
