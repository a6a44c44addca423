/*
 * Checks transitions that fade or wipe an old picture away over a new one, comparing dots read
 * back from a 256 x 4 screen with blends worked out here. A test paints a picture or adds tasks,
 * builds the transition, which takes its picture at that moment, then repeats three steps: paint
 * the new picture, draw the transition over it, update it. Updates alone move the fade on, and the
 * one that reaches the duration deletes the task unless it was told to stay. After that its
 * pointer is good only for looking up its address.
 */
#include "display/transition/transition.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "base/task.h"
#include "display/blend_mode.h"
#include "display/screen_host.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/testing.h"
#include "support/game_globals.h"
#include "support/pixels.h"
#include "support/temp_folder.h"

namespace {

// The width gives each 8-bit value one column, so a column number can serve as a colour or a
// rule's grey value without wrapping.
constexpr int kW = 256, kH = 4;

// The old picture: a different opaque colour at every dot.
KitPixel Old(int x, int y) {
  return {static_cast<uint8_t>(x), static_cast<uint8_t>(255 - x), static_cast<uint8_t>(y * 60),
          255};
}
constexpr KitPixel kNew{20, 200, 90, 255};

// A task that fills a box in one colour when drawn (a stand-in picture layer or filter).
class BoxTask : public Task {
 public:
  BoxTask(int32_t taskKind, int x1, int x2, unsigned int colour)
      : x1_(x1), x2_(x2), colour_(colour) {
    kind = taskKind;
  }
  void Update() override {}
  void Draw() override { DrawBox(x1_, 0, x2_, kH, colour_, 1); }

 private:
  int x1_, x2_;
  unsigned int colour_;
};

class TransitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTaskSystem();
    InitGraph();
    SetBackBufferSize(kW, kH);
    screen_ = MakeScreen(kW, kH, false);
    SetDrawScreen(screen_);
    SetDrawMode(kDrawNearest);
    ForgetBlendCache();
    g_screenHost = ScreenHost();
    std::filesystem::create_directories(folder_.Path() / "data");
  }
  void TearDown() override {
    // A test may have pointed the host at one of its own locals, which is gone by now, so the host
    // is reset before the tasks are shut down.
    g_screenHost = ScreenHost();
    ShutdownTaskSystem();
    ForgetBlendCache();
    InitGraph();
  }

  void PaintOld() {
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) KitTestWritePixel(screen_, x, y, Old(x, y));
    }
  }
  void PaintNew() {
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) KitTestWritePixel(screen_, x, y, kNew);
    }
  }
  // The task drawn over the new picture.
  void DrawOverNew(Task* task) {
    // The previous blend is still on the screen, so without this repaint each frame would fade
    // over the last result instead of over the new picture.
    PaintNew();
    task->Draw();
  }
  // Compares addresses and never reads through the pointer, so it can be asked about a task that
  // has already been deleted.
  static bool Alive(const Task* task) {
    bool found = false;
    WalkTasks([&](Task* t) { found = found || t == task; });
    return found;
  }
  // A kW x kH rule whose grey value is the column.
  void WriteGradientRule(const std::string& name) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kW;
    image.height = kH;
    image.format = PNG_FORMAT_GRAY;
    std::vector<uint8_t> dots(kW * kH);
    // Rows are kW dots wide, so i % kW is the column: dot 300 is row 1, column 44.
    for (int i = 0; i < kW * kH; ++i) dots[i] = static_cast<uint8_t>(i % kW);
    ASSERT_TRUE(png_image_write_to_file(&image, (folder_ / ("data/" + name)).c_str(), 0,
                                        dots.data(), 0, nullptr));
  }
  void ExpectFadedAt(int alpha, const std::string& what) {
    for (int y = 0; y < kH; ++y) {
      // Steps of 17 land on both edges, 0 and 255. A failed ASSERT leaves only this helper; the
      // calling test carries on.
      for (int x = 0; x < kW; x += 17) {
        ASSERT_EQ(KitTestReadPixel(screen_, x, y), Over(Old(x, y), kNew, alpha))
            << what << " at " << x << ", " << y;
      }
    }
  }

  TempFolder folder_{"transition", true};
  DataFolders data_{"data"};
  LogCapture log_;
  int screen_ = -1;
};

TEST_F(TransitionTest, SuperTransitionFadesOutOverItsDurationAndThenGoes) {
  PaintOld();
  auto* task = new CSuperTransition(30, 255, false, "");
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->kind, 43);
  EXPECT_EQ(task->GetPriority(), 11000.0f);
  for (int frame = 0; frame < 30; ++frame) {
    ASSERT_TRUE(Alive(task));
    DrawOverNew(task);
    const int alpha = static_cast<int>((1.0f - frame / 30.0f) * 255.0f);
    if (frame == 0 || frame == 15) {
      EXPECT_EQ(alpha, frame == 0 ? 255 : 127);
    }
    ExpectFadedAt(alpha, "frame " + std::to_string(frame));
    task->Update();
  }
  EXPECT_FALSE(Alive(task));
}

TEST_F(TransitionTest, PictureTransitionRedrawsLayersAndFiltersOverTheBackground) {
  const uint32_t background = GetColor(10, 20, 30);
  g_screenHost.backgroundColour = &background;
  new BoxTask(53, 0, 100, GetColor(200, 0, 0));    // a picture layer
  new BoxTask(58, 50, 150, GetColor(0, 0, 200));   // a screen filter
  new BoxTask(7, 0, kW, GetColor(255, 255, 255));  // neither: not drawn
  // The screen already holds the new picture when the transition is built, so the colours expected
  // below must come from drawing the tasks again, not from copying the screen.
  PaintNew();
  auto* task = new CTransition(120, 255, false, "");
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->kind, 43);
  EXPECT_EQ(task->GetPriority(), 3185.0f);
  // Right edges are exclusive: the layer covers 0-99 and the filter 50-149, so the filter wins on
  // the shared 50-99.
  auto captured = [](int x) -> KitPixel {
    if (x < 50) return {200, 0, 0, 255};
    if (x < 150) return {0, 0, 200, 255};  // filters after layers
    return {10, 20, 30, 255};
  };
  for (int frame = 0; frame < 120; ++frame) {
    // The faded part is cut to a whole number before the subtraction, so halves go up: frame 20
    // gives 255 - 42 = 213, where the other transition's formula gives 212.
    const int alpha = 255 - static_cast<int>(255.0f * frame / 120.0f);
    if (frame % 20 == 0 || frame == 119) {
      DrawOverNew(task);
      for (int x : {0, 49, 50, 149, 150, 255}) {
        ASSERT_EQ(KitTestReadPixel(screen_, x, 1), Over(captured(x), kNew, alpha))
            << "frame " << frame << " x " << x;
      }
    }
    task->Update();
  }
  EXPECT_FALSE(Alive(task));
}

TEST_F(TransitionTest, KeepStaysAfterTheLastFrameDrawingNothing) {
  PaintOld();
  auto* task = new CSuperTransition(3, 255, true, "");
  for (int i = 0; i < 5; ++i) task->Update();
  ASSERT_TRUE(Alive(task));
  EXPECT_FALSE(task->active);
  EXPECT_EQ(task->frame, 3);
  DrawOverNew(task);
  EXPECT_EQ(KitTestReadPixel(screen_, 7, 1), kNew);
  DeleteTasksOfKind(kTransitionKind);
  EXPECT_FALSE(Alive(task));
}

TEST_F(TransitionTest, ADurationOfZeroOrLessLastsOneFrame) {
  for (int duration : {0, -5}) {
    // Painted again for each duration, because the transition takes the screen as it is when built
    // and the previous round left other dots there.
    PaintOld();
    auto* super = new CSuperTransition(duration, 255, false, "");
    DrawOverNew(super);
    ExpectFadedAt(255, "duration " + std::to_string(duration));
    super->Update();
    EXPECT_FALSE(Alive(super)) << duration;
    // The picture transition captured the background alone (black), whole at its only frame.
    auto* picture = new CTransition(duration, 255, false, "");
    DrawOverNew(picture);
    EXPECT_EQ(KitTestReadPixel(screen_, 9, 1), (KitPixel{0, 0, 0, 255}));
    picture->Update();
    EXPECT_FALSE(Alive(picture)) << duration;
  }
}

TEST_F(TransitionTest, ARuleWipesThePictureAwayDarkDotsFirst) {
  WriteGradientRule("rule.png");
  PaintOld();
  auto* task = new CSuperTransition(30, 64, false, "rule.png");
  ASSERT_TRUE(task->hasRule);
  // Border (int)(255 * frame / 30); a dot of rule value v keeps coverage
  // clamp(round((v - T) * 255 / 64)) with T = border * (255 + 64) / 255 - 64.
  struct Case {
    int frame, border;
  };
  // Frames must ascend, since the loop below can only update forwards. The borders drop their
  // halves: 8.5, 127.5 and 246.5.
  const Case cases[] = {{0, 0}, {1, 8}, {15, 127}, {29, 246}};
  int frame = 0;
  for (const Case& c : cases) {
    while (frame < c.frame) {
      task->Update();
      ++frame;
    }
    EXPECT_EQ(task->Border(), c.border);
    DrawOverNew(task);
    // At border 0 the threshold is -64, so even v = 0 is fully covered. At border 127 it is about
    // 94.87: dots up to 94 are gone and those from 159 are still whole.
    const double t = c.border * (255.0 + 64) / 255.0 - 64;
    for (int v = 0; v < kW; ++v) {
      // The tiny addition keeps an exact half from rounding down through floating-point error:
      // border 127 with v = 95 gives 0.5, which must become 1.
      const double k = std::floor((v - t) * 255.0 / 64 + 0.5 + 1e-9);
      const int coverage = static_cast<int>(std::fmin(255, std::fmax(0, k)));
      ASSERT_EQ(KitTestReadPixel(screen_, v, 2), Over(Old(v, 2), kNew, coverage))
          << "frame " << c.frame << " v " << v;
    }
  }
  // The update that brings the frame to the duration deletes the task.
  while (frame < 30) {
    task->Update();
    ++frame;
  }
  EXPECT_FALSE(Alive(task));
}

TEST_F(TransitionTest, AMissingRuleIsLoggedAndFades) {
  PaintOld();
  auto* task = new CSuperTransition(30, 255, false, "missing.png");
  EXPECT_FALSE(task->hasRule);
  EXPECT_TRUE(log_.Has("missing.png"));
  for (int i = 0; i < 15; ++i) task->Update();
  DrawOverNew(task);
  ExpectFadedAt(127, "frame 15");
}

}  // namespace
