// Sprites by kind, motion ticks, the sprite cache, and profile frames drawn and hit-tested.
#include "display/sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/named_notices.h"
#include "display/blend_mode.h"
#include "display/effect_runtime.h"
#include "display/motion_writer.h"
#include "display/sprite_host.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/system.h"
#include "kit/testing.h"
#include "support/effect_files.h"
#include "support/game_globals.h"
#include "support/pixels.h"
#include "support/temp_folder.h"

namespace {

// An untouched dot of the alpha target reads as all zero, so a comparison with this value shows
// that nothing was drawn there. The colours below have full alpha, so a plain premultiplied draw
// replaces what is under it and exact comparison works.
constexpr KitPixel kEmpty{0, 0, 0, 0};
constexpr KitPixel kRed{255, 0, 0, 255};
constexpr KitPixel kBlue{0, 0, 255, 255};
constexpr KitPixel kGrey{100, 100, 100, 255};

// Binary mode keeps the line ends exactly as given in the text. The parent folder has to exist
// already, because ofstream creates none.
void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A drawable surface of w x h: the left half `left`, the right half `right`.
std::unique_ptr<CSurface> TwoColours(int w, int h, KitPixel left, KitPixel right) {
  auto surface = std::make_unique<CSurface>();
  surface->CreateScreen(w, h);
  for (int y = 0; y < h; ++y) {
    // The split rounds down: with w = 10 the dots 0..4 take `left` and 5..9 take `right`, while an
    // odd width gives the extra dot to the right.
    for (int x = 0; x < w; ++x) KitTestWritePixel(surface->graph, x, y, x < w / 2 ? left : right);
  }
  return surface;
}

// The part count includes the root: OnePart passes 2 for the root and one image part, and the hit
// area test passes 13 for the root and twelve areas.
MotionHeader Header(uint32_t parts) {
  MotionHeader h = ValidHeader();
  h.partCount = parts;
  return h;
}

// The leading 1 is the number of keys. Seven numbers follow for each key, starting with its frame
// (0 here) and its value. Position, scale and alpha values are in thousandths, so 20000 means 20
// dots, -1000 a scale of -1 and 500 half alpha.
std::vector<int32_t> OneKey(int32_t value) {
  return {1, 0, value, 0, 0, 0, 0, 0};
}

// A root and one 10 x 10 image part cut from the source's top-left corner, 20 dots right of the
// sprite's position; `root` and `part` add chunks and tracks.
template <typename RootFn, typename PartFn>
MotionWriter OnePart(RootFn root, PartFn part) {
  MotionWriter w(Header(2));
  w.Part(1, -1, -1);
  // Chunks and tracks attach to the part added last, so this has to run before the next Part call,
  // or the root's tracks would land on the image part.
  root(w);
  w.Part(0, 0, -1).Chunk("AREA", {0, 0, 10, 10}).Track("POSX", 0, 0, OneKey(20000));
  part(w);
  return w;
}

// Gives each test a fresh 200 x 120 alpha screen to draw into, a temporary data folder for its
// files and a log to search. Tests either write files and go through CSprite::Load, or build a
// profile in memory with MakeProfile, then draw and read single dots back with At.
class SpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraph();
    SetBackBufferSize(640, 480);
    target_ = MakeScreen(200, 120, true);
    SetDrawScreen(target_);
    SetDrawMode(kDrawNearest);
    SetDrawBright(255, 255, 255);
    SetDrawBlendMode(kBlendPremulAlpha, 255);
    // The blend mode was just set on the kit directly, past the cache. A pair remembered from an
    // earlier test could make a draw skip its kit call, so the cache has to start out knowing
    // nothing.
    ForgetBlendCache();
    // These notices outlive a test and report a name only once. Without forgetting them, a name
    // that failed in an earlier test would log nothing here and the log checks would miss their
    // line.
    FailedEffectNotices().Forget();
    MissingPictureNotices().Forget();
    BrokenPictureNotices().Forget();
  }
  void TearDown() override { InitGraph(); }

  // A loaded profile sprite with source 0 and motion 0 built in memory.
  static void MakeProfile(CSprite& sprite, const MotionWriter& writer,
                          std::unique_ptr<CSurface> source) {
    // Load is bypassed, so the kind and the loaded flag it would have set are filled in by hand.
    sprite.kind = kSpriteProfile;
    sprite.loaded = true;
    sprite.sources[0] = std::move(source);
    sprite.motions[0] = std::make_unique<CSpriteMotion>();
    // A fatal assertion returns from the function it stands in, which must return void. It ends
    // this helper only, and the calling test goes on.
    ASSERT_TRUE(sprite.motions[0]->Load(true, false, writer.Parse())) << g_pendingLogText;
  }
  KitPixel At(int x, int y) const { return KitTestReadPixel(target_, x, y); }

  int target_ = -1;
  LogCapture log_;
  TempFolder folder_{"sprite"};
  // Built from folder_'s path, so it must be declared after it: members are constructed in
  // declaration order and destroyed in reverse, which also lets go of the data folder before the
  // temporary one is removed.
  DataFolders data_{folder_.Path().string()};
};

TEST_F(SpriteTest, LoadTakesItsKindFromTheExtension) {
  WritePng(folder_ / "pic.png", 90, 60, kRed);
  // A picture under a name with two dots: it loads as an image although the name ends in .ssf,
  // whereas nolist.ssf with its single dot is taken for a profile.
  WritePng(folder_ / "a.b.ssf", 90, 60, kRed);
  // The [Source] section carries no list_max, and that is what ends the load with the Image
  // SizeOver line.
  WriteFile(folder_ / "nolist.ssf", "[Source]\n1=pic.png\n[Motion]\nlist_max=0\n");
  WriteFile(folder_ / "fx.efk", SmallEffectText(10));
  struct Case {
    const char* name;
    bool result;
    int32_t kind;
    const char* logged;
  } cases[] = {
      {"pic.png", true, kSpriteImage, nullptr},
      {"a.b.ssf", true, kSpriteImage, nullptr},
      {"missing.png", false, kSpriteImage, "missing.png"},
      {"nolist.ssf", false, kSpriteProfile, "CSprite:\"nolist.ssf\" Image SizeOver."},
      {"gone.ssf", false, kSpriteProfile, "Profile ReadError."},
      {"body.atlas", false, kSpriteSkeleton, "の読み込みに失敗しました"},
      {"fx.efk", false, kSpriteEffect, "の読み込みに失敗しました"},  // no effect runtime running
  };
  for (const Case& c : cases) {
    // Two rows expect the same failure text, so a line left by the row before could satisfy the
    // next one.
    g_pendingLogText.clear();
    CSprite sprite;
    EXPECT_EQ(sprite.Load(false, false, true, false, true, c.name), c.result) << c.name;
    EXPECT_EQ(sprite.loaded, c.result) << c.name;
    // The kind is checked for failed loads too: it is settled from the name before the file is
    // read, so even a missing file leaves it set.
    EXPECT_EQ(sprite.kind, c.kind) << c.name;
    if (c.logged) {
      EXPECT_TRUE(log_.Has(c.logged)) << c.name << ": " << g_pendingLogText;
    }
  }

  CSprite image;
  ASSERT_TRUE(image.Load(false, false, true, false, true, "pic.png"));
  EXPECT_EQ(image.hitRectCount, 1);
  const MotionHitRect& hit = image.hitRects[0];
  // The rectangle reaches a third of the size to each side of the centre: 90 / 3 = 30 and 60 / 3 =
  // 20. The anchor below is half the size, 45 and 30.
  EXPECT_EQ((std::vector<int32_t>{hit.left, hit.top, hit.right, hit.bottom}),
            (std::vector<int32_t>{-30, -20, 30, 20}));
  EXPECT_EQ(image.anchorX, 45);
  EXPECT_EQ(image.anchorY, 30);
}

TEST_F(SpriteTest, ProfileLoadsItsSourcesAndMotionsAndSkipsFailures) {
  std::filesystem::create_directories(folder_.Path() / "chara");
  WritePng(folder_ / "chara/body.png", 20, 20, kRed);
  WriteFile(folder_ / "chara/walk.ssad", OnePart([](MotionWriter&) {}, [](MotionWriter&) {}).bytes);
  // Entries are looked up beside the profile, so .\body.png means chara/body.png. The list counts
  // from 1 and the sprite's arrays from 0. The second entry of each list names a file that does
  // not exist, to show that a failure is logged without failing the whole load.
  WriteFile(folder_ / "chara/girl.ssf",
            "[Source]\nlist_max=2\n1=.\\body.png\n2=none.png\n"
            "[Motion]\nlist_max=2\n1=walk.ssad\n2=broken.ssad\n");
  CSprite sprite;
  ASSERT_TRUE(sprite.Load(true, false, true, false, true, "chara\\girl.ssf")) << g_pendingLogText;
  EXPECT_EQ(sprite.kind, kSpriteProfile);
  ASSERT_TRUE(sprite.sources[0]);
  EXPECT_TRUE(sprite.sources[0]->loaded);
  EXPECT_TRUE(log_.Has("Sprite:\"none.png\" Image ReadError."));
  EXPECT_TRUE(log_.Has("CSprite:\"broken.ssad\" Motion ReadError."));
  ASSERT_TRUE(sprite.motions[0] && sprite.motions[0]->data);
  EXPECT_EQ(sprite.currentMotion, 0);

  // The part stands at 10 + 20 = 30 and is 10 dots wide by its AREA, though the source is 20 x 20.
  // It therefore covers x 30..39 and y 10..19, and the dots on either side stay empty.
  sprite.Draw(0, 10, 10, 1.0f, 1.0f, 1.0f, 0.0f, 0);
  EXPECT_EQ(At(30, 10), kRed);
  EXPECT_EQ(At(39, 19), kRed);
  EXPECT_EQ(At(40, 10), kEmpty);
  EXPECT_EQ(At(29, 10), kEmpty);

  // Motions that do not exist are not selected.
  sprite.SetMotion(100);
  sprite.SetMotion(5);
  EXPECT_EQ(sprite.currentMotion, 0);
  sprite.SetMotion(1);  // kept in place though its file failed
  EXPECT_EQ(sprite.currentMotion, 1);
}

TEST_F(SpriteTest, MotionTicksLoopAndClamp) {
  // The motion keeps its default end, tick 100. Ticks up to the end are kept, so 100 stays 100,
  // and negative ones become 0. Past the end a loop gives start + (tick - start) % (100 - start):
  // with start 40, tick 101 gives 40 + 61 % 60 = 41. A loop starting at the end has no length and
  // holds 100, as does a motion that does not loop.
  struct Case {
    int32_t loopStart;
    bool loop;
    int32_t tick, expected;
  } cases[] = {
      {0, true, 100, 100},   {0, true, 101, 1},    {0, true, 250, 50},
      {0, true, -5, 0},      {40, true, 101, 41},  {40, true, 160, 40},
      {100, true, 150, 100}, {0, false, 250, 100}, {0, true, 2147483647, 47},
  };
  for (const Case& c : cases) {
    CSpriteMotion motion;
    motion.loopStart = c.loopStart;
    motion.loop = c.loop;
    EXPECT_EQ(CSprite::MotionTick(motion, c.tick), c.expected) << c.loopStart << " " << c.tick;
    // The tick is also stored in the motion, not just returned.
    EXPECT_EQ(motion.current, c.expected);
  }
}

TEST_F(SpriteTest, BakeOnSelectKeepsOnlyTheSelectedMotionBaked) {
  const MotionWriter writer = OnePart([](MotionWriter&) {}, [](MotionWriter&) {});
  CSprite sprite;
  sprite.kind = kSpriteProfile;
  sprite.loaded = true;
  sprite.bakeOnSelect = true;
  for (int i = 0; i < 2; ++i) {
    sprite.motions[i] = std::make_unique<CSpriteMotion>();
    ASSERT_TRUE(sprite.motions[i]->Load(true, true, writer.Parse()));
  }
  sprite.SetMotion(0);
  EXPECT_TRUE(sprite.motions[0]->baked);
  // Motion 1 went through the same Load call, so loading with these flags bakes nothing and the
  // selection does it.
  EXPECT_FALSE(sprite.motions[1]->baked);
  sprite.SetMotion(1);
  EXPECT_FALSE(sprite.motions[0]->baked);
  // The parsed data goes along with the baked frames, so selecting motion 0 again below has to
  // obtain both anew.
  EXPECT_EQ(sprite.motions[0]->data, nullptr);
  EXPECT_TRUE(sprite.motions[1]->baked);
  EXPECT_EQ(sprite.bakedMotion, 1);
  sprite.SetMotion(0);
  EXPECT_TRUE(sprite.motions[0]->baked);
}

TEST_F(SpriteTest, CacheSharesByNameAndCountsReferences) {
  WritePng(folder_ / "pic.png", 8, 8, kRed);
  CSpriteHandler cache;
  const int32_t first = cache.Acquire(true, false, true, "pic.png");
  ASSERT_EQ(first, 0);
  EXPECT_EQ(cache.Acquire(true, false, true, "pic.png"), first);
  EXPECT_EQ(cache.References(first), 2);
  CSprite* sprite = cache.Get(first);
  ASSERT_TRUE(sprite && sprite->loaded);
  cache.Release(sprite);
  // Two acquires need two releases: after the first the slot still holds the same sprite, and
  // after the second it is empty.
  EXPECT_EQ(cache.Get(first), sprite);
  cache.Release(sprite);
  EXPECT_EQ(cache.Get(first), nullptr);
  cache.Release(sprite);  // no longer held: ignored

  // A failed load keeps its slot, unloaded.
  const int32_t missing = cache.Acquire(true, false, true, "missing.png");
  ASSERT_NE(missing, -1);
  ASSERT_NE(cache.Get(missing), nullptr);
  EXPECT_FALSE(cache.Get(missing)->loaded);

  // The cache holds 1024 sprites: the missing one and 1023 more fill it.
  constexpr int kCacheSlots = 1024;
  for (int i = 1; i < kCacheSlots; ++i) {
    const std::string name = "p" + std::to_string(i) + ".png";
    // Each slot needs a name of its own, since a repeated name would share a slot and the cache
    // would never fill.
    std::filesystem::copy_file(folder_ / "pic.png", folder_ / name);
    ASSERT_NE(cache.Acquire(true, false, true, name), -1) << i;
  }
  // Both references to pic.png were released, so it is a new name again and finds no free slot.
  EXPECT_EQ(cache.Acquire(true, false, true, "pic.png"), -1);
  // A name already held is served even when the cache is full. Slot 7 also shows the order of
  // filling: the missing picture took the freed slot 0, and p1 to p1023 followed in slots 1 to
  // 1023.
  EXPECT_EQ(cache.Acquire(true, false, true, "p7.png"), 7);
}

TEST_F(SpriteTest, SingleImagesDrawFromTheCornerOrTheCentre) {
  WritePng(folder_ / "pic.png", 90, 60, kRed);
  CSprite sprite;
  ASSERT_TRUE(sprite.Load(false, false, true, false, true, "pic.png"));
  sprite.Draw(0, 10, 20, 1.0f, 1.0f, 1.0f, 0.0f, 0);
  EXPECT_EQ(At(10, 20), kRed);
  EXPECT_EQ(At(99, 79), kRed);
  EXPECT_EQ(At(9, 20), kEmpty);
  EXPECT_EQ(At(100, 79), kEmpty);

  ClearDrawScreen();
  sprite.centred = true;
  // The left edge falls at 100 - 22.5 = 77.5, so the dots drawn are 78..122. The top is 60 - 15 =
  // 45, which gives rows 45..74.
  sprite.Draw(0, 100, 60, 1.0f, 0.5f, 0.5f, 0.0f, 0);  // 45 x 30 about (100, 60)
  EXPECT_EQ(At(78, 45), kRed);
  EXPECT_EQ(At(122, 74), kRed);
  EXPECT_EQ(At(77, 45), kEmpty);
  EXPECT_EQ(At(123, 74), kEmpty);
  EXPECT_EQ(At(100, 44), kEmpty);
}

TEST_F(SpriteTest, FramesDrawPartsWithTheRootsVisibilityAndAlpha) {
  auto none = [](MotionWriter&) {};
  struct Case {
    const char* what;
    MotionWriter writer;
    int32_t blendKind;
    KitPixel at35, at25;  // right and left half of the 10-dot part drawn at x 30..39
  } cases[] = {
      {"plain", OnePart(none, none), 0, kBlue, kRed},
      {"root hidden",
       OnePart(
           [](MotionWriter& w) {
             w.Track("HIDE", 0, 0, {1, 0, 1});
           },
           none),
       0, kGrey, kGrey},
      {"root half transparent",
       OnePart([](MotionWriter& w) { w.Track("TRAN", 0, 0, OneKey(500)); }, none), 0,
       Over(kBlue, kGrey, 127), Over(kRed, kGrey, 127)},
      // Mirrored about the origin at the part's left edge: it now spans x 20..29.
      {"mirrored", OnePart(none, [](MotionWriter& w) { w.Track("SCAX", 0, 0, OneKey(-1000)); }), 0,
       kGrey, kBlue},
      // The multiply kind is not handed to the parts.
      {"blend kind 8", OnePart(none, none), 8, kBlue, kRed},
  };
  // Each case starts from a grey ground, so a half transparent part shows as a mix and a hidden
  // one as plain grey. Half alpha is 127, as 255 * 500 / 1000 is cut to a whole number.
  for (Case& c : cases) {
    SetDrawScreen(target_);
    SetDrawBlendMode(kBlendNone, 255);
    DrawBox(0, 0, 200, 120, GetColor(kGrey.r, kGrey.g, kGrey.b), 1);
    // The ground was painted with a blend set directly on the kit, so the cache must forget its
    // pair for the sprite's own blend to get through.
    ForgetBlendCache();
    CSprite sprite;
    MakeProfile(sprite, c.writer, TwoColours(10, 10, kRed, kBlue));
    sprite.Draw(0, 10, 10, 1.0f, 1.0f, 1.0f, 0.0f, c.blendKind);
    const bool mirrored = std::string(c.what) == "mirrored";
    // Unmirrored, red covers x 30..34 and blue 35..39, so 32 and 37 hit one half each. Mirrored
    // about x = 30, blue covers 20..24 and red 25..29, so the probes move to 22 and 27 and the
    // colours change places.
    EXPECT_EQ(At(mirrored ? 22 : 32, 12), c.at25) << c.what;
    EXPECT_EQ(At(mirrored ? 27 : 37, 12), mirrored ? Over(kRed, kGrey, 255) : c.at35) << c.what;
    if (!mirrored) {
      EXPECT_EQ(At(25, 12), kGrey) << c.what;
    }
  }
}

TEST_F(SpriteTest, UpdateRecordsHitRectanglesRelativeToTheSprite) {
  MotionWriter w(Header(13));
  w.Part(1, -1, -1);
  for (int32_t i = 0; i < 12; ++i) {
    // Area i lies 5 * i dots right of the sprite, so area 2 spans 10..20 wherever the sprite
    // stands. Twelve areas are two more than the ten rectangles a sprite records.
    w.Part(3, i, -1).Chunk("AREA", {0, 0, 10, 20}).Track("POSX", 0, 0, OneKey(5000 * i));
  }
  CSprite sprite;
  MakeProfile(sprite, w, TwoColours(4, 4, kRed, kRed));
  sprite.Update(300.0f, 200.0f, 0, 1.0f, 1.0f, 1.0f, 0.0f);
  EXPECT_EQ(sprite.hitRectCount, 10);
  EXPECT_EQ(sprite.hitRects[2].left, 10);
  EXPECT_EQ(sprite.hitRects[2].right, 20);
  // The draw pass records them too, relative to where it draws; hit areas are not drawn.
  sprite.hitRectCount = 0;
  sprite.Draw(0, 50, 50, 1.0f, 1.0f, 1.0f, 0.0f, 0);
  EXPECT_EQ(sprite.hitRectCount, 10);
  EXPECT_EQ(sprite.hitRects[2].left, 10);
  // The dot lies inside the first area, which covers x 50..59 and y 50..69 here, so a drawn hit
  // area would show.
  EXPECT_EQ(At(55, 55), kEmpty);
}

TEST_F(SpriteTest, AnEffectSpritePlaysWhereItStandsUntilItsEffectHasEnded) {
  WriteFile(folder_ / "fx.efk", SmallEffectText(10, 8));
  // An effect loads only while the runtime is running, so it has to start before Load. The inner
  // block then destroys the sprite before the runtime is shut down.
  ASSERT_TRUE(StartEffectRuntime(640, 480));
  {
    CSprite sprite;
    ASSERT_TRUE(sprite.Load(false, false, true, false, true, "fx.efk")) << g_pendingLogText;
    EXPECT_EQ(sprite.kind, kSpriteEffect);
    EXPECT_TRUE(sprite.IsPlaying());
    int updates = 0;
    // The bound keeps the loop finite should the effect never end. The sprite is updated before
    // the manager in each round, so the manager's step already sees the sprite's place for that
    // frame.
    while (sprite.IsPlaying() && updates < 100) {
      sprite.Update(50.0f, 40.0f, 0, 1.0f, 1.0f, 1.0f, 0.0f);
      UpdateEffectManager(g_effectManager, 1.0f);
      ++updates;
      if (updates == 5) {
        // The 8-pixel square is centred on the sprite's place.
        sprite.Draw(0, 50, 40, 1.0f, 1.0f, 1.0f, 0.0f, 0);
        EXPECT_EQ(At(50, 40), (KitPixel{255, 255, 255, 255}));
        // The 8-dot square reaches from 50 - 4 = 46 to 53 across and from 36 to 43 down, which
        // makes 54 and 44 the first empty column and row.
        EXPECT_EQ(At(46, 36), (KitPixel{255, 255, 255, 255}));
        EXPECT_EQ(At(54, 40), kEmpty);
        EXPECT_EQ(At(50, 44), kEmpty);
      }
    }
    // Born in the first update, drawn for its 10 frames of life and one more, gone in the next.
    EXPECT_EQ(updates, 13);
    ClearDrawScreen();
    sprite.Draw(0, 50, 40, 1.0f, 1.0f, 1.0f, 0.0f, 0);
    for (const KitPixel& p : KitTestReadGraph(target_)) ASSERT_EQ(p, kEmpty);
  }
  ShutDownEffectRuntime();
  EXPECT_EQ(g_effectManager, nullptr);
}

// The lookup's answer is final: a name it refuses or finds nowhere is not opened as it is.
TEST_F(SpriteTest, AnEffectTheLookupRefusesOrFindsNowhereIsNeverHandedToTheRuntime) {
  namespace fs = std::filesystem;
  // A real effect outside the game's folders, and links to it and to its folder inside them.
  TempFolder elsewhere{"sprite_elsewhere"};
  WriteFile(elsewhere.Path() / "fx.efk", SmallEffectText(10));
  const std::string outside = (elsewhere.Path() / "fx.efk").string();
  fs::create_symlink(outside, folder_.Path() / "link.efk");
  fs::create_directory_symlink(elsewhere.Path(), folder_.Path() / "linked");
  // With the runtime running, a failed load comes from the lookup and not from a missing runtime.
  ASSERT_TRUE(StartEffectRuntime(640, 480));
  struct Case {
    bool inDataFolder;
    std::string name;
    bool link;  // the lookup logs the link before the failure line; else that line is alone
  } cases[] = {
      {false, "..\\fx.efk", false},
      {false, outside, false},
      {false, "c:\\fx.efk", false},
      {true, "..\\fx.efk", false},
      {true, "sub\\..\\..\\fx.efk", false},
      {true, "link.efk", true},
      {true, "linked\\fx.efk", true},
      {true, "missing.efk", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KitTestResetCallLog();
    g_pendingLogText.clear();
    CSprite sprite;
    EXPECT_FALSE(sprite.Load(false, false, true, false, c.inDataFolder, c.name));
    EXPECT_FALSE(sprite.loaded);
    // The kit was never asked to open the file, which a failed load alone would not prove.
    EXPECT_EQ(KitTestCallCount(KitCall::LoadEffect), 0);
    // Each log line ends in a line break, so counting the breaks counts the lines.
    EXPECT_EQ(std::count(g_pendingLogText.begin(), g_pendingLogText.end(), '\n'), c.link ? 2 : 1)
        << g_pendingLogText;
    EXPECT_TRUE(log_.Has("の読み込みに失敗しました")) << g_pendingLogText;
    EXPECT_EQ(log_.Has("a link leads out of the game folder"), c.link) << g_pendingLogText;
  }
  // Loaded again every frame, it is not said again.
  g_pendingLogText.clear();
  // The name was already reported by the last row above, so no line at all may appear now. Each
  // frame uses a new sprite, which shows that the memory of reported names lives outside it.
  for (int frame = 0; frame < 3; ++frame) {
    CSprite sprite;
    EXPECT_FALSE(sprite.Load(false, false, true, false, true, "missing.efk"));
  }
  EXPECT_EQ(g_pendingLogText, "");
  ShutDownEffectRuntime();
}

// An effect shipped in the update folder without its textures draws with the game's own.
TEST_F(SpriteTest, AnUpdatedEffectFindsItsNamesFromItsNameInTheGame) {
  // The folder is called texture while the effect asks for Texture/dot.png, so on a file system
  // that tells case apart the lookup must match the name regardless of it.
  std::filesystem::create_directories(folder_.Path() / "effect/texture");
  WritePng(folder_ / "effect/texture/dot.png", 4, 4, kRed);
  WriteSmallEffect(folder_.Path() / "update/effect/fx.efk", 10, 8, u"Texture/dot.png");
  // Sends the kit's own messages to the pending log, so that finding no line about a texture below
  // means the kit had no complaint either.
  InstallKitLogSink();
  ASSERT_TRUE(StartEffectRuntime(640, 480));
  {
    CSprite sprite;
    ASSERT_TRUE(sprite.Load(false, false, true, false, true, "effect\\fx.efk")) << g_pendingLogText;
    // The sprite was asked for effect\fx.efk, and its name holds the path that was opened, the one
    // in the update folder.
    EXPECT_NE(sprite.name.find("update"), std::string::npos) << sprite.name;
    EXPECT_FALSE(log_.Has("texture")) << g_pendingLogText;
    for (int i = 0; i < 5; ++i) {
      sprite.Update(50.0f, 40.0f, 0, 1.0f, 1.0f, 1.0f, 0.0f);
      UpdateEffectManager(g_effectManager, 1.0f);
    }
    sprite.Draw(0, 50, 40, 1.0f, 1.0f, 1.0f, 0.0f, 0);
    // The effect draws white without a texture, as in the test above, so red proves that dot.png
    // was found and used.
    EXPECT_EQ(At(50, 40), kRed);
  }
  ShutDownEffectRuntime();
  SetKitLogSink(nullptr);
}

TEST_F(SpriteTest, CameraDrawsProjectTheWorldPosition) {
  WritePng(folder_ / "pic.png", 20, 10, kRed);
  CSprite sprite;
  ASSERT_TRUE(sprite.Load(false, false, true, false, true, "pic.png"));
  g_spriteHost.camera = [] {
    SpriteCamera camera;
    camera.x = 10.0f;
    camera.focalLength = 512.0f;
    camera.centreX = 100;
    camera.centreY = 60;
    return camera;
  };
  // Depth 1024 halves positions about the centre; the image itself keeps its size.
  sprite.DrawInCamera(50.0f, 20.0f, 0, 1024.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0);
  sprite.DrawInCamera(0.0f, 0.0f, 0, -1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0);  // behind the camera
  // The host is global, so the camera is taken out again before the checks and no later test
  // inherits it.
  g_spriteHost.camera = nullptr;
  EXPECT_EQ(At(110, 65), kRed);
  EXPECT_EQ(At(129, 74), kRed);
  EXPECT_EQ(At(109, 65), kEmpty);
  EXPECT_EQ(At(130, 74), kEmpty);
}

TEST_F(SpriteTest, TicksPastTheLastFrameHoldTheLastPose) {
  // POSX runs linearly from 0 to 100 dots over frames 0..10 (ticks 0..20 at 30 fps); the
  // sprite's ticks run on to 100.
  MotionWriter w(Header(2));
  w.Part(1, -1, -1);
  w.Part(0, 0, -1)
      .Chunk("AREA", {0, 0, 10, 10})
      .Track("POSX", 0, 0, {2, 0, 0, 1, 0, 0, 0, 0, 10, 100000, 1, 0, 0, 0, 0});
  for (bool bake : {true, false}) {
    SetDrawScreen(target_);
    ClearDrawScreen();
    CSprite sprite;
    MakeProfile(sprite, w, TwoColours(10, 10, kRed, kRed));
    sprite.motions[0]->bake = bake;
    // The pass without baking is given freshly parsed data to work its pose out from. Both ways
    // must end in the same picture.
    if (!bake) sprite.motions[0]->data = w.Parse();
    // Tick 50 is past the last key at tick 20, so the part holds its full 100 dots and covers x
    // 110..119. The empty dot at x = 10 shows that it did not fall back to the first pose.
    sprite.Draw(50, 10, 10, 1.0f, 1.0f, 1.0f, 0.0f, 0);
    EXPECT_EQ(At(110, 12), kRed) << bake;
    EXPECT_EQ(At(119, 12), kRed) << bake;
    EXPECT_EQ(At(10, 12), kEmpty) << bake;
  }
}

TEST_F(SpriteTest, ExtremeArgumentsStayDefinedAndOffScreenDrawsNothing) {
  WritePng(folder_ / "pic.png", 90, 60, kRed);
  CSprite image;
  ASSERT_TRUE(image.Load(false, false, true, false, true, "pic.png"));
  CSprite profile;
  MakeProfile(profile, OnePart([](MotionWriter&) {}, [](MotionWriter&) {}),
              TwoColours(10, 10, kRed, kBlue));
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  // Converting NaN, infinity or an out-of-range float to an integer is undefined in C++, and so is
  // signed overflow, for example when a width is added to an x of kMax. These values push the
  // position, scale, alpha and angle arguments into such cases.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (CSprite* sprite : {&image, &profile}) {
    for (bool centred : {false, true}) {
      sprite->centred = centred;
      sprite->Draw(kMax, kMax, 0, 1.0f, 1.0f, 1.0f, 0.0f, 0);
      sprite->Draw(kMin, kMin, kMin, 1.0f, -1.0f, 1.0f, 0.0f, 0);
      sprite->Draw(0, kMax, kMax, 1.0f, 2.0f, 2.0f, 30.0f, 0);
      sprite->DrawInCamera(3.0e38f, -3.0e38f, 0, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0);
      sprite->Update(inf, nan, kMax, nan, inf, nan, nan);
    }
  }
  CSurface& cells = *profile.sources[0];
  // 2147483520 is the largest float that still fits a 32-bit signed integer, so the position
  // converts but leaves only 127 for the cell's width.
  cells.DrawCell(2147483520.0f, 0.0f, 0, 0, 2, 1, 1.0f, 8.0f, 1.0f);
  cells.DrawCell(-inf, nan, 1, 0, 2, 1, 1.0f, 1.0e30f, 1.0f);
  // One check over the whole target covers every call above, since none of them may leave a dot.
  for (const KitPixel& p : KitTestReadGraph(target_)) ASSERT_EQ(p, kEmpty);

  // On screen, absurd scales, alphas and angles are held to defined values.
  for (CSprite* sprite : {&image, &profile}) {
    // These calls stand at a visible place and may draw, so they come after the check for an empty
    // target, and no dot is compared afterwards.
    sprite->Draw(0, 5, 5, nan, nan, 1.0e30f, inf, 0);
    sprite->Draw(0, 5, 5, 1.0e30f, 1.0e30f, -1.0e30f, nan, 0);
  }
}

}  // namespace
