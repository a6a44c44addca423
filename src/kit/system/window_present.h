// Inside the kit: what the window state and the SDL face share about presenting frames.
#pragma once

// True when the SDL window lost its picture (uncovered, resized, the bars' colour changed) and
// must be given one again though the back buffer did not change; false without a window.
bool KitWindowNeedsRepaint();
// Pictures handed to the window: flips whose back buffer held a new picture, or that repainted
// a window that had lost its picture.
int KitWindowShownFrames();
