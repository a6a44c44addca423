// Effects played and then drawn: what the draw list carries of a blending flipbook, and the
// bound on what one effect hands the compositor in a frame, over files written by the tools.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "effect_builder.h"
#include "effect_file_writer.h"
#include "kit/charset.h"
#include "kit/effect.h"
#include "kit/effect/effect_manager.h"
#include "kit/effect/render/effect_render.h"
#include "kit/kit_fixture.h"
#include "kit/system.h"
#include "kit/testing.h"
#include "support/temp_folder.h"

namespace {

std::vector<std::string> g_logged;

class EffectRenderPlayed : public KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    // The effects' clock stands still: what they draw never depends on how fast a test runs.
    KitTestStartClock();
    g_logged.clear();
    SetKitLogSink([](KitLogLevel, const char* line) { g_logged.push_back(line); });
    manager_ = CreateEffectManager(8000);
    ASSERT_NE(manager_, nullptr);
    SetEffectProjection2D(manager_, 640, 480);
  }
  void TearDown() override {
    DestroyEffectManager(manager_);
    SetKitLogSink(nullptr);
    KitTestStopClock();
    KitFixture::TearDown();
  }

  // Writes the effect (as `name`, or a name of its own), loads it and starts it in the middle of
  // the screen.
  int Play(const EffectData& data, std::string name = {}) {
    const std::vector<uint8_t> bytes = WriteEffectFile(data, 1610);
    if (name.empty()) name = "fx" + std::to_string(files_++) + ".efk";
    const std::string path = folder_.Write(name, std::string(bytes.begin(), bytes.end()));
    std::u16string wide;
    EXPECT_TRUE(Utf8ToUtf16(path, wide));
    const int handle = LoadEffect(manager_, wide, 1.0f);
    EXPECT_GE(handle, 0);
    EXPECT_EQ(PlayEffect(manager_, handle, 320, -240, 0), 0);
    return handle;
  }
  void Update(int frames) {
    for (int i = 0; i < frames; ++i) UpdateEffectManager(manager_, 1.0f);
  }
  std::vector<EffectDrawInstance> Instances(int handle) {
    EffectDrawList list;
    BuildEffectDrawListFor(manager_, handle, &list);
    std::vector<EffectDrawInstance> out;
    for (const EffectDrawGroup& g : list.groups) {
      out.insert(out.end(), g.instances.begin(), g.instances.end());
    }
    return out;
  }
  // Draws the effect as a frame does; returns the triangles its list hands the compositor.
  size_t Draw(int handle) {
    BeginEffectRender(manager_);
    EXPECT_EQ(DrawEffect(manager_, handle), 0);
    EndEffectRender(manager_);
    EffectDrawList list;
    BuildEffectDrawListFor(manager_, handle, &list);
    const EffectResources none;  // drawn white: the geometry is what counts
    return DrawEffectList(*GetLoadedEffectData(manager_, handle), none, list, nullptr);
  }
  int CutsLogged() const {
    int n = 0;
    for (const std::string& line : g_logged) n += line.find("triangles") != std::string::npos;
    return n;
  }

  EffectManager* manager_ = nullptr;
  TempFolder folder_{"effect_render_played"};
  int files_ = 0;
};

TEST_F(EffectRenderPlayed, ABlendingFlipbookNamesItsNextCellAndTheShareGone) {
  // Eight cells of 4 frames in a 4 x 2 grid, running forwards then back (the reverse loop).
  EffectData data = MakeEffect();
  const int sprite = AddEffectSprite(data, 0, -1);
  EffectNode& node = data.nodes[static_cast<size_t>(sprite)];
  SetEffectSpawning(node, 1, 1, 100, 100);
  EffectUV& uv = node.renderer.uv[0];
  uv.kind = 2;
  const float w = 0.25f, h = 0.5f;
  uv.rect[2] = w;
  uv.rect[3] = h;
  uv.frameLength = 4;
  uv.cellsX = 4;
  uv.cellsY = 2;
  uv.loop = 2;
  uv.interpolation = 1;
  const int handle = Play(data);
  auto cell = [](int n) { return (n / 8) % 2 == 1 ? 7 - n % 8 : n % 8; };
  for (int frame = 1; frame <= 70; ++frame) {
    Update(1);
    const std::vector<EffectDrawInstance> drawn = Instances(handle);
    ASSERT_EQ(drawn.size(), 1u);
    const EffectDrawInstance& i = drawn[0];
    SCOPED_TRACE(testing::Message() << "frame " << frame << ", age " << i.livingTime);
    const int n = static_cast<int>(i.livingTime / 4);
    const int from = cell(n), to = cell(n + 1);
    EXPECT_FLOAT_EQ(i.uv[0], w * (from % 4));
    EXPECT_FLOAT_EQ(i.uv[1], h * (from / 4));
    EXPECT_FLOAT_EQ(i.cellShift[0], w * (to % 4 - from % 4));
    EXPECT_FLOAT_EQ(i.cellShift[1], h * (to / 4 - from / 4));
    EXPECT_FLOAT_EQ(i.cellBlend, i.livingTime / 4 - n);
  }
}

TEST_F(EffectRenderPlayed, OneEffectHandsTheCompositorABoundedFrame) {
  // At the format's caps: a thousand crescent rings of 4096 vertices born at once, and strips
  // through a thousand instances split 1024 times; each also with its instances sent off at a
  // speed that is not a number.
  struct Case {
    const char* what;
    int kind;
    bool nanSpeed;
  };
  const Case cases[] = {
      {"crescents", kEffectNodeRing, false}, {"crescents at NaN", kEffectNodeRing, true},
      {"ribbons", kEffectNodeRibbon, false}, {"ribbons at NaN", kEffectNodeRibbon, true},
      {"tracks", kEffectNodeTrack, false},   {"tracks at NaN", kEffectNodeTrack, true},
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_logged.clear();
    EffectData data = MakeEffect();
    int index = 0;
    if (c.kind == kEffectNodeRing) {
      index = AddEffectRing(data, 0, -1, 5, 10);
      EffectRingParams& ring = data.nodes[static_cast<size_t>(index)].ring;
      ring.vertexCount = 4096;
      ring.shape = 1;
      ring.startingFade = ring.endingFade = 30;
      ring.startingAngle.fixed = 0;
      ring.endingAngle.fixed = 300;
    } else if (c.kind == kEffectNodeRibbon) {
      index = AddEffectRibbon(data, 0, -1);
      data.nodes[static_cast<size_t>(index)].ribbon.splineDivision = 1024;
    } else {
      index = AddEffectTrack(data, 0, -1, 4);
      data.nodes[static_cast<size_t>(index)].track.splineDivision = 1024;
      data.nodes[static_cast<size_t>(index)].track.smoothing = true;
    }
    EffectNode& node = data.nodes[static_cast<size_t>(index)];
    SetEffectSpawning(node, 1000, 0, 60, 60);
    const float fast = c.nanSpeed ? nan : 3;
    SetEffectMotion(node, EffectAt(0, 0), EffectRange3({-fast, -3, 0}, {fast, 3, 0}));
    const int handle = Play(data);
    Update(3);
    KitTestRecordEffectDraws(manager_, handle, true);
    const size_t triangles = Draw(handle);
    EXPECT_LE(triangles, kMaxEffectTriangles);
    const std::vector<KitTestEffectInstance> drawn = KitTestLastEffectDraw(manager_, handle);
    if (c.kind == kEffectNodeRing && !c.nanSpeed) {
      // Each ring drawn is 256 segments of four triangles: the rest did not fit.
      ASSERT_GE(EffectLiveInstanceCount(manager_, handle), 1000);
      EXPECT_EQ(drawn.size(), kMaxEffectTriangles / (256 * 4));
      EXPECT_EQ(triangles, drawn.size() * 256 * 4);
    }
    Draw(handle);
    EXPECT_LE(CutsLogged(), 1);  // a cut effect says so once, however often it is drawn
    if (triangles == kMaxEffectTriangles) {
      EXPECT_EQ(CutsLogged(), 1);
    }
    StopEffect(manager_, handle);
  }
}

TEST_F(EffectRenderPlayed, EveryLayerOfAFrameSharesOneBudgetThatEachUpdateRenews) {
  // Screen-sized sprites, three hundred an effect: more than a frame may fill.
  EffectData data = MakeEffect();
  const int sprite = AddEffectSprite(data, 0, -1);
  SetEffectSpawning(data.nodes[static_cast<size_t>(sprite)], 300, 0, 100, 100);
  SetEffectSize(data.nodes[static_cast<size_t>(sprite)], 2000);
  // Two layers of one file and a layer of another.
  const int layers[3] = {Play(data, "layer.efk"), Play(data, "layer.efk"), Play(data, "other.efk")};
  const int screen = MakeScreen(640, 480, false);
  auto frame = [&](std::initializer_list<int> drawn) {
    Update(1);
    SetDrawScreen(screen);
    // A picture covering the screen first: the effects' draws are recorded, never run.
    DrawBox(0, 0, 640, 480, GetColor(0, 0, 0), 1);
    size_t sprites = 0;
    for (int layer : drawn) {
      KitTestRecordEffectDraws(manager_, layer, true);
      BeginEffectRender(manager_);
      DrawEffect(manager_, layer);
      EndEffectRender(manager_);
      sprites += KitTestLastEffectDraw(manager_, layer).size();
    }
    return sprites;
  };
  // One layer of the three playing is drawn with its third of the budget, and spends it: one
  // more sprite would not have fitted.
  const size_t alone = frame({layers[0]});
  ASSERT_GT(alone, 0u);
  EXPECT_LT(alone, 100u);
  const int64_t spent = EffectDrawWorkSpent(manager_);
  const int64_t each = spent / static_cast<int64_t>(alone);
  EXPECT_LE(spent, kEffectFrameWork / 3);
  EXPECT_GT(spent + each, kEffectFrameWork / 3);
  // All three drawn: a third each, the budget spent whole, and renewed by every update. What
  // the first two leave of their thirds (less than a sprite each) is the last one's.
  for (int again = 0; again < 2; ++again) {
    SCOPED_TRACE(again);
    const size_t all = frame({layers[0], layers[1], layers[2]});
    EXPECT_GE(all, 3 * alone);
    EXPECT_LE(all, 3 * alone + 2);
    EXPECT_GT(EffectDrawWorkSpent(manager_) + each, kEffectFrameWork);
  }
  // Once per file, naming it and what was left out.
  ASSERT_EQ(CutsLogged(), 2);
  for (const std::string& line : g_logged) {
    if (line.find("triangles") == std::string::npos) continue;
    EXPECT_NE(line.find("left undrawn"), std::string::npos) << line;
    EXPECT_NE(line.find(folder_.Path().string()), std::string::npos) << line;
  }
  DeleteGraph(screen);
}

}  // namespace
