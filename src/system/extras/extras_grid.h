// What the extras screens over the thumbnail grid share: the grid as they make it, and the gallery
// sounds of the design that the configurable screens and the large view play.
#pragma once

#include <cstdint>

#include "io/sound.h"

class CThumbnailSelect;

// A new grid that empties `*slot` when it goes first, its cells `stepX` by `stepY` apart from
// (`originX`, 32); scrolling as asked. Null when the task heap is full.
CThumbnailSelect* MakeExtrasGrid(CThumbnailSelect** slot, int32_t stepX, int32_t stepY,
                                 int32_t originX, bool scrollable);
// The grid's buttons play the story's over and click sounds.
void GiveStorySoundsTo(CThumbnailSelect* grid);

// The design's gallery sounds (cgmodeSounds), each loaded when it names a file.
struct GallerySounds {
  void Load();
  // The grid's buttons play the over and click sounds.
  void GiveTo(CThumbnailSelect* grid);

  CSystemSound open, close, over, click, cancel;
};

// Plays the sound once when it is loaded.
void PlayLoaded(CSound& sound);
