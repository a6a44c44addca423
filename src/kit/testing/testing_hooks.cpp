// Test hooks: premultiplied pixel readback and writes, the call log and recorded program starts.
#include "kit/draw/draw_record.h"
#include "kit/draw/graph_store.h"
#include "kit/testing.h"

namespace {

// Only unpacks: the colour channels are not divided by alpha, so half-transparent white reads back
// as about 128 in all four.
KitPixel ToPixel(uint32_t p) {
  return {static_cast<uint8_t>(PixelR(p)), static_cast<uint8_t>(PixelG(p)),
          static_cast<uint8_t>(PixelB(p)), static_cast<uint8_t>(PixelA(p))};
}

}  // namespace

KitPixel KitTestReadPixel(int graph, int x, int y) {
  const Graph* g = FindGraphToRead(graph);
  // An unknown graph and a point outside it both give all zeros, which looks the same as a fully
  // transparent pixel.
  if (!g || x < 0 || y < 0 || x >= g->width || y >= g->height) return {0, 0, 0, 0};
  return ToPixel(g->Row(y)[x]);
}

std::vector<KitPixel> KitTestReadGraph(int graph) {
  const Graph* g = FindGraphToRead(graph);
  if (!g) return {};
  std::vector<KitPixel> out;
  // The product is taken in size_t, so a large graph does not overflow int.
  out.reserve(static_cast<size_t>(g->width) * g->height);
  // Pixel (x, y) lands at index y * width + x: in a graph 4 wide, (1, 2) is at 9.
  for (int y = 0; y < g->height; ++y) {
    const uint32_t* row = g->Row(y);
    for (int x = 0; x < g->width; ++x) out.push_back(ToPixel(row[x]));
  }
  return out;
}

bool KitTestWritePixel(int graph, int x, int y, KitPixel p) {
  const Graph* g = FindGraphToWrite(graph);
  if (!g || x < 0 || y < 0 || x >= g->width || y >= g->height) return false;
  // A screen without alpha keeps alpha 255 whatever is written.
  const uint32_t a = g->hasAlpha ? p.a : 255u;
  // Stored as given, without multiplying by alpha, so the caller passes colour that is already
  // premultiplied.
  g->Row(y)[x] = PackArgb(a, p.r, p.g, p.b);
  return true;
}

void KitTestResetCallLog() {
  KitCallLogReset();
}
int KitTestCallCount(KitCall call) {
  return KitCallLogCount(call);
}
std::vector<double> KitTestLastArgs(KitCall call) {
  return KitCallLogLastArgs(call);
}

void KitTestRecordProgramStarts(bool record) {
  KitOsRecordProgramStarts(record);
}
const std::vector<KitProgramStart>& KitTestStartedPrograms() {
  return KitOsRecordedProgramStarts();
}
