// Surfaces and single-image sprites over real movie files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/sprite.h"
#include "display/surface.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/movie.h"
#include "kit/testing.h"
#include "support/movie_maker.h"
#include "support/temp_folder.h"

namespace {

// Loads one small generated movie under several file names, as a surface and as a sprite, and
// moves the kit's test clock by hand to see when playback ends. SetUp makes the movie bytes, and
// each test writes them into folder_ and loads the file from there. The expected play states
// follow from the movie's length, its speed and the clock steps.
class MovieSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraph();
    KitTestStartClock();
    SetUsePremulAlphaConvertLoad(true);
    MovieRecipe recipe;
    recipe.width = 128;
    const std::vector<uint8_t> bytes = MakeMovie(recipe);
    ASSERT_FALSE(bytes.empty());
    movie_.assign(bytes.begin(), bytes.end());
  }
  void TearDown() override {
    InitGraph();
    KitTestStopClock();
    SetMovieRightImageAlphaFlag(false);
  }

  TempFolder folder_{"movie_surface"};
  std::string movie_;
};

// Ten frames of 128 x 48 at 30 fps: 333 ms.
TEST_F(MovieSurfaceTest, LoadStartsTheMovieOnceOrLoopedWithRightHalfAlphaFromTheName) {
  // A file or folder name holding (a) halves the width just as the explicit flag does: 128 becomes
  // 64.
  struct Case {
    std::string file;
    bool rightHalfAlpha, loop;
    int width;
  } cases[] = {
      {"clip.mpg", false, false, 128},      {"loop.mpg", false, true, 128},
      {"half.mpg", true, false, 64},        {"fx(a)clip.mpg", false, false, 64},
      {"sub(a)/clip.mpg", false, true, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = folder_.Write(c.file, movie_);
    CSurface surface;
    ASSERT_TRUE(surface.Load(c.rightHalfAlpha, c.loop, false, path));
    EXPECT_TRUE(surface.movie);
    EXPECT_EQ(surface.movieFrames, 10);
    EXPECT_EQ(surface.width, c.width);
    EXPECT_EQ(GetMovieStateToGraph(surface.graph), 1);
    // 400 ms is past the 333 ms length, so a movie played once has stopped and a looped one is in
    // its second pass.
    KitTestAdvanceClock(400);
    EXPECT_EQ(GetMovieStateToGraph(surface.graph), c.loop ? 1 : 0);
    // Copied before Release, because the old handle is needed afterwards to see that the graph
    // itself is gone.
    const int graph = surface.graph;
    surface.Release();
    EXPECT_FALSE(surface.movie);
    EXPECT_EQ(surface.movieFrames, 0);
    EXPECT_EQ(GetMovieStateToGraph(graph), -1);
  }
}

TEST_F(MovieSurfaceTest, SpriteIsPlayingFollowsTheMovieAndItsSpeed) {
  const std::string path = folder_.Write("s.mpg", movie_);
  // At double speed the 333 ms take about 167 ms, so 160 ms is still playing and 170 ms is not.
  struct Case {
    float speed;
    int afterMs;
    bool playing;
  } cases[] = {{1.0f, 300, true}, {1.0f, 340, false}, {2.0f, 160, true}, {2.0f, 170, false}};
  for (const Case& c : cases) {
    CSprite sprite;
    ASSERT_TRUE(sprite.Load(false, false, false, false, false, path));
    EXPECT_TRUE(sprite.IsPlaying());
    sprite.SetPlaySpeed(c.speed);
    KitTestAdvanceClock(c.afterMs);
    EXPECT_EQ(sprite.IsPlaying(), c.playing) << c.speed << " " << c.afterMs;
  }
}

}  // namespace
