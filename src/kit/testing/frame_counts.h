// Test hooks: what became of the frames. Every ScreenFlip counts as presented
// (KitTestPresentedFrames); only a flip whose back buffer holds a new picture is shown to the
// window again. Record runs: how often the draws recorded on screens ran (a still frame runs
// none).
#pragma once

#include <cstddef>

int KitTestShownFrames();
int KitTestRecordRuns();
// The bytes of draws the screen's record keeps.
size_t KitTestRecordBytes(int graph);
