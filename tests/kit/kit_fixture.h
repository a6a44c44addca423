// A gtest fixture that starts every test from an empty graph table and the initial draw state.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "kit/draw.h"
#include "kit/font.h"
#include "kit/graph.h"
#include "kit/sound.h"
#include "kit/testing.h"

inline void PrintTo(const KitPixel& p, std::ostream* os) {
  *os << "(r " << int(p.r) << ", g " << int(p.g) << ", b " << int(p.b) << ", a " << int(p.a) << ")";
}

class KitFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraph();
    InitFontToHandle();
    InitSoundMem();
    KitTestSetManualMixer(false);
    SetBackBufferSize(640, 480);
    SetDrawScreen(DX_SCREEN_BACK);
    SetDrawBlendMode(kBlendNone, 255);
    SetDrawBright(255, 255, 255);
    SetDrawMode(kDrawNearest);
    KitTestResetCallLog();
  }
  void TearDown() override {
    InitSoundMem();
    KitTestSetManualMixer(false);
    InitFontToHandle();
    InitGraph();
  }

  // A plain graph of w x h holding the given premultiplied pixels, row by row.
  static int MakeGraphOf(int w, int h, const std::vector<KitPixel>& pixels) {
    const int graph = MakeGraph(w, h);
    for (int i = 0; i < w * h && i < static_cast<int>(pixels.size()); ++i) {
      KitTestWritePixel(graph, i % w, i / w, pixels[i]);
    }
    return graph;
  }
  // Fills every pixel of a graph or screen with one premultiplied value.
  static void Fill(int graph, KitPixel p) {
    int w = 0, h = 0;
    GetGraphSize(graph, &w, &h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) KitTestWritePixel(graph, x, y, p);
    }
  }
};
