// Arbitrary bytes as a picture file (PNG, JPEG or DDS), read through the kit's file source as a
// graph and as a blend graph; what loads must be the size its header gives, and is drawn into a
// small screen, plain and stretched, and a small picture is wiped through the blend graph at
// several borders, then both are deleted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/log.h"
#include "kit/draw.h"
#include "kit/file.h"
#include "kit/graph.h"
#include "kit/image/image_decode.h"
#include "kit/mask.h"
#include "kit/system.h"
#include "memory_file_source.h"

namespace {

constexpr const char* kPath = "fuzz.img";

// A loaded picture is the size its header gives, and a cost its header shows to be within the
// bounds: both are asked before decoding to bound it.
void CheckSize(int graph, const uint8_t* data, size_t size) {
  int w = 0, h = 0;
  if (GetGraphSize(graph, &w, &h) != 0 || w < 1 || h < 1) std::abort();
  ImageHeader header;
  if (!ReadImageHeader(data, size, &header) || header.width != w || header.height != h ||
      header.scans < 1 || !ImageDecodeRefusal(header).empty())
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ServeFuzzInput(kPath, data, size);
  const int screen = MakeScreen(32, 24, true);
  const int picture = MakeScreen(32, 24, true);
  SetDrawScreen(screen);

  const int graph = LoadGraph(kPath);
  if (graph != -1) {
    CheckSize(graph, data, size);
    SetDrawBlendMode(kBlendPremulAlpha, 200);
    DrawGraph(-3, 2, graph, 1);
    DrawExtendGraph(30, 20, 1, 1, graph, 1);
    int r = 0, g = 0, b = 0, a = 0;
    GetPixelGraph(graph, 0, 0, &r, &g, &b, &a);
    DeleteGraph(graph);
  }
  const int rule = LoadBlendGraph(kPath);
  if (rule != -1) {
    CheckSize(rule, data, size);
    SetDrawBlendMode(kBlendPremulAlpha, 255);
    for (const int border : {0, 100, 255}) {
      for (const int range : {1, 64, 255}) DrawBlendGraph(-5, 3, picture, 0, rule, border, range);
    }
    DrawGraph(0, 0, rule, 0);
    DeleteGraph(rule);
  }
  SetDrawBlendMode(kBlendNone, 255);
  DeleteGraph(picture);
  DeleteGraph(screen);
  g_pendingLogText.clear();
  return 0;
}
