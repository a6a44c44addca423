// Masks, transitions, particles and the small effect tasks under hostile data and settings:
// damaged pictures, screens that cannot be made, values that are not numbers or far out of
// range, and sequences their owners are not expected to follow.
#include <gtest/gtest.h>
#include <png.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/rand.h"
#include "base/task.h"
#include "display/blend_mode.h"
#include "display/mask/mask.h"
#include "display/particle/effect_host.h"
#include "display/particle/graphic_mouse_cursor.h"
#include "display/particle/niko_niko_text.h"
#include "display/particle/normal_effect.h"
#include "display/particle/particle_effect.h"
#include "display/particle/particle_factory.h"
#include "display/screen_host.h"
#include "display/sprite.h"
#include "display/surface.h"
#include "display/transition/transition.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/mask.h"
#include "kit/testing.h"
#include "support/game_globals.h"
#include "support/pixels.h"
#include "support/temp_folder.h"

namespace {

// Drives the display effects with bad input and checks what must survive it: the current draw
// screen, its dots, the mask screen count and finite particle positions. The fixture points the
// global hosts at its own fields, so a test changes the screen size or camera by writing width_,
// height_ or g_pose, and the effects read the new values on their next use. Pictures are written
// to a temporary data folder and loaded by bare name. Many calls have no expectation after them;
// they only have to return.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr KitPixel kRed{255, 0, 0, 255};
constexpr KitPixel kWhite{255, 255, 255, 255};
constexpr uint8_t kAxisOff = 0;

// The camera hook is a lambda without captures, so the pose it returns has to live outside the
// fixture.
ScreenCamera g_pose;

class EffectsAttackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTaskSystem();
    InitGraph();
    SetBackBufferSize(64, 48);
    // InitGraph drops every graph, so the screen is made after it and only then selected for
    // drawing.
    screen_ = MakeScreen(64, 48, true);
    SetDrawScreen(screen_);
    SetDrawMode(kDrawNearest);
    ForgetBlendCache();
    g_maskScreenUsers = 0;
    // A fixed seed makes the particle runs repeat exactly.
    rand_.Seed(7);
    g_effectHost.rand = &rand_;
    g_screenHost.screenWidth = &width_;
    g_screenHost.screenHeight = &height_;
    g_screenHost.axisMode = &kAxisOff;
    g_pose = ScreenCamera();
    g_screenHost.camera = [] { return g_pose; };
    std::filesystem::create_directories(folder_.Path() / "data");
  }
  void TearDown() override {
    // The hosts hold pointers to rand_, width_ and height_, which die with the fixture, so they
    // are reset before it goes.
    g_effectHost = EffectHost();
    g_screenHost = ScreenHost();
    ShutdownTaskSystem();
    ForgetBlendCache();
    InitGraph();
  }

  std::string Data(const std::string& name) const { return folder_ / ("data/" + name); }
  void WriteBytes(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything loads it. Binary mode keeps the line-end bytes of the PNG signature as written.
    std::ofstream(Data(name), std::ios::binary) << bytes;
  }
  void Fill(KitPixel colour) const {
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) KitTestWritePixel(screen_, x, y, colour);
    }
  }
  bool ScreenIs(KitPixel colour) const {
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) {
        if (KitTestReadPixel(screen_, x, y) != colour) return false;
      }
    }
    return true;
  }
  // Only compares addresses and never reads through `task`, so it can be asked about a task that
  // has already been deleted.
  static bool Alive(const Task* task) {
    bool found = false;
    WalkTasks([&](Task* t) { found = found || t == task; });
    return found;
  }

  TempFolder folder_{"effects_attack", true};
  DataFolders data_{"data"};
  LogCapture log_;
  CRand rand_;
  int32_t width_ = 64;
  int32_t height_ = 48;
  int screen_ = -1;
};

// A grey PNG of w x h, every dot `level`.
void WriteGreyPng(const std::string& path, int w, int h, uint8_t level) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> dots(static_cast<size_t>(w) * h, level);
  // A row stride of 0 lets libpng take it from the width, which fits the tightly packed dots. A
  // failed ASSERT leaves only this helper, not the calling test.
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, dots.data(), 0, nullptr));
}

TEST_F(EffectsAttackTest, AMaskWhoseScreenCannotBeMadeLeavesTheCurrentScreenAlone) {
  WriteGreyPng(Data("white.png"), 8, 8, 255);
  struct Case {
    const char* what;
    int32_t screenWidth;
    bool resetKit;  // the kit drops every graph after the mask was loaded
  } cases[] = {{"screen size 0", 0, false}, {"kit reset", 64, true}};
  for (const Case& c : cases) {
    // The size has to change before the mask is loaded. Load still succeeds in both cases, so the
    // trouble first shows in Draw.
    width_ = c.screenWidth;
    CMask mask;
    ASSERT_TRUE(mask.Load("white.png")) << c.what;
    mask.SetPosition(4.0f, 4.0f);
    if (c.resetKit) {
      // This drops the test's own screen along with the mask's graphs, so a new one is made and
      // selected before the source and the comparison use it.
      InitGraph();
      screen_ = MakeScreen(64, 48, true);
      SetDrawScreen(screen_);
    }
    CSurface source;
    source.CreateScreen(64, 48);
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) KitTestWritePixel(source.graph, x, y, kWhite);
    }
    // Source and mask are both white, so any dot the mask let through would turn the red screen
    // white.
    Fill(kRed);
    mask.Draw(source, 0);
    EXPECT_TRUE(ScreenIs(kRed)) << c.what;
    EXPECT_EQ(GetDrawScreen(), screen_) << c.what;
    width_ = 64;
  }
  // Each mask was destroyed at the end of its round, so no user of the shared mask screen may be
  // left over.
  EXPECT_EQ(g_maskScreenUsers, 0);
}

TEST_F(EffectsAttackTest, MasksTakeDamagedPicturesAndWildPositions) {
  // These two heights straddle the largest picture a mask accepts: 16384 loads and 16385 does not.
  WriteGreyPng(Data("tall.png"), 1, 16384, 255);
  WriteGreyPng(Data("taller.png"), 1, 16385, 255);
  WriteGreyPng(Data("dot.png"), 1, 1, 255);
  WriteBytes("empty.png", "");
  WriteBytes("text.png", "not a picture at all");
  {
    std::ifstream in(Data("dot.png"), std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WriteBytes("cut.png", whole.substr(0, whole.size() / 2));
  }
  struct Load {
    const char* name;
    bool loads;
  } loads[] = {{"empty.png", false},  {"text.png", false}, {"cut.png", false},
               {"taller.png", false}, {"dot.png", true},   {"tall.png", true}};
  CMask mask;
  for (const Load& l : loads) {
    // Clearing the log ties the message check to this load alone; otherwise an earlier failure
    // would satisfy it.
    g_pendingLogText.clear();
    EXPECT_EQ(mask.Load(l.name), l.loads) << l.name;
    EXPECT_EQ(log_.Has("マスクデータのロードに失敗しました"), !l.loads) << l.name;
  }
  // Six loads into one mask, four of them failed, still count as a single user.
  EXPECT_EQ(g_maskScreenUsers, 1);

  struct Pose {
    const char* what;
    void (*set)(ScreenCamera&, CMask&);
  } poses[] = {
      {"not a number",
       [](ScreenCamera& c, CMask& m) {
         c.x = c.zoomX = c.angle = c.shakeY = c.screenX = kNaN;
         m.positionX = m.offsetY = kNaN;
       }},
      {"infinite",
       [](ScreenCamera& c, CMask& m) {
         c.y = c.zoomY = c.zoomShakeX = c.screenY = kInf;
         c.angle = -kInf;
         m.positionY = m.offsetX = -kInf;
       }},
      {"far out",
       [](ScreenCamera& c, CMask& m) {
         c.x = -3e38f;
         c.angle = 3e38f;
         c.centreX = INT_MAX;
         c.centreY = INT_MIN;
         m.positionX = 3e38f;
         m.offsetX = 3e38f;
         m.offsetY = -3e38f;
       }},
      {"at the int limits",
       [](ScreenCamera&, CMask& m) {
         // As a float, INT_MAX rounds up to 2147483648, one more than an int can hold, while
         // INT_MIN is exact.
         m.positionX = static_cast<float>(INT_MAX);
         m.positionY = static_cast<float>(INT_MIN);
       }},
  };
  CSurface source;
  source.CreateScreen(64, 48);
  for (const Pose& p : poses) {
    g_pose = ScreenCamera();
    mask.SetPosition(0.0f, 0.0f);
    p.set(g_pose, mask);
    // A null axis pointer is tried with every pose as well. What gets drawn is not compared, only
    // that the draw screen is put back.
    for (const uint8_t* axis : {&kAxisOff, static_cast<const uint8_t*>(nullptr)}) {
      g_screenHost.axisMode = axis;
      mask.Draw(source, 0);
      EXPECT_EQ(GetDrawScreen(), screen_) << p.what;
    }
    g_screenHost.axisMode = &kAxisOff;
  }
}

TEST_F(EffectsAttackTest, TransitionsTakeAnyDurationRangeAndRule) {
  WriteGreyPng(Data("rule.png"), 3, 2, 128);
  // The bytes open with a valid PNG signature, so the damage lies behind it and not in the file
  // type.
  WriteBytes("bad.png", "\x89PNG\r\n\x1a\n broken");
  struct Case {
    int32_t duration, range;
    const char* rule;
    bool wipes;
  } cases[] = {
      {0, 255, "", false},
      {-7, 0, "rule.png", true},
      {INT_MIN, INT_MIN, "rule.png", true},
      {INT_MAX, INT_MAX, "rule.png", true},
      {INT_MAX, -1, "", false},
      {3, 256, "bad.png", false},
  };
  for (const Case& c : cases) {
    for (bool super : {true, false}) {
      Fill(kRed);
      CTransitionTask* t = super ? static_cast<CTransitionTask*>(
                                       new CSuperTransition(c.duration, c.range, true, c.rule))
                                 : new CTransition(c.duration, c.range, true, c.rule);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->hasRule, c.wipes) << c.duration << " " << c.rule;
      // Four rounds take the transition of duration 3 past its end, and the screen is recaptured
      // in the middle of the run.
      for (int i = 0; i < 4; ++i) {
        t->Draw();
        t->Update();
        t->Recapture();
      }
      // The border has to stay within a byte's range, even for durations and ranges at the int
      // limits.
      EXPECT_GE(t->Border(), 0);
      EXPECT_LE(t->Border(), 255);
      delete static_cast<Task*>(t);
    }
  }
  EXPECT_TRUE(log_.Has("[bad.png]"));
}

TEST_F(EffectsAttackTest, FactoriesTakeAnyNumberAndTheirParticlesStayFinite) {
  // burst, rate, speed, direction, spread, alpha, depth; each row spoils one or several.
  struct Case {
    float v[7];
  } cases[] = {
      {{kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN}},
      {{40, 150, kInf, kInf, kInf, kInf, kInf}},
      {{40, 150, -kInf, -kInf, -kInf, -kInf, -kInf}},
      {{40, 150, 3e38f, 3e38f, 3e38f, 3e38f, 3e38f}},
      {{40, 150, -3e38f, -3e38f, -3e38f, -3e38f, -3e38f}},
      {{-5, -1e9f, -4, -90, -30, -0.5f, -2}},
      {{40, 150, 4, 90, 2e8f, 1, 1}},
      {{40, 150, kNaN, 90, 0, 1, 0}},
  };
  for (int32_t side : {64, 0, -5, 2000000000}) {
    width_ = height_ = side;
    for (const Case& c : cases) {
      auto* factory =
          new CAdvParticleFactory(c.v[0], c.v[1], "", c.v[2], c.v[3], c.v[4], c.v[5], c.v[6]);
      ASSERT_NE(factory, nullptr);
      // The same values go in a second time through Change, so both the constructor and the later
      // setter meet them.
      factory->Change(c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5], c.v[6]);
      // A frame each through a camera at rest, one that is not a number and one far out.
      for (int pose = 0; pose < 3; ++pose) {
        // Pose 0 is the camera at rest and does not use this value; pose 1 takes NaN and pose 2
        // takes 3e38.
        const float wild = pose == 1 ? kNaN : 3e38f;
        g_pose = ScreenCamera();
        if (pose > 0) g_pose.x = g_pose.zoomY = g_pose.angle = g_pose.shakeX = wild;
        g_pose.screenZoomX = pose > 0 ? wild : 1.0f;
        g_screenHost.axisMode = pose == 1 ? nullptr : &kAxisOff;
        UpdateAllTasks();
        DrawAllTasks();
      }
      g_pose = ScreenCamera();
      g_screenHost.axisMode = &kAxisOff;
      // What is left of the particles is somewhere.
      WalkTasks([&](Task* task) {
        // The walk visits the factory and any other task too, so the cast picks out the particles.
        if (auto* p = dynamic_cast<CAdvParticleEffect*>(task)) {
          EXPECT_TRUE(std::isfinite(p->x) && std::isfinite(p->y) && std::isfinite(p->z))
              << side << " " << c.v[2];
        }
      });
      // All rows share one task system. Without this, particles from earlier rows would be walked
      // and checked again in later ones.
      DeleteTasksOfKind(kParticleKind);
      FlushDeletedTasks();
      FlushDeletedTasks();
    }
  }
}

TEST_F(EffectsAttackTest, SmallEffectsWithoutTheirPicturesDrawNothing) {
  WriteBytes("broken.png", "\x89PNG\r\n\x1a\n");
  WriteBytes("broken.ssf", "<profile><motion file=\"../../x.mtn\"/>");
  WriteBytes("broken.atlas", "page.png\nsize: -1,99999999\n");
  // No cursor loads this file by name; it shares its base name with the broken atlas.
  WriteBytes("broken.json", "{\"skeleton\": [");
  Fill(kRed);
  for (const char* name : {"", "missing.png", "broken.png", "broken.ssf", "broken.atlas"}) {
    auto* cursor = new CAdvGraphicMouseCursor(name, kNaN, 3e38f);
    ASSERT_NE(cursor, nullptr);
    EXPECT_FALSE(cursor->sprite.loaded) << name;
    cursor->Update();
    cursor->Draw();
  }
  // This effect has no sprite at all, and its position is not finite either.
  auto* bare = new CNormalEffect(100.0f);
  bare->x = kNaN;
  bare->y = -kInf;
  bare->Update();
  bare->Draw();
  for (const char* line : {"", " "}) {
    auto* text = new CNikoNikoText(line);
    text->Update();
    text->Draw();
  }
  EXPECT_TRUE(ScreenIs(kRed));
}

TEST_F(EffectsAttackTest, AnEffectWithNoMotionToPlayGoes) {
  auto* sprite = new CSprite();
  sprite->kind = kSpriteProfile;
  // The sprite claims to be loaded but has been given no motions, so motion 3 has nothing to play.
  sprite->loaded = true;
  auto* effect = new CNormalEffect(100.0f);
  effect->sprite = sprite;
  effect->ownsSprite = true;
  effect->motion = 3;
  // Update may delete the effect, so its presence is checked before each call. The limit of 1000
  // ends the loop if it never goes.
  for (int i = 0; i < 1000 && Alive(effect); ++i) effect->Update();
  EXPECT_FALSE(Alive(effect));
}

}  // namespace
