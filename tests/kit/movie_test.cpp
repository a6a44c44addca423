#include "kit/movie.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/kit_fixture.h"
#include "kit/system.h"

namespace {

std::vector<std::string> g_lines;
void CaptureLog(KitLogLevel, const char* message) {
  g_lines.push_back(message);
}

using MovieTest = KitFixture;

// Surfaces pause whatever graph they release, and sprites ask any image whether it plays.
TEST_F(MovieTest, CallsOnGraphsThatAreNotMoviesFailQuietly) {
  const KitPixel p = {1, 2, 3, 255};
  const int image = MakeGraphOf(1, 1, {p});
  const int deleted = MakeGraph(1, 1);
  DeleteGraph(deleted);
  g_lines.clear();
  SetKitLogSink(CaptureLog);
  for (int graph : {image, MakeScreen(4, 4, true), deleted, -1, DX_SCREEN_BACK}) {
    EXPECT_EQ(PlayMovieToGraph(graph, kMoviePlayLoop), -1) << graph;
    EXPECT_EQ(PauseMovieToGraph(graph), -1) << graph;
    EXPECT_EQ(SeekMovieToGraph(graph, 500), -1) << graph;
    EXPECT_EQ(TellMovieToGraph(graph), -1) << graph;
    EXPECT_EQ(GetMovieStateToGraph(graph), -1) << graph;
    EXPECT_EQ(GetMovieTotalFrameToGraph(graph), -1) << graph;
    EXPECT_EQ(ChangeMovieVolumeToGraph(255, graph), -1) << graph;
    EXPECT_EQ(SetPlaySpeedRateMovieToGraph(graph, 2.0), -1) << graph;
  }
  SetKitLogSink(nullptr);
  EXPECT_TRUE(g_lines.empty()) << g_lines.front();
  EXPECT_EQ(KitTestReadPixel(image, 0, 0), p);
}

}  // namespace
