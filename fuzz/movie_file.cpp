// Arbitrary bytes as a movie file, read through the kit's file source from memory: what loads is
// played looped, drawn, sought, told and asked for its state, then played once and deleted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/log.h"
#include "kit/draw.h"
#include "kit/file.h"
#include "kit/graph.h"
#include "kit/movie.h"
#include "kit/system.h"
#include "memory_file_source.h"

namespace {

constexpr const char* kPath = "fuzz.mpg";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ServeFuzzInput(kPath, data, size);
  const int screen = MakeScreen(32, 24, true);
  SetDrawScreen(screen);
  for (const bool rightHalfAlpha : {false, true}) {
    SetMovieRightImageAlphaFlag(rightHalfAlpha);
    const int graph = LoadGraph(kPath);
    if (graph == -1) continue;
    int w = 0, h = 0;
    if (GetGraphSize(graph, &w, &h) != 0 || w < 1 || h < 1) std::abort();
    PlayMovieToGraph(graph, kMoviePlayLoop);
    ChangeMovieVolumeToGraph(128, graph);
    SetDrawBlendMode(kBlendPremulAlpha, 255);
    DrawGraph(0, 0, graph, 1);
    SeekMovieToGraph(graph, 40);
    DrawExtendGraph(0, 0, 32, 24, graph, 1);
    if (TellMovieToGraph(graph) < 0 || GetMovieStateToGraph(graph) != 1) std::abort();
    SetPlaySpeedRateMovieToGraph(graph, 4.0);
    PlayMovieToGraph(graph, kMoviePlayBackground);
    DrawGraph(0, 0, graph, 1);
    GetMovieTotalFrameToGraph(graph);
    PauseMovieToGraph(graph);
    DeleteGraph(graph);
  }
  SetMovieRightImageAlphaFlag(false);
  SetDrawBlendMode(kBlendNone, 255);
  DeleteGraph(screen);
  g_pendingLogText.clear();
  return 0;
}
