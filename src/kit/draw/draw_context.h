// Inside the kit: what a textured draw of a graph needs, gathered once per call.
#pragma once

#include "kit/draw.h"
#include "kit/draw/blend.h"
#include "kit/draw/graph_store.h"
#include "kit/draw/sampler.h"

// The source rectangle of a draw with its target, state and blend; ok false on a bad graph,
// a rectangle outside it, or no target. A null `rect` ({x, y, w, h}) takes the whole graph.
struct DrawContext {
  const Graph* target = nullptr;
  SampleSource src;
  KitRect area{};
  int drawMode = kDrawNearest;
  BlendSetup setup;
  bool ok = false;

  DrawContext(int graph, int transFlag, const int* rect) {
    const Graph* g = FindGraph(graph);
    target = CurrentTarget();
    if (!g || !target) return;
    const int x = rect ? rect[0] : 0, y = rect ? rect[1] : 0;
    const int w = rect ? rect[2] : g->width, h = rect ? rect[3] : g->height;
    if (!PrepareSampleSource(*g, x, y, w, h, target, &src)) return;
    const DrawState& state = CurrentDrawState();
    area = state.area;
    drawMode = state.drawMode;
    setup = MakeBlendSetup(transFlag != 0);
    ok = true;
  }
};
