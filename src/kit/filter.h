// Graph filters: in place on one graph, or from one graph into another.
#pragma once

// Filter types. Mono, Gauss and HSB carry the numbers the engine passes; the others are this
// kit's own choice.
enum KitGraphFilter : int {
  kGraphFilterMono = 0,          // Cb, Cr (-255..255)
  kGraphFilterGauss = 1,         // width (8, 16, 32), strength
  kGraphFilterDownScale = 2,     // divisor (2, 4, 8)
  kGraphFilterTwoColor = 3,      // threshold, colour and alpha below, colour and alpha above
  kGraphFilterHsb = 5,           // hue type, hue, saturation, brightness
  kGraphFilterPremulAlpha = 12,  // no parameters
};

// Filters the graph in place. The down-scale filter writes the shrunk picture to the graph's
// top-left corner and leaves the rest. 0 on success, -1 on a bad handle, bad parameters or a
// type not supported yet (logged).
int GraphFilter(int graph, int filterType, ...);
// Reads src and writes dst; only the area both cover is written (for the down-scale filter, the
// area of dst that src divided by the divisor covers). src and dst may be the same graph.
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
