// Inside the SDL front end: what its window, input and message-box files share.
#pragma once

#include <SDL.h>

#include "kit/window.h"

// The open window, or null.
SDL_Window* SdlMainWindow();

// Feeds one event into the input state when it is an input event; `rect` maps window points to
// the logical screen of logicalWidth x logicalHeight.
void SdlHandleInputEvent(const SDL_Event& event, const KitPresentRect& rect, int logicalWidth,
                         int logicalHeight);
// Pad 1 is the first game controller; these follow controllers coming and going.
void SdlOpenFirstGameController();
void SdlCloseGameController();
// Copies pad 1's buttons and stick into the input state.
void SdlPublishPad();
