// Inside the kit: the filters behind GraphFilter and GraphFilterBlt. Each reads src and writes the
// area both graphs cover in dst. The dispatch has checked the parameters, and hands over a src
// that shares no pixels with dst unless the two are the same area (each filter copes with that).
#pragma once

#include <cstdint>

struct Graph;

void FilterDownScale(const Graph& src, const Graph& dst, int divisor);
void FilterPremultiply(const Graph& src, const Graph& dst);
void FilterMono(const Graph& src, const Graph& dst, int cb, int cr);
// hueType 1: absolute hue; 0: added to each pixel's hue. hue is in 0..359.
void FilterHsb(const Graph& src, const Graph& dst, int hueType, int hue, int saturation,
               int brightness);
// Colours 0x00RRGGBB, straight.
void FilterTwoColor(const Graph& src, const Graph& dst, int threshold, uint32_t colorBelow,
                    int alphaBelow, uint32_t colorAbove, int alphaAbove);
// width 8, 16 or 32; strength > 0.
void FilterGauss(const Graph& src, const Graph& dst, int width, int strength);
// Copies src into the area both cover (a filter that leaves the picture as it is).
void FilterCopy(const Graph& src, const Graph& dst);
