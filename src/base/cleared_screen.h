// A new off-screen screen, cleared to transparent black.
#pragma once

// The kit's screen handle with alpha, or -1 when it cannot be made. The screen drawn to stays
// the one selected before.
int MakeClearedScreen(int width, int height);
