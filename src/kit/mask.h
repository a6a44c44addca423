// Masks and rule wipes: a screen-sized plane that lets every draw through in part, and the
// grey-scale blend graphs that wipe a picture away by their brightness.
#pragma once

// Makes the mask screen at the back buffer's size, blank (m = 0 everywhere); a mask screen
// that already exists is kept. 0 on success.
int CreateMaskScreen();
// Drops the mask screen and turns the mask off.
int DeleteMaskScreen();
// The mask screen reads its values from this graph, as it is when each draw is made: the mask
// value m of a pixel is the graph's red channel at the same position of the draw target, 0
// outside the graph. -1 for a bad handle or when there is no mask screen.
int SetMaskScreenGraph(int graph);
// While the mask is in use every draw (except in the no-blend mode) is scaled by the coverage
// k = m with the reverse effect on, k = 255 - m with it off. Without a mask screen the flag
// has no effect.
int SetMaskReverseEffectFlag(int reverse);
int SetUseMaskScreenFlag(int use);

// Loads a PNG or JPEG as one grey channel, v = round(0.299 R + 0.587 G + 0.114 B) of its
// straight colours; drawn as an ordinary graph it is opaque grey (v, v, v, 255). -1, logged,
// when the file cannot be read.
int LoadBlendGraph(const char* path);
// Draws graph 1:1 with its top-left at (x, y), each pixel scaled by a coverage taken from the
// blend graph read 1:1 from the same top-left (clamped to its edge). With border b (0..255) and
// range r (1..255), T = b (255 + r) / 255 - r and a rule value v gives the coverage
// (v - T) * 255 / r, rounded to nearest and held in 0..255: border 0 shows the picture whole,
// border 255 hides it, and dark rule pixels go first. A blend graph of -1 draws nothing.
int DrawBlendGraph(int x, int y, int graph, int transFlag, int blendGraph, int borderParam,
                   int borderRange);
