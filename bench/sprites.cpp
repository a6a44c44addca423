// Profile sprites against pixman, and motion baking against image decoding, in one program.
//
// BM_SpriteFrame: one 1280x720 frame (main screen cleared, then 50, 500 or 5,000 profile sprites
// drawn with CSprite::Draw), each sprite a motion of 10 image parts cut from 64x64 source images,
// every part rotated and scaled its own way; past the first 50 the sprites stack over the same
// grid, each a few pixels aside, so every one is drawn on the screen. The summary gives how the
// frame grows from 500 to 5,000 sprites (linear: 10). BM_PixmanFrame: pixman drawing the same
// 500 quads as the 50-sprite frame (bilinear,
// OVER, premultiplied, the transform of each part about its origin) into an a8r8g8b8 image.
// BM_KitQuads: the kit's rotated draws of the same quads called directly, without the sprite.
// BM_MotionBake: loading and baking a 100-frame, 20-part motion with keys on most tracks;
// BM_MotionSourceDecode: decoding four 256x256 PNGs, what such a sprite's sources cost to load.
// The summary at the end gives time_pixman / time_kit and time_decode / time_bake.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../tests/display/motion_writer.h"
#include "base/files/folders.h"
#include "display/blend_mode.h"
#include "display/motion/motion_eval.h"
#include "display/motion/motion_player.h"
#include "display/sprite.h"
#include "figure_reporter.h"
#include "kit/draw.h"
#include "kit/draw/graph_store.h"
#include "kit/graph.h"
#include "kit/window.h"

#ifdef KUV_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSprites = 50;  // the frame pixman draws too
constexpr int kMostSprites = 5000;
constexpr int kColumns = 10;
constexpr int kParts = 10;
constexpr int kPartSide = 64;
constexpr int kFrameLastFrame = 100;
constexpr uint32_t kClearColour = 0xFF203040u;
constexpr double kPi = 3.14159265358979323846;

// Four-byte chunk tags as the little-endian words MotionWriter takes.
constexpr int32_t TagWord(const char (&tag)[5]) {
  return static_cast<int32_t>(uint32_t(uint8_t(tag[0])) | uint32_t(uint8_t(tag[1])) << 8 |
                              uint32_t(uint8_t(tag[2])) << 16 | uint32_t(uint8_t(tag[3])) << 24);
}

// A linear move from `from` at frame 0 to `to` at frame `last`.
MotionWriter& LinearTrack(MotionWriter& w, const char* tag, int32_t from, int32_t to,
                          int32_t last) {
  return w.ValueTrack(tag, 0, 0, {{0, from, 1, {}}, {last, to, 1, {}}});
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A straight RGBA PNG.
bool WritePng(const std::filesystem::path& path, int w, int h, const std::vector<uint8_t>& rgba) {
  std::filesystem::create_directories(path.parent_path());
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

// A cut-out piece like a sprite part: an opaque rounded body with a soft edge, coloured by
// `seed`, transparent corners.
std::vector<uint8_t> PartPicture(int side, int seed) {
  std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4);
  const double c = side / 2.0;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const double dx = (x + 0.5 - c) / c, dy = (y + 0.5 - c) / c;
      const double d = std::pow(std::pow(std::fabs(dx), 3) + std::pow(std::fabs(dy), 3), 1 / 3.0);
      const double alpha = std::clamp((1.0 - d) * c / 3.0, 0.0, 1.0);
      uint8_t* p = &rgba[(static_cast<size_t>(y) * side + x) * 4];
      p[0] = static_cast<uint8_t>((x * 4 + seed * 53) & 255);
      p[1] = static_cast<uint8_t>((y * 4 + seed * 97) & 255);
      p[2] = static_cast<uint8_t>(((x ^ y) * 2 + seed * 31) & 255);
      p[3] = static_cast<uint8_t>(alpha * 255.0 + 0.5);
    }
  }
  return rgba;
}

// A source sheet of a larger sprite: soft blobs over grain, so it compresses like a drawn image
// and not like a flat fill.
std::vector<uint8_t> SheetPicture(int side, int seed) {
  std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4);
  uint32_t noise = 2463534242u + static_cast<uint32_t>(seed);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      const double u = (x + 0.5) / side, v = (y + 0.5) / side;
      double alpha = 0.0;
      for (int b = 0; b < 4; ++b) {
        const double cx = 0.2 + 0.2 * b, cy = 0.3 + 0.1 * ((b + seed) % 4);
        const double r = std::hypot(u - cx, v - cy) / 0.18;
        alpha = std::max(alpha, std::clamp((1.0 - r) * 6.0, 0.0, 1.0));
      }
      uint8_t* p = &rgba[(static_cast<size_t>(y) * side + x) * 4];
      p[0] = static_cast<uint8_t>(u * 200 + (noise & 15));
      p[1] = static_cast<uint8_t>(v * 200 + ((noise >> 4) & 15));
      p[2] = static_cast<uint8_t>(64 + seed * 40 + ((noise >> 8) & 15));
      p[3] = static_cast<uint8_t>(alpha * 255.0 + 0.5);
    }
  }
  return rgba;
}

// The motion of the frame benchmark: a root and ten image parts in a ring, each cut whole from
// its own 64x64 source, turning and scaling at its own rates; never unturned, never at scale 1.
std::vector<uint8_t> FrameMotion() {
  MotionHeader h = ValidHeader();
  h.lastFrame = kFrameLastFrame;
  h.partCount = kParts + 1;
  h.framesPerSecond = 60;  // one frame per tick
  MotionWriter w(h);
  w.Part(1, -1, -1);
  for (int j = 0; j < kParts; ++j) {
    const double around = 2 * kPi * j / kParts;
    const auto x = static_cast<int32_t>(std::lround(60000 * std::cos(around)));
    const auto y = static_cast<int32_t>(std::lround(48000 * std::sin(around)));
    w.Part(0, j, -1)
        .Chunk("AREA", {0, 0, kPartSide, kPartSide})
        .Chunk("ORGX", {kPartSide / 2})
        .Chunk("ORGY", {kPartSide / 2})
        .Chunk("PCID", {j});
    LinearTrack(w, "POSX", x, x / 2, kFrameLastFrame);
    LinearTrack(w, "POSY", y, y + 20000, kFrameLastFrame);
    LinearTrack(w, "ANGL", 300 + 610 * j, 2800 + 430 * j, kFrameLastFrame);
    LinearTrack(w, "SCAX", 650 + 90 * j, 1430 - 50 * j, kFrameLastFrame);
    LinearTrack(w, "SCAY", 810 + 70 * j, 1230 - 35 * j, kFrameLastFrame);
  }
  return w.bytes;
}

// The motion of the bake benchmark: a root and 20 parts in chains of four (each inheriting its
// parent's place, turn, scale, alpha, visibility and flips), 100 frames, keys every 12 frames on
// the value tracks with every interpolation kind, and keyed visibility, flips, corners and user
// data.
std::vector<uint8_t> BakeMotion() {
  constexpr int kBakeParts = 20;
  constexpr int kLast = 99;
  MotionHeader h = ValidHeader();
  h.lastFrame = kLast;
  h.partCount = kBakeParts + 1;
  h.framesPerSecond = 30;
  MotionWriter w(h);
  LinearTrack(w.Part(1, -1, -1), "POSX", 0, 40000, kLast);
  const char* const valueTracks[] = {"PRIO", "POSX", "POSY", "ANGL", "SCAX", "SCAY", "TRAN",
                                     "IMGX", "IMGY", "IMGW", "IMGH", "ORFX", "ORFY"};
  for (int j = 0; j < kBakeParts; ++j) {
    const int32_t parent = j % 4 == 0 ? -1 : j - 1;
    w.Part(0, j, parent)
        .Chunk("AREA", {0, 0, 64, 64})
        .Chunk("ORGX", {32})
        .Chunk("ORGY", {32})
        .Chunk("PCID", {j % 4});
    for (int t = 0; t < 13; ++t) {
      const std::string tag = valueTracks[t];
      const bool inherits = t >= 1 && t <= 6;
      // Nine keys, one every 12 frames, cycling through the interpolation kinds.
      auto key = [&](int32_t k) {
        int32_t value = ((j * 7 + t * 13 + k * 29) % 41 - 20) * 500;
        if (tag == "PRIO") value = ((j + k) % 9) * 1000;
        if (tag == "SCAX" || tag == "SCAY") value = 600 + ((j + t + k) % 9) * 100;
        if (tag == "TRAN") value = 400 + ((j + k) % 7) * 100;
        if (tag == "ANGL") value = (j * 300 + k * 450) % 6283;
        return MotionValueKeyWords{
            12 * k, value, (j + t + k) % 4, {3000, value / 2, -3000, value / 3}};
      };
      w.ValueTrack(tag.c_str(), inherits ? 1 : 0, inherits ? 10000 - j * 200 : 0,
                   {key(0), key(1), key(2), key(3), key(4), key(5), key(6), key(7), key(8)});
    }
    w.Track("HIDE", 1, 10000, {3, 0, 0, 40 + j, 1, 50 + j, 0});
    w.Track("FLPH", 1, 10000, {2, 0, 0, 30 + j, j % 2});
    w.Track("FLPV", 1, 10000, {2, 0, 0, 60, (j + 1) % 2});
    w.Track("VERT", 0, 0, {3,  0,  0,  0, 0, 0, 0, 0,  0,  0, 1, 0, 0, 0, 0,  //
                           40, 2,  -1, 3, 0, 0, 4, -2, 1,  2, 0, 0, 0, 0,     //
                           80, -3, 0,  0, 2, 1, 1, 0,  -2, 3, 0, 0, 0, 0});
    w.Track("UDAT", 0, 0, {TagWord("UKEY"), 24, TagWord("KEYT"), 4, 10 + j, TagWord("KEYN"), 4, 1});
  }
  return w.bytes;
}

// One rotated draw as CSurface::DrawRectRotated hands it to the kit: image point (cx, cy) of
// the whole source at (x, y), scaled by (sx, sy), turned by angle (radians, clockwise).
struct Quad {
  int sprite, source;
  int x, y, cx, cy;
  double sx, sy, angle;
};

struct Scene {
  Scene() {
    setenv("KUV_HEADLESS", "1", 1);
    folder =
        std::filesystem::temp_directory_path() / ("kuv_bench_sprites_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    g_dataFolder = folder.string() + "/";
    SetGraphMode(kWidth, kHeight, 32);
    KitInit();
    screen = MakeScreen(kWidth, kHeight, false);
    WriteFiles();
    LoadSprites(kSprites);
  }
  ~Scene() {
    sprites.clear();
#ifdef KUV_HAVE_PIXMAN
    for (pixman_image_t* image : pixmanSources) pixman_image_unref(image);
    if (pixmanTarget) pixman_image_unref(pixmanTarget);
#endif
    KitEnd();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  void WriteFiles() {
    std::string profile = "[Source]\nlist_max=" + std::to_string(kParts) + "\n";
    for (int j = 0; j < kParts; ++j) {
      const std::string name = "part" + std::to_string(j) + ".png";
      WritePng(folder / "sprite" / name, kPartSide, kPartSide, PartPicture(kPartSide, j));
      profile += std::to_string(j + 1) + "=" + name + "\n";
    }
    profile += "[Motion]\nlist_max=1\n1=turn.ssad\n";
    WriteText(folder / "sprite" / "frame.ssf", profile);
    WriteFile(folder / "sprite" / "turn.ssad", FrameMotion());
    WriteFile(folder / "bake.ssad", BakeMotion());
    for (int i = 0; i < 4; ++i) {
      sheets.push_back((folder / ("sheet" + std::to_string(i) + ".png")).string());
      WritePng(sheets.back(), 256, 256, SheetPicture(256, i));
    }
  }

  // Every sprite its own, sources and motion loaded for it, as a screen of distinct sprites has.
  void LoadSprites(int count) {
    for (int s = static_cast<int>(sprites.size()); s < count && error.empty(); ++s) {
      auto sprite = std::make_unique<CSprite>();
      if (!sprite->Load(true, false, true, false, true, "sprite/frame.ssf")) {
        error = "the profile sprite did not load";
        return;
      }
      sprites.push_back(std::move(sprite));
    }
  }

  // Where sprite s stands and the tick it shows: a grid of 50 places, each later round of 50 a
  // few pixels aside.
  static int SpriteX(int s) {
    return 64 + 128 * (s % kSprites % kColumns) + 3 * (s / kSprites % 16);
  }
  static int SpriteY(int s) {
    return 72 + 144 * (s % kSprites / kColumns) + 2 * (s / kSprites / 16);
  }
  static int SpriteTick(int s) {
    return (s * 37) % (kFrameLastFrame + 1);
  }

  // The quads of the frame in drawing order, placed as the motion draw places its parts (the
  // motions hold the ticks of the last drawn frame).
  void PlaceQuads() {
    quads.clear();
    for (int s = 0; s < kSprites && error.empty(); ++s) {
      CSpriteMotion* motion = sprites[s]->CurrentMotion();
      if (!motion || !motion->baked) {
        error = "the sprite has no baked motion";
        return;
      }
      MotionFrameTransform transform;
      transform.x = SpriteX(s);
      transform.y = SpriteY(s);
      transform.angle = 0.0f;
      const uint32_t allSources = (1u << kParts) - 1;
      WalkMotionFrame(*motion, allSources, transform, [&](const MotionFrameVisit& at) {
        MotionPartPlacement placed;
        if (!PlaceMotionPart(*at.part, *at.state, at.divisor, at.rootX, at.rootY, at.transform,
                             placed) ||
            placed.angle == 0.0f || placed.scaleX < 0.0f || placed.scaleY < 0.0f) {
          error = "a part is not placed as a rotated draw";
          return;
        }
        Quad q;
        q.sprite = s;
        q.source = at.part->sourceIndex;
        q.x = placed.left + static_cast<int>(placed.originX * placed.scaleX);
        q.y = placed.top + static_cast<int>(placed.originY * placed.scaleY);
        q.cx = placed.originX;
        q.cy = placed.originY;
        q.sx = placed.scaleX;
        q.sy = placed.scaleY;
        q.angle = -placed.angle;
        quads.push_back(q);
      });
    }
    if (error.empty() && quads.size() != size_t{kSprites} * kParts) error = "parts are missing";
  }

  int SourceGraph(const Quad& q) const {
    return sprites[q.sprite]->sources[q.source]->graph;
  }

  // Clears the main screen as the frame loop does; `clipped` then limits drawing to one pixel, so
  // what remains is the cost of the calls without their pixels.
  void StartKitFrame(bool clipped) const {
    SetDrawScreen(screen);
    SetDrawMode(kDrawBilinear);
    SetDrawBright(255, 255, 255);
    ForgetBlendCache();
    SetBlendMode(0, 255);
    DrawBox(0, 0, kWidth, kHeight, kClearColour & 0xFFFFFF, 1);
    if (clipped) SetDrawArea(0, 0, 1, 1);
  }

  void DrawSpriteFrame(bool clipped = false, int count = kSprites) const {
    StartKitFrame(clipped);
    for (int s = 0; s < count; ++s) {
      sprites[s]->Draw(SpriteTick(s), SpriteX(s), SpriteY(s), 1.0f, 1.0f, 1.0f, 0.0f, 0);
    }
  }

  void DrawKitQuads(bool clipped) const {
    StartKitFrame(clipped);
    for (const Quad& q : quads) {
      DrawRotaGraph3(q.x, q.y, q.cx, q.cy, q.sx, q.sy, q.angle, SourceGraph(q), 1);
    }
  }

#ifdef KUV_HAVE_PIXMAN
  // Pixman images over the kit's own texels of every source, so both sides read the same
  // premultiplied pixels from the same memory.
  void MakePixmanImages() {
    pixmanBits.assign(static_cast<size_t>(kWidth) * kHeight, 0);
    pixmanTarget =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, pixmanBits.data(), kWidth * 4);
    for (const Quad& q : quads) {
      const Graph* g = FindGraph(SourceGraph(q));
      pixman_image_t* image = pixman_image_create_bits(PIXMAN_a8r8g8b8, g->width, g->height,
                                                       g->Row(0), g->Stride() * 4);
      pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
      pixman_image_set_repeat(image, PIXMAN_REPEAT_NONE);
      pixmanSources.push_back(image);
    }
  }

  void DrawPixmanFrame() {
    pixman_fill(pixmanBits.data(), kWidth, 32, 0, 0, kWidth, kHeight, kClearColour);
    for (size_t i = 0; i < quads.size(); ++i) {
      const Quad& q = quads[i];
      pixman_image_t* image = pixmanSources[i];
      const int w = pixman_image_get_width(image), h = pixman_image_get_height(image);
      pixman_f_transform_t toSource;
      pixman_f_transform_init_translate(&toSource, -q.x, -q.y);
      pixman_f_transform_rotate(&toSource, nullptr, std::cos(-q.angle), std::sin(-q.angle));
      pixman_f_transform_scale(&toSource, nullptr, 1.0 / q.sx, 1.0 / q.sy);
      pixman_f_transform_translate(&toSource, nullptr, q.cx, q.cy);
      pixman_transform_t fixed;
      pixman_transform_from_pixman_f_transform(&fixed, &toSource);
      pixman_image_set_transform(image, &fixed);
      // The target box the turned and scaled source covers.
      const double cs = std::cos(q.angle), sn = std::sin(q.angle);
      double x0 = kWidth, y0 = kHeight, x1 = 0, y1 = 0;
      for (int corner = 0; corner < 4; ++corner) {
        const double s = (corner == 1 || corner == 2 ? w : 0) - q.cx;
        const double t = (corner >= 2 ? h : 0) - q.cy;
        const double x = q.x + cs * q.sx * s - sn * q.sy * t;
        const double y = q.y + sn * q.sx * s + cs * q.sy * t;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
      const int left = std::max(0, static_cast<int>(std::floor(x0)));
      const int top = std::max(0, static_cast<int>(std::floor(y0)));
      const int right = std::min(kWidth, static_cast<int>(std::ceil(x1)));
      const int bottom = std::min(kHeight, static_cast<int>(std::ceil(y1)));
      if (left >= right || top >= bottom) continue;
      pixman_image_composite32(PIXMAN_OP_OVER, image, nullptr, pixmanTarget, left, top, 0, 0, left,
                               top, right - left, bottom - top);
    }
  }

  // Pixels of the kit's frame and pixman's whose colours differ by more than `tolerance` in some
  // channel: a check that both drew the same quads in the same places.
  int64_t DifferingPixels(int tolerance) const {
    const Graph* kit = FindGraph(screen);
    const uint32_t* theirs = pixmanBits.data();
    int64_t count = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const uint32_t a = kit->Row(y)[x], b = theirs[static_cast<size_t>(y) * kWidth + x];
        for (int shift = 0; shift < 24; shift += 8) {
          if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > tolerance) {
            ++count;
            break;
          }
        }
      }
    }
    return count;
  }

  std::vector<uint32_t> pixmanBits;
  std::vector<pixman_image_t*> pixmanSources;
  pixman_image_t* pixmanTarget = nullptr;
#endif

  std::filesystem::path folder;
  std::vector<std::string> sheets;
  int screen = -1;
  std::vector<std::unique_ptr<CSprite>> sprites;
  std::vector<Quad> quads;
  std::string error;
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

// The scene with its quads placed (and pixman's images made), or the reason it cannot run.
Scene* ReadyScene(benchmark::State& state) {
  Scene& scene = TheScene();
  if (scene.error.empty() && scene.quads.empty()) {
    // The sprites' motions take their ticks from a drawn frame.
    scene.DrawSpriteFrame();
    scene.PlaceQuads();
#ifdef KUV_HAVE_PIXMAN
    if (scene.error.empty()) scene.MakePixmanImages();
#endif
  }
  if (!scene.error.empty()) {
    state.SkipWithError(scene.error.c_str());
    return nullptr;
  }
  return &scene;
}

void CountFrame(benchmark::State& state, const Scene& scene) {
  state.counters["quads"] = static_cast<double>(scene.quads.size());
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.quads.size()));
}

void BM_SpriteFrame(benchmark::State& state) {
  Scene* scene = ReadyScene(state);
  if (!scene) return;
  const bool clipped = state.range(0) == 0;
  const int count = static_cast<int>(state.range(1));
  scene->LoadSprites(count);
  if (!scene->error.empty()) {
    state.SkipWithError(scene->error.c_str());
    return;
  }
  // Every motion at the tick it shows, as after the frames before.
  scene->DrawSpriteFrame(clipped, count);
  for (auto _ : state) {
    scene->DrawSpriteFrame(clipped, count);
    benchmark::ClobberMemory();
  }
  state.counters["quads"] = static_cast<double>(count) * kParts;
  state.SetItemsProcessed(state.iterations() * int64_t{count} * kParts);
}
// pixels 0: the same frame clipped to one pixel, the calls' cost without the pixels.
BENCHMARK(BM_SpriteFrame)
    ->ArgNames({"pixels", "sprites"})
    ->ArgsProduct({{1, 0}, {kSprites, 500, kMostSprites}})
    ->Unit(benchmark::kMicrosecond);

void BM_KitQuads(benchmark::State& state) {
  Scene* scene = ReadyScene(state);
  if (!scene) return;
  const bool clipped = state.range(0) == 0;
  for (auto _ : state) {
    scene->DrawKitQuads(clipped);
    benchmark::ClobberMemory();
  }
  CountFrame(state, *scene);
}
BENCHMARK(BM_KitQuads)->ArgName("pixels")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

#ifdef KUV_HAVE_PIXMAN
void BM_PixmanFrame(benchmark::State& state) {
  Scene* scene = ReadyScene(state);
  if (!scene) return;
  for (auto _ : state) {
    scene->DrawPixmanFrame();
    benchmark::ClobberMemory();
  }
  CountFrame(state, *scene);
  // How far the two pictures are apart: both sides draw one frame once more and compare.
  scene->DrawSpriteFrame();
  scene->DrawPixmanFrame();
  const int64_t far = scene->DifferingPixels(32);
  state.counters["differ>8"] = static_cast<double>(scene->DifferingPixels(8));
  state.counters["differ>32"] = static_cast<double>(far);
  // The two filters round differently and pixman fades the edges, but no pixel should be far
  // off unless the quads were placed apart.
  if (far > kWidth * kHeight / 200)
    state.SkipWithError("pixman's quads are not where the sprites' are");
}
BENCHMARK(BM_PixmanFrame)->Unit(benchmark::kMicrosecond);
#endif

void BM_MotionBake(benchmark::State& state) {
  Scene& scene = TheScene();
  const std::string path = (scene.folder / "bake.ssad").string();
  for (auto _ : state) {
    CSpriteMotion motion;
    if (!motion.Load(true, false, path) || !motion.baked) {
      state.SkipWithError("the motion did not bake");
      return;
    }
    benchmark::DoNotOptimize(motion.data.get());
  }
}
BENCHMARK(BM_MotionBake)->Unit(benchmark::kMicrosecond);

// What a motion loaded without baking costs each time a frame of it is updated or drawn: the
// frame evaluated on the spot, parents applied.
void BM_MotionEvaluateFrame(benchmark::State& state) {
  Scene& scene = TheScene();
  CSpriteMotion motion;
  if (!motion.Load(false, false, (scene.folder / "bake.ssad").string()) || !motion.data) {
    state.SkipWithError("the motion did not load");
    return;
  }
  int32_t frame = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(EvaluateMotionFrame(*motion.data, frame, false));
    frame = (frame + 1) % (motion.data->lastFrame + 1);
  }
}
BENCHMARK(BM_MotionEvaluateFrame)->Unit(benchmark::kMicrosecond);

void BM_MotionSourceDecode(benchmark::State& state) {
  Scene& scene = TheScene();
  SetUsePremulAlphaConvertLoad(true);
  for (auto _ : state) {
    for (const std::string& sheet : scene.sheets) {
      const int graph = LoadGraph(sheet.c_str());
      if (graph == -1) {
        state.SkipWithError("a source sheet did not decode");
        return;
      }
      DeleteGraph(graph);
    }
  }
}
BENCHMARK(BM_MotionSourceDecode)->Unit(benchmark::kMicrosecond);

void PrintFigures(const FigureReporter& reporter) {
  PrintTimeRatio(reporter, "sprite frame", "BM_PixmanFrame", "BM_SpriteFrame/pixels:1/sprites:50",
                 "goal >= 1.0");
  PrintTimeRatio(reporter, "5,000 sprites / 500", "BM_SpriteFrame/pixels:1/sprites:5000",
                 "BM_SpriteFrame/pixels:1/sprites:500", "linear 10, goal <= 11");
  PrintTimeRatio(reporter, "5,000 sprites / 500, calls alone",
                 "BM_SpriteFrame/pixels:0/sprites:5000", "BM_SpriteFrame/pixels:0/sprites:500",
                 "linear 10, goal <= 11");
  PrintTimeRatio(reporter, "kit quads", "BM_PixmanFrame", "BM_KitQuads/pixels:1",
                 "the draws alone");
  PrintTimeRatio(reporter, "motion", "BM_MotionSourceDecode", "BM_MotionBake", "goal >= 1.0");
}

}  // namespace

int main(int argc, char** argv) {
  return RunAndPrintFigures(argc, argv, PrintFigures);
}
