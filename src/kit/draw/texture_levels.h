// Inside the kit: halved copies of a large picture, so that a draw that shows it at a fraction of
// its size reads about as many texels as it fills pixels. Sampled whole, a picture far larger
// than the processor's caches is read a cache line a pixel when it is shrunk, several times what
// a small one costs; its copy at about one texel a pixel is read along as a small one is.
//
// The copies are made when a draw first needs them, or all at once with the picture where it is
// decoded away from the frame, kept with the picture's pixels (so a deleted graph frees them with
// its pixels) and made again once the pixels have changed. Each is half the one before, sides
// rounded up, every texel the mean of the 2 x 2 texels it covers (an odd last column or row taken
// twice), premultiplied channels rounded half up; all of them together hold at most a third of
// the picture's own pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/default_init_allocator.h"
#include "kit/draw/sampler.h"
#include "kit/huge_page_allocator.h"

struct Graph;

// A texture of this many texels or more (1024 x 1024, 4 MiB) is large: past the processor's
// second-level cache, a pixel sampled from it costs more the more texels each pixel steps
// (draw_effect_mesh.h prices it). Such pictures get copies; smaller ones are drawn from their own
// pixels at every size, as they always have been.
constexpr int64_t kLargeTexture = int64_t{1024} * 1024;

struct TextureLevels {
  uint64_t version = 0;                     // the store's content they were made from
  int x = 0, y = 0, width = 0, height = 0;  // the picture's rectangle in its store
  struct Level {
    int width = 0, height = 0;
    // Row after row, written whole as it is made; in huge pages, since the copy of a large
    // picture is made at once and page faults one 4 KB page at a time would cost more than the
    // halving.
    std::vector<uint32_t, DefaultInitAllocator<uint32_t, HugePageAllocator<uint32_t>>> pixels;
  };
  std::vector<Level> levels;  // [0] is half the picture's size, made as far down as needed
};

// Which copy to sample `graph` from where a pixel steps `texels` texels of it (the longer of its
// two steps across and down): k halves the picture k times, as many as keep that step at a texel
// or more; 0, the picture itself, for graphs too small for copies, screens, blend graphs and
// movies.
int TextureLevelFor(const Graph& graph, double texels);

// The size of copy `level` of a picture `width` x `height` texels (level 0: the picture's).
void TextureLevelSize(int width, int height, int level, int* levelWidth, int* levelHeight);

// What every copy of a picture of `width` x `height` texels takes, in bytes; 0 for a picture too
// small to have them.
int64_t TextureLevelsBytes(int width, int height);
// Every copy of a picture of `width` x `height` texels at `pixels` (rows `width` apart), down to
// one texel, for a graph made over those pixels to take (AddPictureGraph); null for a picture too
// small to have them. Touches nothing but its arguments, so any thread may make them.
std::unique_ptr<TextureLevels> MakeTextureLevels(const uint32_t* pixels, int width, int height);

// Copy `level` (1 or more) of `graph` ready to sample, made now with those before it when the
// graph has none or its pixels have changed since. False when it cannot be (no such level).
bool PrepareTextureLevel(const Graph& graph, int level, SampleSource* out);
