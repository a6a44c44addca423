// The single-word picture statements over a host with real layers on a 1280-wide screen: the
// CG and background waits, characters laid out and gliding, the character records, the effect
// picture and the transition.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "adv/layers/adv_layer.h"
#include "base/task.h"
#include "display/curve_table.h"
#include "display/effect_runtime.h"
#include "display/transition/transition.h"
#include "interpreter_fixture.h"
#include "kit/draw.h"
#include "kit/effect/effect_manager.h"
#include "kit/testing.h"
#include "settings/save/game_save_record.h"
#include "support/effect_files.h"
#include "support/game_globals.h"
#include "support/pixels.h"
#include "support/temp_folder.h"

namespace {

class LegacyPictureStatements : public Interpreter {
 protected:
  LegacyPictureStatements() {
    width_ = 1280;
    height_ = 720;
  }
  void SetUp() override {
    Interpreter::SetUp();
    std::filesystem::create_directories(game_.Path() / "data/bg");
    WritePng(game_ / "data/bg/red.png", 4, 4, KitPixel{255, 0, 0, 255});
    WritePng(game_ / "data/a.png", 4, 8, KitPixel{0, 0, 255, 255});
    CreateCurveTable();
  }
  void TearDown() override {
    ShutdownTaskSystem();
    DestroyCurveTable();
    Interpreter::TearDown();
  }
  // Loads the lines with "N = 1" after them; the first frame runs.
  void Start(const std::string& lines) {
    Load("N = 0\n" + lines + "\nN = 1\nEND\n");
    Frame();
  }
  CAdvLayer* Layer(int n) { return host_->GetLayer(n); }
  // The screen column the middle of layer n's picture is drawn at.
  int Centre(int n) { return Layer(n)->GetScreenX(false, false) + Layer(n)->GetImageWidth() / 2; }

  TempFolder game_{"legacy_picture", true};
  DataFolders folders_{"data"};
};

TEST_F(LegacyPictureStatements, PicturesHoldTheThreadForTheirWaitLessOneFrame) {
  struct Case {
    const char* lines;
    int frames;  // the frame, counted from 1, in which the next line runs
  };
  const Case cases[] = {
      {"SETCGWAITTIME 5\nCG \"bg\\red.png\"", 5},
      {"SETCGWAITTIME 5\nCG", 5},  // no picture, the same wait
      {"SETBGWAITTIME 3\nBG \"bg\\red.png\", 10, 20", 3},
      {"CGFAST \"bg\\red.png\"", 1},  // the counter a finished wait leaves
      {"CHARA 1, \"a.png\"\nBGFAST \"bg\\red.png\"", 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    Start(c.lines);
    for (int frame = 1; frame < c.frames; ++frame) {
      ASSERT_EQ(Var("N"), 0.0) << "frame " << frame;
      Frame();
    }
    EXPECT_EQ(Var("N"), 1.0);
  }
  // The background went to its layer at its place.
  ASSERT_NE(Layer(0), nullptr);
  EXPECT_EQ(Layer(0)->GetFileName(), "bg\\red.png");
}

TEST_F(LegacyPictureStatements, ANewPictureTakesTheSlotWhileTheOldFadesAboveIt) {
  Start("SETCGLAYER 7\nSETCGEFFECTTIME 20\nCGFAST \"bg\\red.png\"");
  CAdvLayer* old = Layer(7);
  ASSERT_NE(old, nullptr);
  Start("CGFAST \"a.png\", 30, 40, 200, 50");
  CAdvLayer* fresh = Layer(7);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, old);
  EXPECT_FLOAT_EQ(fresh->positionX, 30.0f);
  EXPECT_FLOAT_EQ(fresh->scaleX, 2.0f);
  EXPECT_FLOAT_EQ(fresh->scaleY, 0.5f);
  EXPECT_FLOAT_EQ(old->fadeLength, 20.0f) << "the old picture fades over the effect frames";
  EXPECT_GT(old->GetPriority(), fresh->GetPriority());
  EXPECT_EQ(+Record().cgLayer, 7);

  // Numbers beyond the float range are held at its end.
  const std::string huge = "(99999999999 * 99999999999 * 99999999999 * 99999999999)";
  Start("CGFAST \"a.png\", " + huge + ", 0, " + huge + ", -" + huge);
  EXPECT_EQ(Layer(7)->positionX, FLT_MAX);
  EXPECT_EQ(Layer(7)->scaleX, FLT_MAX);
  EXPECT_EQ(Layer(7)->scaleY, -FLT_MAX);
  EXPECT_EQ(Var("N"), 1.0);

  // Fast-forwarded, the old picture goes at once and nothing waits.
  host_->skipping = true;
  g_globalConfig->skipSpeed = 100;
  Start("CG \"bg\\red.png\"");
  EXPECT_EQ(Var("N"), 1.0);
}

TEST_F(LegacyPictureStatements, CharactersShareTheWidthAndTheOthersGlideWhenOneLeaves) {
  Start("CHARA 1, \"a.png\"\nCHARA 2, \"a.png\"\nCHARA 3, \"a.png\"");
  ASSERT_EQ(Var("N"), 1.0);
  for (int c = 1; c <= 3; ++c) {
    ASSERT_NE(Layer(c), nullptr);
    EXPECT_EQ(Layer(c)->anchorMode, 1);
  }
  Frames(40);
  EXPECT_EQ(Centre(1), 320);
  EXPECT_EQ(Centre(2), 640);
  EXPECT_EQ(Centre(3), 960);

  CAdvLayer* leaving = Layer(2);
  Start("CHARA 2, \"\"");
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_EQ(Layer(2), nullptr);
  EXPECT_EQ(Record().layers[2].inUse, 0);
  EXPECT_FLOAT_EQ(leaving->fadeTo, 0.0f) << "the leaving character fades out";
  // Each stays where it stood and glides to its new centre (an integer step of 426).
  EXPECT_NEAR(Centre(1), 320, 8);
  EXPECT_NEAR(Centre(3), 960, 8);
  Frames(31);
  EXPECT_FLOAT_EQ(Layer(1)->moveOffsetX, 0.0f);
  EXPECT_FLOAT_EQ(Layer(3)->moveOffsetX, 0.0f);
  EXPECT_EQ(Centre(1), 426);
  EXPECT_EQ(Centre(3), 852);

  Start("CHARAOFF");
  EXPECT_EQ(Layer(1), nullptr);
  EXPECT_EQ(Layer(3), nullptr);
  EXPECT_EQ(Var("N"), 1.0);
}

TEST_F(LegacyPictureStatements, TheRecordBuildsThePathAndTheBaseOffset) {
  Start(
      "CHARA_FOLDER 4, \"Chara\"\nCHARA_NAME 4, \"Ann\"\nCHARA_SIZE 4, \"L\", 10, -20\n"
      "CHARA 4, \"Smile.png\", 5, 5, 50, 50, 15");
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_STREQ(Record().commandTexts[4].text[0], "Chara");
  EXPECT_STREQ(Record().commandTexts[4].text[1], "Ann");
  EXPECT_STREQ(Record().commandTexts[4].text[2], "L");
  ASSERT_NE(Layer(4), nullptr);
  EXPECT_EQ(Layer(4)->GetFileName(), "chara\\ann\\l\\smile.png");
  EXPECT_FLOAT_EQ(Layer(4)->baseX, 15.0f);
  EXPECT_FLOAT_EQ(Layer(4)->baseY, -15.0f);
  EXPECT_FLOAT_EQ(Layer(4)->scaleX, 0.5f);
  EXPECT_FLOAT_EQ(Layer(4)->angle, 15.0f);
}

TEST_F(LegacyPictureStatements, CharactersOutsideTheSlotsAreReportedAndWriteNothing) {
  struct Case {
    const char* line;
    bool stops;  // a script error: the statement completes and the script stops
  };
  const Case cases[] = {
      {"CHARA_NAME 128, \"x\"", false},    {"CHARA_FOLDER -1, \"x\"", false},
      {"CHARA_CLOTHES 500, \"x\"", false}, {"CHARA_SIZE 128, \"x\", 1, 2", false},
      {"CHARA 128, \"a.png\"", true},      {"CHARA 131, \"a.png\"", true},
      {"CHARA 200, \"a.png\"", true},      {"CHARA 99999999999, \"a.png\"", true},
      {"CHARA -1, \"a.png\"", false},
  };
  const std::vector<uint8_t> before(
      reinterpret_cast<const uint8_t*>(&Record()),
      reinterpret_cast<const uint8_t*>(&Record()) + sizeof(GameSaveRecord));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    g_pendingLogText.clear();
    host_->scriptsRunning = 1;
    Start(c.line);
    EXPECT_NE(Log().find("レイヤ総数を超えています"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("停止") != std::string::npos, c.stops) << Log();
    EXPECT_EQ(host_->scriptsRunning == 0, c.stops);
    if (!c.stops) {
      EXPECT_EQ(Var("N"), 1.0) << "the next line still runs";
    }
    EXPECT_EQ(std::memcmp(before.data(), &Record(), sizeof(GameSaveRecord)), 0);
  }
  // The message window's slot is untouched.
  EXPECT_NE(host_->taskSlots[131], nullptr);
}

TEST_F(LegacyPictureStatements, TheEffectPictureIsAddedAndTakenAway) {
  Start("EFFECT \"bg\\red.png\"");
  ASSERT_NE(Layer(30), nullptr);
  EXPECT_EQ(Layer(30)->drawMode, 1);
  EXPECT_FLOAT_EQ(Layer(30)->fadeFrom, 0.0f);
  EXPECT_FLOAT_EQ(Layer(30)->scaleX, 320.0f) << "fitted to the screen";
  CAdvLayer* old = Layer(30);
  Start("EFFECT \"\"");
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_EQ(Layer(30), nullptr);
  EXPECT_EQ(Record().layers[30].inUse, 0);
  EXPECT_FLOAT_EQ(old->fadeLength, 60.0f);
}

// A loop that replaces the picture several times between two frames: every picture a frame's
// update passed fades out; the others came and went within one frame's statements and go at once.
// A machine too slow to draw every frame shows the same story. WAIT.FRAME(1) waits no frame, so
// such a loop lets no update pass, and none of the pictures it replaces stays.
TEST_F(LegacyPictureStatements, APictureReplacedBeforeAnUpdatePassedItGoesAtOnce) {
  ASSERT_TRUE(StartEffectRuntime(1280, 720));
  WriteSmallEffect(game_.Path() / "data/fx/spark.efk", 1000);
  host_->maxStatementsPerFrame = 40;  // several pictures a frame
  struct Case {
    const char* picture;
    const char* wait;
    bool late;  // every frame comes 80 ms late, so that most are not drawn
    int layers;
  };
  // With a wait, the slot's own and one fading for each of the 59 frames before: a fade lasts 60
  // frames.
  const Case cases[] = {{"EFFECT \"fx\\spark.efk\"", "WAIT.FRAME(2)", false, 60},
                        {"BGFAST \"bg\\red.png\"", "WAIT.FRAME(2)", false, 60},
                        {"BGFAST \"bg\\red.png\"", "WAIT.FRAME(2)", true, 60},
                        {"EFFECT \"fx\\spark.efk\"", "WAIT.FRAME(1)", false, 1},
                        {"BGFAST \"bg\\red.png\"", "WAIT.FRAME(1)", false, 1}};
  int loop = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + " " + c.wait + (c.late ? ", late frames" : ""));
    const std::string label = "L" + std::to_string(++loop);
    const std::string line = std::string(c.picture) + "\n";
    Load("LABEL " + label + "\n" + line + line + line + c.wait + "\nGOTO " + label + "\n");
    int undrawn = 0;
    for (int frame = 0; frame < 100; ++frame) {
      if (c.late) KitTestAdvanceClock(80);
      Frame();
      if (main_->drawSkipCount > 0) ++undrawn;
    }
    EXPECT_EQ(undrawn >= 40, c.late) << undrawn << " frames undrawn";
    EXPECT_EQ(CountTasksOfKind(kLayerTaskKind), c.layers);
    // Nor do the effects played on the way: at most the last ones stopped wait for an update.
    EXPECT_LE(EffectRunCount(g_effectManager), static_cast<size_t>(c.layers) + 3);
    host_->DeleteThreads();
    DeleteTasksOfKind(kLayerTaskKind);
    // The effects of the layers deleted go over the next updates.
    for (int i = 0; i < 3; ++i) UpdateEffectManager(g_effectManager, 1.0f);
    ASSERT_EQ(EffectRunCount(g_effectManager), 0u);
  }
  ShutDownEffectRuntime();
}

// However long the fades a script asks for, and however often, no more than a bound of layers
// fade out at once: past it the one nearest its end goes.
TEST_F(LegacyPictureStatements, LayersFadingOutAtOnceAreBounded) {
  host_->maxStatementsPerFrame = 60;  // several fades a frame
  Load(
      "LABEL L\nLAYER.LOAD(0, \"bg\\red.png\", 0, 0)\nLAYER.FADE.OUT(0, 1000000, 0)\n"
      "N = N + 1\nWAIT.FRAME(1)\nGOTO L\n");
  Frames(40);
  ASSERT_GT(Var("N"), 2.0 * CAdvLayer::kMaxFadingLayers) << "far more fades than the bound";
  EXPECT_EQ(CountTasksOfKind(kLayerTaskKind), CAdvLayer::kMaxFadingLayers);
  host_->DeleteThreads();
  DeleteTasksOfKind(kLayerTaskKind);
}

TEST_F(LegacyPictureStatements, ATransitionStartsUnlessFastForwarded) {
  Start("TRANSITION \"\", 30");
  EXPECT_TRUE(HasTaskOfKind(kTransitionKind));
  EXPECT_EQ(Var("N"), 1.0);
  host_->skipping = true;
  g_globalConfig->skipSpeed = 100;
  Start("TRANSITION \"\", 30, 128");
  EXPECT_FALSE(HasTaskOfKind(kTransitionKind)) << "the running one ended, none started";
  EXPECT_EQ(Var("N"), 1.0);
}

}  // namespace
