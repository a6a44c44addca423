// The single-word screen statements on the main object: fades and flashes, the quake, the
// tint, filters among the layers, keyframe paths of the camera and screen, and camera shakes.
// Each is run on the thread alone, so the frame's own steps do not move what it set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/task.h"
#include "display/curve_table.h"
#include "display/filter/screen_filter.h"
#include "interpreter_fixture.h"

namespace {

class LegacyScreenStatements : public Interpreter {
 protected:
  void SetUp() override {
    Interpreter::SetUp();
    CreateCurveTable();
  }
  void TearDown() override {
    ShutdownTaskSystem();
    DestroyCurveTable();
    Interpreter::TearDown();
  }
  // Runs the lines on the thread; N is 1 when the line after them ran too.
  void Run(const std::string& lines) {
    Load("N = 0\n" + lines + "\nN = 1\nEND\n").Run();
    EXPECT_EQ(Var("N"), 1.0) << lines;
  }
  static std::vector<Task*> TasksOfKind(int32_t kind) {
    std::vector<Task*> found;
    for (Task* t = g_taskTop; t != nullptr; t = t->next == g_taskTop ? nullptr : t->next) {
      if (t->kind == kind) found.push_back(t);
    }
    return found;
  }
  static std::vector<float> Values(const CurveTrack& track) {
    std::vector<float> values;
    for (const CurveTrackPoint& point : track.points) values.push_back(point.value);
    return values;
  }
};

TEST_F(LegacyScreenStatements, FadesRunByFifteenthsOfASecond) {
  struct Case {
    const char* line;
    float level;     // the level right after the statement
    float target;    // where the timed fade goes
    int32_t frames;  // its frames; 0 when none runs
  };
  const Case cases[] = {
      {"SCREENWHITEOUTMS 1000", 0.0f, 1.0f, 66}, {"SCREENWHITEOUTMS 10", 1.0f, 1.0f, 0},
      {"SCREENBLACKOUTMS 150", 0.0f, -1.0f, 10}, {"SCREENWHITEINMS 300", 1.0f, 0.0f, 20},
      {"SCREENBLACKINMS 300", -1.0f, 0.0f, 20},  {"SCREENFLASHMS 450", 1.0f, 0.0f, 30},
      {"SCREENFLASH 12", 1.0f, 0.0f, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    main_->FadeTo(0.0f, 0);
    Run(c.line);
    EXPECT_FLOAT_EQ(main_->fadeLevel, c.level);
    EXPECT_EQ(main_->fadeFramesLeft, c.frames);
    if (c.frames) {
      EXPECT_FLOAT_EQ(main_->fadeTarget, c.target);
    }
  }
}

TEST_F(LegacyScreenStatements, FlashAndShakeTakeANumberOnlyAsWritten) {
  struct Case {
    const char* line;
    float speed;
    int32_t quake;
  };
  const Case cases[] = {
      {"FLASH", 0.05f, 0},
      {"FLASH 10", 0.1f, 0},
      {"FLASH 0", 0.05f, 0},
      {"SHAKE", 0.0f, 60},
      {"SHAKE 25", 0.0f, 25},
      {"SCREENVIBRATION 40, 3", 0.0f, 40},
      {"SCREENVIBRATIONMS 1000, 3", 0.0f, 66},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    main_->fadeLevel = main_->fadeSpeedTarget = 0.0f;
    main_->quakeFrames = 0;
    Run(c.line);
    if (c.quake) {
      EXPECT_EQ(main_->quakeFrames, c.quake);
    } else {
      EXPECT_FLOAT_EQ(main_->fadeLevel, 1.0f);
      EXPECT_FLOAT_EQ(main_->fadeSpeedTarget, 0.0f);
      EXPECT_FLOAT_EQ(main_->fadeSpeed, c.speed);
    }
  }
  EXPECT_EQ(main_->quakeAmplitude, 3);
}

TEST_F(LegacyScreenStatements, FiltersStandAmongTheLayersAndGoTogether) {
  Run("SCREENFILTERGAUSS 10, 3\nSCREENFILTERGAUSS 20, 3, 50\nSCREENFILTERMONO 5, 10, 20\n"
      "SCREENFILTERMOTIONBLUR 2.5");
  std::vector<Task*> filters = TasksOfKind(kScreenFilterKind);
  ASSERT_EQ(filters.size(), 4u);
  EXPECT_FLOAT_EQ(filters[0]->GetPriority(), 3002.5f) << "the depth is not truncated";
  EXPECT_FLOAT_EQ(filters[1]->GetPriority(), 3005.0f);
  EXPECT_FLOAT_EQ(filters[2]->GetPriority(), 3010.0f);
  EXPECT_FLOAT_EQ(filters[3]->GetPriority(), 3020.0f);
  EXPECT_FLOAT_EQ(static_cast<CScreenFilterGauss*>(filters[2])->alpha, 1.0f);
  EXPECT_FLOAT_EQ(static_cast<CScreenFilterGauss*>(filters[3])->alpha, 0.5f);
  // Missing values of the motion blur are 0: no copies.
  EXPECT_EQ(static_cast<CScreenFilterMotionBlur*>(filters[0])->copies, 0);
  Run("SCREENFILTERREMOVE");
  EXPECT_TRUE(TasksOfKind(kScreenFilterKind).empty());
}

TEST_F(LegacyScreenStatements, PathsKeyTheirTracksFromAStartAtZero) {
  Run("CAMERAMOVEPASS 1, 30, 100, 50, 30, 0, 0");
  EXPECT_EQ(Values(main_->cameraTracks[kTrackCameraX]), (std::vector<float>{0, 100, 0}));
  EXPECT_EQ(Values(main_->cameraTracks[kTrackCameraY]), (std::vector<float>{0, 50, 0}));
  EXPECT_EQ(main_->cameraTracks[kTrackCameraX].kind, 1u);
  EXPECT_FALSE(main_->cameraTracks[kTrackCameraX].loop);

  Run("SCREENZOOMPASS 8, 10, 200, 50");
  EXPECT_EQ(Values(main_->screenTracks[kTrackScreenZoomX]), (std::vector<float>{0, 2.0f}));
  EXPECT_EQ(Values(main_->screenTracks[kTrackScreenZoomY]), (std::vector<float>{0, 0.5f}));
  EXPECT_FLOAT_EQ(main_->screenZoomX.base, 2.0f) << "the last key becomes the base";

  Run("CAMERALOOPANGLEPASS 1, 20, 45");
  EXPECT_EQ(Values(main_->cameraTracks[kTrackCameraAngle]), (std::vector<float>{0, 45}));
  EXPECT_TRUE(main_->cameraTracks[kTrackCameraAngle].loop);

  // Only the kind; and a key cut short by the end of the line is left out.
  Run("SCREENMOVEPASS 1");
  EXPECT_EQ(Values(main_->screenTracks[kTrackScreenX]), (std::vector<float>{0}));
  Run("SCREENMOVEPASS 1, 10, 5");
  EXPECT_EQ(Values(main_->screenTracks[kTrackScreenX]), (std::vector<float>{0}));

  // Past 20 values the list is read to its end and the rest dropped.
  Run("CAMERAMOVEPASS 1, 1,1,1, 2,2,2, 3,3,3, 4,4,4, 5,5,5, 6,6,6, 7,7,7, 8,8,8");
  EXPECT_EQ(main_->cameraTracks[kTrackCameraX].points.size(), 7u);
}

TEST_F(LegacyScreenStatements, CameraShakesDecayWithAZoomPulse) {
  Run("CAMERASHAKE 40, 10, 6, 4");
  const CurveTrack& x = main_->cameraTracks[kTrackShakeX];
  ASSERT_EQ(x.points.size(), 6u);  // the start, four random keys and the end
  for (size_t i = 1; i < 5; ++i) {
    EXPECT_FLOAT_EQ(x.points[i].duration, 10.0f);
    EXPECT_GE(x.points[i].value, -6.0f);
    EXPECT_LT(x.points[i].value, 6.0f);
  }
  EXPECT_EQ(x.kind, 5u);
  const CurveTrack& zoom = main_->cameraTracks[kTrackZoomShakeX];
  ASSERT_EQ(zoom.points.size(), 3u);
  EXPECT_FLOAT_EQ(zoom.points[1].duration, 5.0f);
  EXPECT_FLOAT_EQ(zoom.points[1].value, 12.0f / 320.0f);
  EXPECT_FLOAT_EQ(zoom.points[2].duration, 70.0f);

  // Step 0: only the end keys, and still the pulse.
  Run("CAMERASHAKE 40, 0, 6, 4");
  EXPECT_EQ(main_->cameraTracks[kTrackShakeX].points.size(), 2u);
  EXPECT_EQ(main_->cameraTracks[kTrackZoomShakeY].points.size(), 3u);

  // A shake of billions of steps keeps to what a curve holds.
  Run("CAMERALOOPSHAKE 2000000000, 1, 5, 5");
  EXPECT_EQ(main_->cameraTracks[kTrackCameraX].points.size(), static_cast<size_t>(kMaxCurveKeys));
  EXPECT_TRUE(main_->cameraTracks[kTrackCameraX].loop);
}

TEST_F(LegacyScreenStatements, TheScreenTintPositionAndCameraCentreAreSet) {
  Run("SCREENCOLOR 50, 100, 25\nSCREENPOSITION 12, -7, 99\nSETCAMERACENTER 100, 60");
  EXPECT_FLOAT_EQ(Record().values55455[0], 0.5f);
  EXPECT_FLOAT_EQ(Record().values55455[1], 1.0f);
  EXPECT_FLOAT_EQ(Record().values55455[2], 0.25f);
  EXPECT_FLOAT_EQ(main_->screenX.base, 12.0f);
  EXPECT_FLOAT_EQ(main_->screenY.base, -7.0f);
  EXPECT_EQ(main_->cameraCentre.x, 100);
  EXPECT_EQ(main_->cameraCentre.y, 60);
}

}  // namespace
