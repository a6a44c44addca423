// Effects drawn by the kit's effect renderer on a 1280x720 screen without alpha, beside pixman
// drawing the same textured quads and triangles.
//
// BM_EffectSpritesKit/64: DrawEffectList of 500 sprites of a 64x64 soft dot, 16 to 64 pixels
// wide, turned (rotated billboards), each in its own colour, added, linear and repeated; /32: the
// same sprites 8 to 32 pixels wide, as sparks and glitter usually are.
// BM_EffectSpritesPixman: pixman adding the same quads: the dot through each quad's map (no
// repeat, so the quad's outline clips it), through a solid mask of the vertex colour
// (premultiplied, component alpha), bilinear.
// BM_EffectRibbonKit: DrawEffectList of a ribbon of 21 instances (20 segments, 80 triangles), 48
// pixels wide, winding across the screen, a 64x256 strip texture alpha blended, linear, repeated.
// BM_EffectRibbonPixman: pixman laying the same triangles over, each through its own map.
// Both count the memory the renderer takes per live instance: the instance in the draw list and
// its vertices in the batch and in the recorded draw.
// BM_EffectSpritesPlayed/64, /32: a frame of an effect the player runs, its update and its draw:
// five soft dots born a frame, each living 100 frames (500 alive), drifting and turning, shrinking
// from 64 (or 32) pixels to a quarter of that, added. BM_EffectRibbonPlayed: a frame of a ribbon
// 48 pixels wide drawn by a point circling the centre, each of its points living 20 frames (21
// alive, 20 segments). Both count the memory a live instance takes in the player and the
// renderer together.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../../tools/effect_parts.h"
#include "../../tools/effect_textures.h"
#include "kit/draw.h"
#include "kit/draw/draw_record.h"
#include "kit/draw/graph_store.h"
#include "kit/effect.h"
#include "kit/effect/effect_draw.h"
#include "kit/effect/effect_manager.h"
#include "kit/effect/play/effect_instance.h"
#include "kit/effect/render/effect_render.h"
#include "kit/graph.h"

#ifdef KUV_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSprites = 500;
constexpr int kRibbonInstances = 21;
constexpr float kPi = 3.14159265358979f;

// Premultiplied texels, row by row.
struct Texture {
  int width = 0, height = 0;
  std::vector<uint32_t> texels;
};

// A white dot fading out from its centre.
Texture SoftDot() {
  Texture t{64, 64, {}};
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const double r = std::hypot(x + 0.5 - 32, y + 0.5 - 32) / 32;
      const double f = std::max(0.0, 1 - r);
      const auto a = static_cast<uint32_t>(std::lround(255 * f * f));
      t.texels.push_back(a << 24 | a << 16 | a << 8 | a);
    }
  }
  return t;
}

// A strip bright along its middle, its colour changing down its length.
Texture Strip() {
  Texture t{64, 256, {}};
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 64; ++x) {
      const double across = 1 - std::fabs(x + 0.5 - 32) / 32;
      const auto a = static_cast<uint32_t>(std::lround(255 * across));
      const uint32_t r = a * static_cast<uint32_t>(y) / 255, b = a - r;
      t.texels.push_back(a << 24 | r << 16 | (a / 2) << 8 | b);
    }
  }
  return t;
}

int GraphOf(const Texture& t) {
  const int graph = MakeGraph(t.width, t.height);
  const Graph* g = FindGraphToWrite(graph);
  for (int y = 0; y < t.height; ++y) {
    std::copy_n(t.texels.data() + static_cast<size_t>(y) * t.width, t.width, g->Row(y));
  }
  return graph;
}

// An instance at pixel (x, y) whose x axis (scaled by sx) points `turn` counter-clockwise on
// screen, its y axis scaled by sy.
EffectDrawInstance At(float x, float y, float sx, float sy, float turn) {
  EffectDrawInstance i;
  const float c = std::cos(turn), s = std::sin(turn);
  i.global.m[0][0] = c * sx;
  i.global.m[0][1] = -s * sy;
  i.global.m[0][3] = x;
  i.global.m[1][0] = s * sx;
  i.global.m[1][1] = c * sy;
  i.global.m[1][3] = -y;
  return i;
}

// One node drawing one group: 500 turned sprites or a ribbon of 21 instances.
struct EffectScene {
  Texture texture;
  EffectData data;
  EffectResources resources;
  EffectDrawList list;
  int screen = -1;

  // Sprites `largest` pixels wide at most, a quarter of that at least.
  explicit EffectScene(int32_t kind, float largest = 64)
      : texture(kind == kEffectNodeSprite ? SoftDot() : Strip()) {
    screen = MakeScreen(kWidth, kHeight, false);
    data.version = 1610;
    data.nodes.resize(2);
    data.nodes[0].kind = kEffectNodeRoot;
    data.nodes[0].children = {1};
    EffectNode& node = data.nodes[1];
    node.parent = 0;
    node.kind = kind;
    node.renderer.texture[kEffectSlotColor] = 0;
    resources.colorTextures = {GraphOf(texture)};
    list.groups.push_back({1, {}});
    if (kind == kEffectNodeSprite) {
      node.renderer.blend = 2;
      node.sprite.billboard = 3;
      AddSprites(largest);
    } else {
      node.renderer.blend = 1;
      AddRibbon();
    }
  }
  ~EffectScene() { DeleteGraph(screen); }

  void AddSprites(float largest) {
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> x(0, kWidth), y(0, kHeight), size(largest / 4, largest),
        turn(0, 2 * kPi);
    std::uniform_int_distribution<int> colour(128, 255), alpha(96, 255);
    for (int i = 0; i < kSprites; ++i) {
      const float s = size(random);
      EffectDrawInstance instance = At(x(random), y(random), s, s, turn(random));
      instance.color = {uint8_t(colour(random)), uint8_t(colour(random)), uint8_t(colour(random)),
                        uint8_t(alpha(random))};
      list.groups[0].instances.push_back(instance);
    }
  }
  // Along a wave across the screen, each cross-section square to the path.
  void AddRibbon() {
    auto point = [](int i) {
      return EffectVec2{60.0f + 58.0f * i, 360 + 150 * std::sin(0.4f * i)};
    };
    for (int i = 0; i < kRibbonInstances; ++i) {
      const EffectVec2 a = point(std::max(i - 1, 0));
      const EffectVec2 b = point(std::min(i + 1, kRibbonInstances - 1));
      const float along = std::atan2(-(b.y - a.y), b.x - a.x);  // counter-clockwise on screen
      const EffectVec2 p = point(i);
      list.groups[0].instances.push_back(At(p.x, p.y, 48, 1, along + kPi / 2));
    }
  }

  // Black again, outside the timing.
  void Clear() {
    Graph* g = FindGraphToWrite(screen);
    std::fill(g->store->pixels.begin(), g->store->pixels.end(), 0xFF000000u);
  }
  void Draw() {
    SetDrawScreen(screen);
    DrawEffectList(data, resources, list, nullptr);
  }
  // The triangles the renderer makes of the list, for the peer.
  std::vector<EffectMeshVertex> Triangles() const {
    EffectDrawBudget budget;
    EffectRenderContext ctx{data, resources, list, nullptr, budget, {}, {}};
    const EffectDrawGroup& group = list.groups[0];
    if (data.nodes[1].kind == kEffectNodeSprite) {
      BuildSprites(ctx, data.nodes[1], group);
    } else {
      BuildRibbon(ctx, data.nodes[1], group);
    }
    return ctx.batch.vertices;
  }
};

void CountMemory(benchmark::State& state, const EffectScene& scene, int verticesPerInstance) {
  const size_t instances = scene.list.groups[0].instances.size();
  const size_t vertices = scene.Triangles().size();
  state.counters["instances"] = static_cast<double>(instances);
  state.counters["bytes_per_instance"] =
      static_cast<double>(sizeof(EffectDrawInstance) +
                          2 * sizeof(EffectMeshVertex) * static_cast<size_t>(verticesPerInstance));
  state.counters["vertices"] = static_cast<double>(vertices);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(instances));
}

void RunKit(benchmark::State& state, EffectScene& scene) {
  for (auto _ : state) {
    state.PauseTiming();
    scene.Clear();
    state.ResumeTiming();
    scene.Draw();
    benchmark::ClobberMemory();
  }
}

void BM_EffectSpritesKit(benchmark::State& state) {
  EffectScene scene(kEffectNodeSprite, static_cast<float>(state.range(0)));
  RunKit(state, scene);
  CountMemory(state, scene, 6);
}
BENCHMARK(BM_EffectSpritesKit)->Arg(64)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_EffectRibbonKit(benchmark::State& state) {
  EffectScene scene(kEffectNodeRibbon);
  RunKit(state, scene);
  // Each section between two instances is two quads: twelve vertices an instance.
  CountMemory(state, scene, 12);
}
BENCHMARK(BM_EffectRibbonKit)->Unit(benchmark::kMillisecond);

// An effect the player runs on a 1280x720 screen, its pictures written to a folder of its own.
struct PlayedScene {
  std::filesystem::path folder;
  EffectManager* manager = nullptr;
  int screen = -1;
  int handle = -1;

  explicit PlayedScene(const EffectData& data) {
    folder =
        std::filesystem::temp_directory_path() / ("kuv_bench_effect_" + std::to_string(getpid()));
    std::string error;
    if (!effect_textures::WriteEffectTextures(folder, error)) return;
    screen = MakeScreen(kWidth, kHeight, false);
    // Pictures are loaded premultiplied, as the engine has them from its start.
    SetUsePremulAlphaConvertLoad(true);
    manager = CreateEffectManager(8000);
    SetEffectProjection2D(manager, kWidth, kHeight);
    handle = LoadEffectData(manager, data, (folder / "bench.efk").string(), 1.0f);
    PlayEffect(manager, handle, kWidth / 2.0f, -kHeight / 2.0f, 0);
    // Until as many are alive as there will be.
    for (int i = 0; i < 120; ++i) UpdateEffectManager(manager, 1.0f);
  }
  ~PlayedScene() {
    DestroyEffectManager(manager);
    DeleteGraph(screen);
    std::filesystem::remove_all(folder);
  }
  void Frame() {
    UpdateEffectManager(manager, 1.0f);
    SetDrawScreen(screen);
    BeginEffectRender(manager);
    DrawEffect(manager, handle);
    EndEffectRender(manager);
  }
};

EffectData PlayedSprites(float largest) {
  using namespace effect_parts;
  EffectData d = MakeEffect();
  const Textures tex = AddTextures(d);
  const int i = AddEffectSprite(d, 0, tex.soft);
  EffectNode& n = effect_parts::At(d, i);
  SetEffectSpawning(n, 2147483647, 0.2f, 100, 100);
  SetEffectMotion(n, EffectRange3({-600, -330, 0}, {600, 330, 0}),
                  EffectRange3({-1, -1, 0}, {1, 1, 0}));
  SetEffectSizeEase(n, largest, largest / 4, kLinear);
  SetEffectSpin(n, 0, kTurn, -0.05f, 0.05f);
  n.sprite.color = EffectColorEase(EffectRGB(0xFFE0A0, 255), EffectRGB(0x80A0FF, 96));
  return d;
}

EffectData PlayedRibbon() {
  using namespace effect_parts;
  EffectData d = MakeEffect();
  const Textures tex = AddTextures(d);
  Spiral(d, 0, tex, {0, 0}, 200, 0.05f, 0, 1000000, 48, 20, {0xFFFFFF, 0x80C0FF});
  return d;
}

// `vertices`: what one instance adds to the batch.
void RunPlayed(benchmark::State& state, const EffectData& data, int vertices) {
  PlayedScene scene(data);
  if (scene.handle < 0) {
    state.SkipWithError("the effect did not load");
    return;
  }
  for (auto _ : state) {
    scene.Frame();
    benchmark::ClobberMemory();
  }
  const int live = EffectLiveInstanceCount(scene.manager, scene.handle) - 1;  // less the root
  state.counters["instances"] = live;
  state.counters["bytes_per_instance"] =
      static_cast<double>(sizeof(EffectInstance) + sizeof(EffectDrawInstance) +
                          2 * sizeof(EffectMeshVertex) * static_cast<size_t>(vertices));
  state.SetItemsProcessed(state.iterations() * live);
}

void BM_EffectSpritesPlayed(benchmark::State& state) {
  RunPlayed(state, PlayedSprites(static_cast<float>(state.range(0))), 6);
}
BENCHMARK(BM_EffectSpritesPlayed)->Arg(64)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_EffectRibbonPlayed(benchmark::State& state) {
  RunPlayed(state, PlayedRibbon(), 12);
}
BENCHMARK(BM_EffectRibbonPlayed)->Unit(benchmark::kMillisecond);

#ifdef KUV_HAVE_PIXMAN

// The transform pixman samples a triangle's texture through: target position -> texel, from
// the triangle's corners (u, v in 0..1 of the texture).
bool TexelMap(const EffectMeshVertex* t, const Texture& texture, pixman_transform_t* out) {
  const double dx1 = t[1].x - t[0].x, dy1 = t[1].y - t[0].y;
  const double dx2 = t[2].x - t[0].x, dy2 = t[2].y - t[0].y;
  const double det = dx1 * dy2 - dx2 * dy1;
  if (std::fabs(det) < 1e-9) return false;
  const double w = texture.width, h = texture.height;
  const double du1 = (t[1].u - t[0].u) * w, dv1 = (t[1].v - t[0].v) * h;
  const double du2 = (t[2].u - t[0].u) * w, dv2 = (t[2].v - t[0].v) * h;
  const double a = (du1 * dy2 - du2 * dy1) / det, b = (du2 * dx1 - du1 * dx2) / det;
  const double c = (dv1 * dy2 - dv2 * dy1) / det, d = (dv2 * dx1 - dv1 * dx2) / det;
  pixman_f_transform_t f{};
  f.m[0][0] = a;
  f.m[0][1] = b;
  f.m[0][2] = t[0].u * w - a * t[0].x - b * t[0].y;
  f.m[1][0] = c;
  f.m[1][1] = d;
  f.m[1][2] = t[0].v * h - c * t[0].x - d * t[0].y;
  f.m[2][2] = 1;
  return pixman_transform_from_pixman_f_transform(out, &f);
}

struct PixmanScene {
  std::vector<uint32_t> bits, textureBits;
  pixman_image_t* target = nullptr;
  pixman_image_t* texture = nullptr;

  PixmanScene(const Texture& t, pixman_repeat_t repeat) : textureBits(t.texels) {
    bits.assign(static_cast<size_t>(kWidth) * kHeight, 0xFF000000u);
    target = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, bits.data(), kWidth * 4);
    texture = pixman_image_create_bits(PIXMAN_a8r8g8b8, t.width, t.height, textureBits.data(),
                                       t.width * 4);
    pixman_image_set_filter(texture, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(texture, repeat);
  }
  ~PixmanScene() {
    pixman_image_unref(texture);
    pixman_image_unref(target);
  }
  void Clear() { std::fill(bits.begin(), bits.end(), 0xFF000000u); }
};

// One sprite: its quad's map and the pixels around it, and its colour as a mask.
struct PixmanSprite {
  pixman_transform_t map;
  int x, y, w, h;
  pixman_image_t* mask;
};

void BM_EffectSpritesPixman(benchmark::State& state) {
  EffectScene scene(kEffectNodeSprite, static_cast<float>(state.range(0)));
  PixmanScene peer(scene.texture, PIXMAN_REPEAT_NONE);
  const std::vector<EffectMeshVertex> triangles = scene.Triangles();
  std::vector<PixmanSprite> sprites;
  for (size_t q = 0; q + 6 <= triangles.size(); q += 6) {
    PixmanSprite s{};
    if (!TexelMap(&triangles[q], scene.texture, &s.map)) continue;
    float left = kWidth, top = kHeight, right = 0, bottom = 0;
    for (int k = 0; k < 6; ++k) {
      left = std::min(left, triangles[q + k].x);
      right = std::max(right, triangles[q + k].x);
      top = std::min(top, triangles[q + k].y);
      bottom = std::max(bottom, triangles[q + k].y);
    }
    s.x = std::max(0, static_cast<int>(std::floor(left)));
    s.y = std::max(0, static_cast<int>(std::floor(top)));
    s.w = std::min(kWidth, static_cast<int>(std::ceil(right))) - s.x;
    s.h = std::min(kHeight, static_cast<int>(std::ceil(bottom))) - s.y;
    if (s.w <= 0 || s.h <= 0) continue;
    // The vertex colour premultiplied, one factor per channel.
    const uint32_t c = triangles[q].color, a = c >> 24;
    auto level = [a](uint32_t v) { return static_cast<uint16_t>((v * a + 127) / 255 * 257); };
    const pixman_color_t colour{level(c >> 16 & 0xFF), level(c >> 8 & 0xFF), level(c & 0xFF),
                                static_cast<uint16_t>(a * 257)};
    s.mask = pixman_image_create_solid_fill(&colour);
    pixman_image_set_component_alpha(s.mask, 1);
    sprites.push_back(s);
  }
  for (auto _ : state) {
    state.PauseTiming();
    peer.Clear();
    state.ResumeTiming();
    for (const PixmanSprite& s : sprites) {
      pixman_image_set_transform(peer.texture, &s.map);
      pixman_image_composite32(PIXMAN_OP_ADD, peer.texture, s.mask, peer.target, s.x, s.y, 0, 0,
                               s.x, s.y, s.w, s.h);
    }
    benchmark::ClobberMemory();
  }
  for (const PixmanSprite& s : sprites) pixman_image_unref(s.mask);
  state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_EffectSpritesPixman)->Arg(64)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_EffectRibbonPixman(benchmark::State& state) {
  EffectScene scene(kEffectNodeRibbon);
  PixmanScene peer(scene.texture, PIXMAN_REPEAT_NORMAL);
  const std::vector<EffectMeshVertex> vertices = scene.Triangles();
  struct Piece {
    pixman_transform_t map;
    pixman_triangle_t triangle;
  };
  std::vector<Piece> pieces;
  for (size_t t = 0; t + 3 <= vertices.size(); t += 3) {
    Piece p;
    if (!TexelMap(&vertices[t], scene.texture, &p.map)) continue;
    auto corner = [&](size_t k) {
      return pixman_point_fixed_t{pixman_double_to_fixed(vertices[t + k].x),
                                  pixman_double_to_fixed(vertices[t + k].y)};
    };
    p.triangle = {corner(0), corner(1), corner(2)};
    pieces.push_back(p);
  }
  for (auto _ : state) {
    state.PauseTiming();
    peer.Clear();
    state.ResumeTiming();
    for (const Piece& p : pieces) {
      pixman_image_set_transform(peer.texture, &p.map);
      pixman_composite_triangles(PIXMAN_OP_OVER, peer.texture, peer.target, PIXMAN_a8, 0, 0, 0, 0,
                                 1, &p.triangle);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kRibbonInstances);
}
BENCHMARK(BM_EffectRibbonPixman)->Unit(benchmark::kMillisecond);

#endif

}  // namespace
