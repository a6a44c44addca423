// Graph filters: in place on one graph, or from one graph into another.
#pragma once

// Filter types. Mono, Gauss and HSB carry the numbers the engine passes; the others are this
// kit's own choice.
//
// The colour filters (mono, HSB, two-colour) work on straight colours: each pixel is
// un-premultiplied, changed, rounded and premultiplied again by its alpha, which they keep
// (two-colour sets it). Gauss and down-scale work on the premultiplied values themselves.
enum KitGraphFilter : int {
  // Cb, Cr (-255..255): Y = 0.299 R + 0.587 G + 0.114 B, then R = Y + 1.402 Cr / 2,
  // G = Y - 0.344136 Cb / 2 - 0.714136 Cr / 2, B = Y + 1.772 Cb / 2, clamped.
  kGraphFilterMono = 0,
  // Width (8, 16 or 32), strength p: a separable Gaussian of sigma p / 100 dots whose kernel
  // reaches width / 2 dots to each side of the centre (width + 1 taps, so the picture does not
  // move), edges clamped. p <= 0 leaves the picture as it is (a blit copies it).
  kGraphFilterGauss = 1,
  kGraphFilterDownScale = 2,  // divisor (2, 4, 8): the rounded mean of each block
  // Threshold (0..255), colour (0x00RRGGBB) and alpha (0..255) below, colour and alpha above:
  // a pixel whose rounded luminance is below the threshold becomes the first, else the second.
  kGraphFilterTwoColor = 3,
  // Hue type (1 absolute, 0 relative), hue in degrees (any, taken modulo 360), saturation and
  // brightness (-255..255): in HSV, h = hue (or h + hue), s += saturation / 255,
  // v += brightness / 255, both clamped to 0..1.
  kGraphFilterHsb = 5,
  kGraphFilterPremulAlpha = 12,  // no parameters: straight colours to premultiplied
};

// Filters the graph in place. The down-scale filter writes the shrunk picture to the graph's
// top-left corner and leaves the rest. 0 on success, -1 on a bad handle, a bad parameter or an
// unknown type (logged).
int GraphFilter(int graph, int filterType, ...);
// Reads src and writes dst; only the area both cover is written (for the down-scale filter, the
// area of dst that src divided by the divisor covers). src and dst may be the same graph or
// views of the same pixels.
int GraphFilterBlt(int srcGraph, int dstGraph, int filterType, ...);

// Graph blend types, numbered as the engine passes them.
enum KitGraphBlend : int {
  kGraphBlendPremulMultiply = 19,     // the base times the blend image (multiply with alpha)
  kGraphBlendPremulNormalAlpha = 31,  // the blend image over the base (premultiplied alpha)
};

// Blends blendGraph over [baseX1, baseX2) x [baseY1, baseY2) of baseGraph and writes the result
// to dstGraph at (dstX, dstY); the blend image is read from (blendX, blendY). The blend image is
// the source of the draw, the base its destination, and ratio (0..255) the blend parameter. Only
// pixels inside all three graphs are written; the graphs may be the same. 0, or -1 on a bad
// handle or type.
int GraphBlendRectBlt(int baseGraph, int blendGraph, int dstGraph, int baseX1, int baseY1,
                      int baseX2, int baseY2, int blendX, int blendY, int dstX, int dstY, int ratio,
                      int blendType);
