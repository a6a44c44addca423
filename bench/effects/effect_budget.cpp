// What effects cost a frame, on a 1280x720 screen without alpha, the recorded draws run; the
// figures behind the frame's budget for drawing effects (kEffectFrameWork, EffectPixelWork) and
// for the update's priced work (EffectUpdateBudget).
//
// BM_EffectFillLook/<look>: the compositor filling effect quads that cover the screen 8 times
// over, in the look its label names (untextured; nearest or bilinear; upright or turned; in one
// colour or shaded across; sampled inside one copy of a 64x64 texture or over 8 x 8 copies in
// repeat, clamp or mirror wrap; blending flipbook cells; cut off; and each blend). Items are the
// pixels filled: a pixel's nanoseconds are 1e9 / items_per_second. The emissive looks scale
// their colours by one and a half in each blend.
// BM_EffectFillSprites/<look>/<size>: 8,000 turned sprites in a look. BM_EffectFillLarge: textures
// up to 8192 texels square drawn shrunk, as one turned quad over the screen or as 8,000 sprites
// of 128 pixels; BM_EffectTextureCopies: the making of their halved copies (see each).
// Every fill row tells its price (what the budget charges for it, "price_ms") and its measured
// time over that price ("over_price"); the figures at the end print the band they all hold.
// BM_EffectFillRows: 4,000 turned quads a twentieth of a pixel wide and 4,000 long, in the
// dearest look (next to nothing to fill, every row of the screen they cross walked); items are
// their rows as the budget counts them, each triangle's height on the screen.
// BM_EffectFillTriangles: 30,000 turned sprites of half a pixel in mirror wrap, built, handed
// over and filled; items are their triangles. BM_EffectPlaceVertices: 100 instances of a model
// of 100,000 vertices and one face; items are the vertices placed.
// BM_EffectUpdatePrice/<case>: an update of 1,000 live sprites doing nothing else (0), or under
// one turbulence field of 8 octaves (1), of the curl kind at 1 and 8 octaves (2, 3), or following
// a curve of 100,000 points of order 3 and 16 (4, 5), or under three turbulence fields of one
// octave, plain and of the curl kind (6, 7), each played whole; items are the instances updated,
// so a case's nanoseconds an instance less those of case 0 are what its work costs.
// BM_EffectFrame/<case>: one whole frame of effects, the update and the draw of every layer with
// the recorded draws run: 0 the sample's heaviest moment (the card battle's opening, FeatherBomb,
// at half speed in the screen's centre, over its ten dearest frames); 1 a track of 8,000
// instances 1,000 pixels wide loaded in eight layers; 2 FeatherBomb with its flash's count raised
// to 100,000; 3 8,000 sprites covering the screen, turned, in mirror wrap and multiplied; 4 8,000
// such sprites a twentieth of a pixel wide and 4,000 long: thin long triangles; 5 8,000 sprites
// following a curve of 100,000 points; 6 8,000 endless sprites under four turbulence fields of
// the curl kind at 8 octaves; 7 FeatherBomb read from its file, loaded, played and its load of 60
// frames before released, every frame (the frame includes the load); 8 the frame that loads the
// eight layers of case 1 from their file and plays them (the load included). Goal: every case
// under 100 ms; the "work" counter is what the last frame's draws spent of the budget,
// "update_ms" the update's share of a frame (untimed frames included) and "longest_ms" the
// longest frame timed. Each frame tells the frame governor how long it took, as the game's
// frames do, so the effects' shares of the next ones follow it.
// BM_EffectFramePriced/<case>: whole frames of the files behind the fill's prices (see there).
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "../../tools/card_effects.h"
#include "../../tools/effect_file_writer.h"
#include "../../tools/effect_parts.h"
#include "../../tools/effect_textures.h"
#include "effect_fill_band.h"
#include "kit/charset.h"
#include "kit/draw.h"
#include "kit/draw/blend.h"
#include "kit/draw/draw_effect_mesh.h"
#include "kit/draw/draw_record.h"
#include "kit/draw/graph_store.h"
#include "kit/effect.h"
#include "kit/effect/effect_draw.h"
#include "kit/effect/effect_manager.h"
#include "kit/frame_governor.h"
#include "kit/graph.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kPi = 3.14159265358979f;

// ---- The compositor's cost per pixel, row and triangle ----

// A 64x64 dot fading from its centre, premultiplied.
int SoftDotGraph() {
  const int graph = MakeGraph(64, 64);
  Graph* g = FindGraphToWrite(graph);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const double r = std::hypot(x + 0.5 - 32, y + 0.5 - 32) / 32;
      const auto a = static_cast<uint32_t>(std::lround(255 * std::max(0.0, 1 - r)));
      g->Row(y)[x] = a << 24 | a << 16 | a << 8 | a;
    }
  }
  return graph;
}

struct Look {
  const char* name;
  EffectMeshStyle style;
  bool turned, shaded;
  float repeats;
  bool textured = true;
};

// The looks a pixel is filled in, cheapest first.
std::vector<Look> Looks() {
  auto style = [](int filter, int wrap, int cell, int blend, int cutoff) {
    EffectMeshStyle s;
    s.filter = filter;
    s.wrap = wrap;
    s.cellBlend = cell;
    s.blend = blend;
    s.cutoff = cutoff;
    return s;
  };
  const int a = kEffectBlendAlpha;
  const EffectMeshStyle plain = style(kDrawBilinear, kWrapRepeat, 0, a, 0);
  // Colours scaled by one and a half, bilinear and turned.
  auto glow = [&](int blend, int cutoff) {
    EffectMeshStyle s = style(kDrawBilinear, kWrapRepeat, 0, blend, cutoff);
    s.emissive = 384;
    return s;
  };
  EffectMeshStyle glowCells = style(kDrawBilinear, kWrapMirror, 1, kEffectBlendAdd, 0);
  glowCells.emissive = 384;
  return {
      {"untextured upright", plain, false, false, 1, false},
      {"untextured turned shaded", plain, true, true, 1, false},
      {"nearest upright", style(kDrawNearest, kWrapRepeat, 0, a, 0), false, false, 1},
      {"bilinear turned", style(kDrawBilinear, kWrapRepeat, 0, a, 0), true, false, 1},
      {"bilinear turned shaded", style(kDrawBilinear, kWrapRepeat, 0, a, 0), true, true, 1},
      {"nearest turned shaded", style(kDrawNearest, kWrapRepeat, 0, a, 0), true, true, 1},
      {"repeat x8", style(kDrawBilinear, kWrapRepeat, 0, a, 0), true, true, 8},
      {"clamp x8", style(kDrawBilinear, kWrapClamp, 0, a, 0), true, true, 8},
      {"mirror x8", style(kDrawBilinear, kWrapMirror, 0, a, 0), true, true, 8},
      {"mirror x8 nearest", style(kDrawNearest, kWrapMirror, 0, a, 0), true, true, 8},
      {"cells", style(kDrawBilinear, kWrapRepeat, 1, a, 0), true, true, 1},
      {"cells repeat x8", style(kDrawBilinear, kWrapRepeat, 1, a, 0), true, true, 8},
      {"cells mirror x8", style(kDrawBilinear, kWrapMirror, 1, a, 0), true, true, 8},
      {"cells mirror x8 cutoff", style(kDrawBilinear, kWrapMirror, 1, a, 16), true, true, 8},
      {"cells mirror x8 add", style(kDrawBilinear, kWrapMirror, 1, kEffectBlendAdd, 0), true, true,
       8},
      {"cells mirror x8 subtract", style(kDrawBilinear, kWrapMirror, 1, kEffectBlendSubtract, 0),
       true, true, 8},
      {"cells mirror x8 multiply", style(kDrawBilinear, kWrapMirror, 1, kEffectBlendMultiply, 0),
       true, true, 8},
      {"cells mirror x8 opaque", style(kDrawBilinear, kWrapMirror, 1, kEffectBlendOpaque, 0), true,
       true, 8},
      {"mirror x8 opaque", style(kDrawBilinear, kWrapMirror, 0, kEffectBlendOpaque, 0), true, true,
       8},
      {"bilinear turned shaded opaque", style(kDrawBilinear, kWrapRepeat, 0, kEffectBlendOpaque, 0),
       true, true, 1},
      {"emissive alpha", glow(a, 0), true, true, 1},
      {"emissive alpha cutoff", glow(a, 16), true, true, 1},
      {"emissive add", glow(kEffectBlendAdd, 0), true, true, 1},
      {"emissive subtract", glow(kEffectBlendSubtract, 0), true, true, 1},
      {"emissive multiply", glow(kEffectBlendMultiply, 0), true, true, 1},
      {"emissive opaque", glow(kEffectBlendOpaque, 0), true, true, 1},
      {"emissive untextured add", glow(kEffectBlendAdd, 0), true, true, 1, false},
      {"emissive cells mirror x8 add", glowCells, true, true, 8},
      {"emissive alpha in one colour", glow(a, 0), true, false, 1},
      {"emissive add in one colour", glow(kEffectBlendAdd, 0), true, false, 1},
      {"emissive multiply in one colour", glow(kEffectBlendMultiply, 0), true, false, 1},
  };
}

// A quad centred on (cx, cy), w x h, turned by `turn`, as two triangles.
void AddQuad(std::vector<EffectMeshVertex>* out, float cx, float cy, float w, float h, float turn,
             const Look& look) {
  const float c = std::cos(turn), s = std::sin(turn);
  const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  const uint32_t colours[4] = {0xFFFFFFFFu, 0xC0FF8040u, 0x80A0FFFFu, 0xFF40FF80u};
  EffectMeshVertex v[4];
  for (int k = 0; k < 4; ++k) {
    const float x = corners[k][0] * w, y = corners[k][1] * h;
    v[k] = {cx + x * c - y * s, cy + x * s + y * c, (corners[k][0] + 0.5f) * look.repeats,
            (corners[k][1] + 0.5f) * look.repeats, look.shaded ? colours[k] : 0xFFFFFFFFu};
  }
  out->insert(out->end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

// `count` square sprites `size` pixels wide spread over the screen, each turned a little more.
void AddSprites(std::vector<EffectMeshVertex>* out, int count, float size, const Look& look) {
  for (int i = 0; i < count; ++i) {
    AddQuad(out, static_cast<float>((i * 37) % kWidth), static_cast<float>((i * 53) % kHeight),
            size, size, 0.001f * static_cast<float>(i), look);
  }
}

// The screen, black again, and the triangles drawn onto it and run.
struct FillScene {
  int screen = MakeScreen(kWidth, kHeight, false);
  int graph = SoftDotGraph();
  ~FillScene() {
    DeleteGraph(graph);
    DeleteGraph(screen);
  }
  void Clear() {
    Graph* g = FindGraphToWrite(screen);
    std::fill(g->store->pixels.begin(), g->store->pixels.end(), 0xFF000000u);
  }
  void Fill(const EffectMeshStyle& style, const std::vector<EffectMeshVertex>& vertices) {
    SetDrawScreen(screen);
    std::vector<EffectMeshCellBlend> cells(vertices.size() / 3, {0.25f, 0, 100});
    for (size_t at = 0; at < vertices.size(); at += 3 * 20000) {
      const size_t n = std::min(vertices.size() - at, size_t{3 * 20000});
      DrawEffectMesh(style, vertices.data() + at, static_cast<int>(n), cells.data() + at / 3);
    }
    FindGraphToRead(screen);
  }
};

// The look of that name.
Look LookNamed(const char* name) {
  for (const Look& look : Looks())
    if (std::string(look.name) == name) return look;
  return Looks().front();
}

// What the budget prices the filling of `vertices` in `style` at, in nanoseconds: each
// triangle's set-up and fill.
int64_t PriceOf(const EffectMeshStyle& style, const std::vector<EffectMeshVertex>& vertices) {
  const KitRect screen{0, 0, kWidth, kHeight};
  int64_t price = 0;
  for (size_t t = 0; t + 3 <= vertices.size(); t += 3) {
    price += kEffectTriangleWork +
             EffectTriangleFillWork(style, vertices[t], vertices[t + 1], vertices[t + 2], screen);
  }
  return price;
}

// Each fill row's measured time over its price, by its name, for the band printed at the end.
std::map<std::string, double>& FillBand() {
  static std::map<std::string, double> band;
  return band;
}

// The processor time this thread has taken, in nanoseconds: what prices are in, and what a
// machine busy with other work leaves as it is.
double ThreadNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Fills `vertices` in `style` (graph 0: the scene's soft dot) each iteration, and tells the fill's
// price and its measured processor time over that price ("over_price").
void RunFillPriced(benchmark::State& state, const std::string& name, EffectMeshStyle style,
                   const std::vector<EffectMeshVertex>& vertices, double units) {
  FillScene scene;
  if (style.graph == 0) style.graph = scene.graph;
  // Once untimed: a large texture's copies are made on its first draw (BM_EffectTextureCopies).
  scene.Fill(style, vertices);
  double spent = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scene.Clear();
    state.ResumeTiming();
    const double start = ThreadNanoseconds();
    scene.Fill(style, vertices);
    spent += ThreadNanoseconds() - start;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(units));
  const double price = static_cast<double>(PriceOf(style, vertices));
  const double measured = spent / static_cast<double>(state.iterations());
  state.counters["price_ms"] = price / 1e6;
  state.counters["over_price"] = measured / price;
  FillBand()[name] = measured / price;
}

void RunFill(benchmark::State& state, const std::string& row, const Look& look,
             const std::vector<EffectMeshVertex>& vertices, double units) {
  EffectMeshStyle s = look.style;
  s.graph = look.textured ? 0 : -1;
  RunFillPriced(state, row + " " + look.name, s, vertices, units);
}

void BM_EffectFillLook(benchmark::State& state) {
  const Look look = Looks()[static_cast<size_t>(state.range(0))];
  state.SetLabel(look.name);
  std::vector<EffectMeshVertex> vertices;
  // Eight turned quads, each the screen's size; upright they cover it exactly.
  for (int i = 0; i < 8; ++i) {
    const float turn = look.turned ? 0.3f + 0.2f * i : 0;
    // Turned any way, a quad 2.5 times the screen's size still covers it whole.
    const float grow = look.turned ? 2.5f : 1;
    AddQuad(&vertices, kWidth / 2.0f, kHeight / 2.0f, kWidth * grow, kHeight * grow, turn, look);
  }
  // What the quads cover of the screen, counted as the rasteriser covers it.
  RunFill(state, "BM_EffectFillLook/" + std::to_string(state.range(0)), look, vertices,
          8.0 * kWidth * kHeight);
}
BENCHMARK(BM_EffectFillLook)
    ->DenseRange(0, static_cast<int>(Looks().size()) - 1)
    ->Unit(benchmark::kMillisecond);

// A texture `side` texels square of busy straight-alpha noise, premultiplied: each texel a
// different grey and alpha, so no run of texels reads alike.
int NoiseGraph(int side) {
  const int graph = MakeGraph(side, side);
  Graph* g = FindGraphToWrite(graph);
  uint32_t state = 12345;
  for (int y = 0; y < side; ++y) {
    uint32_t* row = g->Row(y);
    for (int x = 0; x < side; ++x) {
      state = state * 1664525u + 1013904223u;
      const uint32_t a = state >> 24, c = Div255(((state >> 16) & 0xFF) * a);
      row[x] = a << 24 | c << 16 | c << 8 | c;
    }
  }
  return graph;
}

// BM_EffectFillLarge/<side>/<sprites>/<quad>: a texture `side` texels square drawn shrunk,
// bilinear, alpha blended: with sprites 0 one square quad `quad` pixels wide turned by 0.3 over
// the screen (its texture drawn at side / quad texels a pixel); else that many sprites of 128
// pixels, each the whole texture, turned every way, all over the screen. Items are the pixels
// filled (a quad's: the screen's).
void BM_EffectFillLarge(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const int sprites = static_cast<int>(state.range(1));
  const auto quad = static_cast<float>(state.range(2));
  Look look = LookNamed("bilinear turned");
  std::vector<EffectMeshVertex> vertices;
  double pixels = 0;
  if (sprites == 0) {
    AddQuad(&vertices, kWidth / 2.0f, kHeight / 2.0f, quad, quad, 0.3f, look);
    pixels = double(kWidth) * kHeight;
  }
  AddSprites(&vertices, sprites, 128, look);
  pixels += sprites * 128.0 * 128;
  const int graph = NoiseGraph(side);
  look.style.graph = graph;
  const std::string name =
      "BM_EffectFillLarge " + std::to_string(side) + "x" + std::to_string(side) +
      (sprites ? ", " + std::to_string(sprites) + " sprites of 128 px"
               : ", a turned quad " + std::to_string(state.range(2)) + " px over the screen");
  RunFillPriced(state, name, look.style, vertices, pixels);
  DeleteGraph(graph);
}
BENCHMARK(BM_EffectFillLarge)
    ->Args({64, 0, 3200})
    ->Args({512, 0, 3200})
    ->Args({1024, 0, 3200})
    ->Args({512, 0, 265})
    ->Args({1024, 0, 800})
    ->Args({1024, 0, 530})
    ->Args({2048, 0, 3200})
    ->Args({2048, 0, 1600})
    ->Args({2048, 0, 1050})
    ->Args({4096, 0, 3200})
    ->Args({4096, 0, 2100})
    ->Args({8192, 0, 3200})
    ->Args({8192, 0, 4200})
    ->Args({8192, 0, 1600})
    ->Args({64, 8000, 0})
    ->Args({4096, 8000, 0})
    ->Args({8192, 8000, 0})
    ->Unit(benchmark::kMillisecond);

// BM_EffectFillSprites/<look>/<size>: 8,000 sprites `size` pixels wide of the soft dot all over
// the screen, turned every way, in one colour, in the look of that index; items are the pixels
// filled.
void BM_EffectFillSprites(benchmark::State& state) {
  const Look look = Looks()[static_cast<size_t>(state.range(0))];
  const auto size = static_cast<float>(state.range(1));
  std::vector<EffectMeshVertex> vertices;
  AddSprites(&vertices, 8000, size, look);
  RunFill(state,
          "BM_EffectFillSprites/" + std::to_string(state.range(0)) + "/" +
              std::to_string(state.range(1)),
          look, vertices, 8000.0 * size * size);
}
BENCHMARK(BM_EffectFillSprites)
    ->Args({3, 32})
    ->Args({3, 128})
    ->Args({3, 512})
    ->Args({4, 128})
    ->Args({28, 32})
    ->Args({28, 128})
    ->Args({29, 128})
    ->Args({30, 128})
    ->Unit(benchmark::kMillisecond);

// BM_EffectTextureCopies/<side>: what the first draw of a texture `side` texels square shown at
// 1/64 of its size costs beyond the draw itself: its halved copies made (six of them; the
// texture's pixels are written before each iteration, untimed, so they are made anew).
void BM_EffectTextureCopies(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  FillScene scene;
  const int graph = NoiseGraph(side);
  Look look = LookNamed("bilinear turned");
  look.style.graph = graph;
  std::vector<EffectMeshVertex> vertices;
  AddQuad(&vertices, 100, 100, side / 64.0f, side / 64.0f, 0, look);
  for (auto _ : state) {
    state.PauseTiming();
    FindGraphToWrite(graph)->Row(0)[0] ^= 1;
    state.ResumeTiming();
    scene.Fill(look.style, vertices);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t{side} * side);
  DeleteGraph(graph);
}
BENCHMARK(BM_EffectTextureCopies)->Arg(2048)->Arg(4096)->Arg(8192)->Unit(benchmark::kMillisecond);

// The rows the budget counts for a triangle list: each triangle's height within the screen.
double RowsOf(const std::vector<EffectMeshVertex>& v) {
  double rows = 0;
  for (size_t t = 0; t + 3 <= v.size(); t += 3) {
    const float top = std::min({v[t].y, v[t + 1].y, v[t + 2].y});
    const float bottom = std::max({v[t].y, v[t + 1].y, v[t + 2].y});
    rows += std::max(
        0.0, std::min<double>(kHeight, std::ceil(bottom)) - std::max<double>(0, std::floor(top)));
  }
  return rows;
}

void BM_EffectFillRows(benchmark::State& state) {
  const Look look = LookNamed("cells mirror x8 multiply");
  std::vector<EffectMeshVertex> vertices;
  for (int i = 0; i < 4000; ++i) {
    const float turn = 0.2f + 1.2f * static_cast<float>(i % 97) / 97;
    AddQuad(&vertices, static_cast<float>((i * 37) % kWidth),
            static_cast<float>((i * 53) % kHeight), 0.05f, 4000, turn, look);
  }
  RunFill(state, "BM_EffectFillRows", look, vertices, RowsOf(vertices));
}
BENCHMARK(BM_EffectFillRows)->Unit(benchmark::kMillisecond);

// Sprites of half a pixel all over the screen, turned, in mirror wrap: what a triangle costs to
// build, hand over and fill beyond its pixels.
void BM_EffectFillTriangles(benchmark::State& state) {
  constexpr int kSprites = 30000;
  FillScene scene;
  EffectData data = MakeEffect();
  const int sprite = AddEffectSprite(data, 0, 0);
  EffectNode& node = data.nodes[static_cast<size_t>(sprite)];
  node.renderer.wrap[kEffectSlotColor] = 2;
  node.renderer.filter[kEffectSlotColor] = 1;
  EffectResources resources;
  resources.colorTextures = {scene.graph};
  EffectDrawList list;
  list.groups.push_back({sprite, {}});
  for (int i = 0; i < kSprites; ++i) {
    EffectDrawInstance instance;
    const float turn = 0.001f * static_cast<float>(i), c = 0.5f * std::cos(turn),
                sn = 0.5f * std::sin(turn);
    instance.global.m[0][0] = c;
    instance.global.m[0][1] = -sn;
    instance.global.m[1][0] = sn;
    instance.global.m[1][1] = c;
    instance.global.m[0][3] = static_cast<float>((i * 37) % kWidth) + 0.3f;
    instance.global.m[1][3] = -static_cast<float>((i * 53) % kHeight) - 0.3f;
    instance.color = {200, 180, 255, 200};
    instance.uv[2] = instance.uv[3] = 4;
    list.groups[0].instances.push_back(instance);
  }
  for (auto _ : state) {
    state.PauseTiming();
    scene.Clear();
    state.ResumeTiming();
    SetDrawScreen(scene.screen);
    DrawEffectList(data, resources, list, nullptr);
    FindGraphToRead(scene.screen);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2 * kSprites);
}
BENCHMARK(BM_EffectFillTriangles)->Unit(benchmark::kMillisecond);

// 100 instances of a model of 100,000 vertices and one face: what placing a vertex costs.
void BM_EffectPlaceVertices(benchmark::State& state) {
  constexpr int kInstances = 100, kVertices = 100000;
  FillScene scene;
  EffectData data = MakeEffect();
  const int model = AddEffectNode(data, 0, kEffectNodeModel);
  data.nodes[static_cast<size_t>(model)].model.modelIndex = 0;
  EffectResources resources;
  auto mesh = std::make_unique<EffectModelMesh>();
  mesh->frames.resize(1);
  for (int i = 0; i < kVertices; ++i) {
    const float t = static_cast<float>(i) / kVertices;
    mesh->frames[0].vertices.push_back({{t, 1 - t, t * t}, {t, t}, {}});
  }
  mesh->frames[0].indices = {0, 1, 2};
  resources.models.push_back(std::move(mesh));
  EffectDrawList list;
  list.groups.push_back({model, std::vector<EffectDrawInstance>(kInstances)});
  for (auto _ : state) {
    SetDrawScreen(scene.screen);
    DrawEffectList(data, resources, list, nullptr);
    FindGraphToRead(scene.screen);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kInstances * kVertices);
}
BENCHMARK(BM_EffectPlaceVertices)->Unit(benchmark::kMillisecond);

// ---- Whole frames ----

// Effects the player runs on the 1280x720 screen, their pictures (and curve) written to a folder
// of their own, each handle drawn as a layer of its own.
struct FrameScene {
  std::filesystem::path folder;
  EffectManager* manager = nullptr;
  int screen = -1;
  std::vector<int> layers;
  EffectData data;
  float x = kWidth / 2.0f, y = kHeight / 2.0f, speed = 1;
  int frame = 0;
  // The time the updates took, and the frames they were in.
  std::chrono::steady_clock::duration updateTime{};
  int frames = 0;

  FrameScene() {
    folder = std::filesystem::temp_directory_path() /
             ("kuv_bench_effect_budget_" + std::to_string(getpid()));
    std::string error;
    effect_textures::WriteEffectTextures(folder, error);
    screen = MakeScreen(kWidth, kHeight, false);
    SetUsePremulAlphaConvertLoad(true);
    KitFrameGovernor() = FrameGovernor();
    manager = CreateEffectManager(8000);
    SetEffectProjection2D(manager, kWidth, kHeight);
  }
  ~FrameScene() {
    DestroyEffectManager(manager);
    DeleteGraph(screen);
    std::filesystem::remove_all(folder);
  }
  std::string Path(const char* name) const { return (folder / name).string(); }
  void Load(int count) {
    for (int i = 0; i < count; ++i)
      layers.push_back(LoadEffectData(manager, data, Path("bench.efk"), 1.0f));
  }
  // The effect written as a file, read and loaded as the game loads it.
  void WriteFile() {
    const std::vector<uint8_t> bytes = WriteEffectFile(data, 1610);
    std::ofstream(Path("bench.efk"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  int LoadFile() {
    std::u16string path;
    Utf8ToUtf16(Path("bench.efk"), path);
    return LoadEffect(manager, path, 1.0f);
  }
  void Play(int h) {
    PlayEffect(manager, h, x, -y, 0);
    SetEffectSpeed(manager, h, speed);
  }
  void Play() {
    for (int h : layers) Play(h);
  }
  void Frame() {
    const auto start = std::chrono::steady_clock::now();
    UpdateEffectManager(manager, 1.0f);
    updateTime += std::chrono::steady_clock::now() - start;
    ++frames;
    SetDrawScreen(screen);
    // The game's picture under the effects covers the screen, so their draws are recorded and
    // run when the frame is shown, as in the game; its colour changes every frame, so that a
    // still effect is drawn again as well.
    DrawBox(0, 0, kWidth, kHeight, GetColor(20, 20, 40 + (++frame & 1)), 1);
    for (int h : layers) {
      BeginEffectRender(manager);
      DrawEffect(manager, h);
      EndEffectRender(manager);
    }
    FindGraphToRead(screen);
    KitFrameGovernor().NoteFrame(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now() - start)
                                     .count());
  }
};

EffectData Opening() {
  const std::vector<card_effects::CardEffect> all = card_effects::CardEffects();
  for (const auto& e : all)
    if (std::string(e.name) == "FeatherBomb.efk") return e.make();
  return {};
}

EffectData WideTrack() {
  EffectData d = MakeEffect();
  const int i = AddEffectTrack(d, 0, -1, 1000);
  EffectNode& n = d.nodes[static_cast<size_t>(i)];
  SetEffectSpawning(n, 8000, 0, 100000, 100000);
  SetEffectMotion(n, EffectRange3({-640, -360, 0}, {640, 360, 0}), {});
  return d;
}

// 8,000 sprites `w` x `h` pixels, turned every way, in mirror wrap over 4 x 4 copies of the
// texture, multiplied: the dearest look but for blended cells.
EffectData Sprites(float w, float h) {
  EffectData d = MakeEffect();
  const effect_parts::Textures tex = effect_parts::AddTextures(d);
  const int i = AddEffectSprite(d, 0, tex.soft);
  EffectNode& n = d.nodes[static_cast<size_t>(i)];
  SetEffectSpawning(n, 8000, 0, 100000, 100000);
  SetEffectMotion(n, EffectRange3({-640, -360, 0}, {640, 360, 0}), {});
  n.scaling.fixed = {w, h, 1};
  SetEffectSpin(n, 0, 2 * kPi, -0.01f, 0.01f);
  n.renderer.wrap[kEffectSlotColor] = 2;
  n.renderer.filter[kEffectSlotColor] = 1;
  n.renderer.blend = kEffectBlendMultiply;
  n.renderer.uv[kEffectSlotColor].kind = 1;
  n.renderer.uv[kEffectSlotColor].rect[2] = n.renderer.uv[kEffectSlotColor].rect[3] = 4;
  return d;
}

// 8,000 sprites of 128 pixels all over the screen (or one quad turned by 0.3, 3,200 pixels wide,
// over all of it), bilinear, their colours scaled by `emissive` in the blend `blend`, drawing
// `texture`.
EffectData GlowSprites(int count, int blend, float emissive, const std::u16string& texture) {
  EffectData d = MakeEffect();
  const int i = AddEffectSprite(d, 0, AddEffectTexture(d, texture));
  EffectNode& n = d.nodes[static_cast<size_t>(i)];
  SetEffectSpawning(n, count, 0, 100000, 100000);
  const float size = count == 1 ? 3200 : 128;
  if (count > 1) {
    SetEffectMotion(n, EffectRange3({-640, -360, 0}, {640, 360, 0}), {});
    SetEffectSpin(n, 0, 2 * kPi);
  } else {
    SetEffectSpin(n, 0.3f, 0.3f);
  }
  n.scaling.fixed = {size, size, 1};
  n.renderer.filter[kEffectSlotColor] = 1;
  n.renderer.blend = blend;
  n.renderer.emissiveScale = emissive;
  return d;
}

// A picture `side` texels square of soft white light, as large.png in `folder`.
void WriteLargeTexture(const std::filesystem::path& folder, int side) {
  const std::vector<png_byte> pixels =
      effect_textures::WhiteLight(side, side, [side](float dx, float dy) {
        return 0.5f + 0.5f * std::sin((dx + 2 * dy) * 64 / static_cast<float>(side));
      });
  WritePixelsPng(side, side, pixels, folder / "large.png");
}

// BM_EffectFramePriced/<case>: whole frames of the files behind the fill's prices, as
// BM_EffectFrame plays them: 0 to 4 8,000 sprites of 128 pixels of the soft dot with an emissive
// scale of 1.5, alpha blended, added, subtracted, multiplied and opaque; 5 8,000 sprites of 128
// pixels of one 8192 x 8192 texture; 6 one quad of it turned over the whole screen; 7 the
// sprites of case 1 without an emissive scale. Each tells
// its longest and median frame ("longest_ms", "median_ms", real time) and the budget spent.
void BM_EffectFramePriced(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  FrameScene scene;
  const int blends[] = {kEffectBlendAlpha, kEffectBlendAdd, kEffectBlendSubtract,
                        kEffectBlendMultiply, kEffectBlendOpaque};
  if (which < 5) {
    scene.data = GlowSprites(8000, blends[which], 1.5f, u"soft.png");
  } else if (which == 7) {
    scene.data = GlowSprites(8000, kEffectBlendAdd, 1, u"soft.png");
  } else {
    WriteLargeTexture(scene.folder, 8192);
    scene.data = GlowSprites(which == 5 ? 8000 : 1, kEffectBlendAlpha, 1, u"large.png");
  }
  scene.Load(1);
  scene.Play();
  // The first frame: the pool filled, a large texture's copies made.
  const auto first = std::chrono::steady_clock::now();
  scene.Frame();
  state.counters["first_ms"] =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first).count();
  std::vector<double> frames;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    scene.Frame();
    frames.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    benchmark::ClobberMemory();
  }
  std::sort(frames.begin(), frames.end());
  state.counters["longest_ms"] = frames.back();
  state.counters["median_ms"] = frames[frames.size() / 2];
  state.counters["work"] = static_cast<double>(EffectDrawWorkSpent(scene.manager));
}
BENCHMARK(BM_EffectFramePriced)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->MinTime(1.0);
// A curve file of `points` control points winding over the screen, of `order`, knots 0, 1, 2, ...
void WriteCurveFile(const std::string& path, int points, int order) {
  std::vector<uint8_t> out;
  auto put = [&out](const auto& v) {
    const auto* b = reinterpret_cast<const uint8_t*>(&v);
    out.insert(out.end(), b, b + sizeof v);
  };
  put(int32_t{1});
  put(int32_t{points});
  for (int k = 0; k < points; ++k) {
    put(600 * std::sin(k * 0.01));
    put(340 * std::cos(k * 0.013));
    put(0.0);
    put(1.0);
  }
  put(int32_t{points + order});
  for (int k = 0; k < points + order; ++k) put(static_cast<double>(k));
  for (const int32_t v : {order, 0, 0, 3}) put(v);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

// `count` sprites of 8 pixels born at once over the screen, living on.
EffectData SmallSprites(int32_t count) {
  EffectData d = MakeEffect();
  const effect_parts::Textures tex = effect_parts::AddTextures(d);
  const int i = AddEffectSprite(d, 0, tex.soft);
  EffectNode& n = d.nodes[static_cast<size_t>(i)];
  SetEffectSpawning(n, count, 0, 100000, 100000);
  n.spawn.point = EffectRange3({-600, -340, 0}, {600, 340, 0});
  n.scaling.fixed = {8, 8, 1};
  return d;
}

// Sprites following curve 0 of the effect, from where they were born, each at its own pace.
EffectData OnCurve(int32_t count) {
  EffectData d = SmallSprites(count);
  d.curves = {u"bench.efkcurve"};
  EffectTranslation& t = d.nodes[1].translation;
  t.kind = 4;
  t.nurbsIndex = 0;
  t.nurbsSpeed = 300;
  return d;
}

// Sprites drifting under `fields` turbulence fields of the curl kind at 8 octaves (`mode` 0: the
// plain kind).
EffectData Turbulent(int32_t count, int fields, int32_t mode, int32_t octaves) {
  EffectData d = SmallSprites(count);
  for (int k = 0; k < fields; ++k) {
    EffectForceField f;
    f.kind = 1;
    f.power = 20;
    f.turbulenceMode = mode;
    f.turbulenceSeed = k;
    f.turbulenceScale = 0.01f;
    f.turbulenceOctave = octaves;
    d.nodes[1].forces.push_back(f);
  }
  return d;
}

void BM_EffectUpdatePrice(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  constexpr int kInstances = 1000;
  FrameScene scene;
  WriteCurveFile(scene.Path("bench.efkcurve"), 100000, which == 5 ? 16 : 3);
  const EffectData cases[] = {SmallSprites(kInstances),
                              Turbulent(kInstances, 1, 0, 8),
                              Turbulent(kInstances, 1, 1, 1),
                              Turbulent(kInstances, 1, 1, 8),
                              OnCurve(kInstances),
                              OnCurve(kInstances),
                              Turbulent(kInstances, 3, 0, 1),
                              Turbulent(kInstances, 3, 1, 1)};
  scene.data = cases[which];
  scene.Load(1);
  scene.Play();
  UpdateEffectManager(scene.manager, 1.0f);
  for (auto _ : state) {
    UpdateEffectManager(scene.manager, 1.0f);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kInstances);
  state.counters["instance_work"] =
      static_cast<double>(LastEffectUpdateWork(scene.manager).instanceWork);
}
BENCHMARK(BM_EffectUpdatePrice)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

void SetUpCase(FrameScene& scene, int which) {
  switch (which) {
    case 0:
      scene.data = Opening();
      scene.speed = 0.5f;
      scene.Load(1);
      break;
    case 1:
      scene.data = WideTrack();
      scene.Load(8);
      break;
    case 2: {
      scene.data = Opening();
      scene.data.nodes[1].common.maxGeneration = 100000;
      scene.speed = 0.5f;
      scene.Load(1);
      break;
    }
    case 3:
      scene.data = Sprites(kWidth, kWidth);
      scene.Load(1);
      break;
    case 4:
      scene.data = Sprites(0.05f, 4000);
      scene.Load(1);
      break;
    case 5:
      WriteCurveFile(scene.Path("bench.efkcurve"), 100000, 3);
      scene.data = OnCurve(8000);
      scene.Load(1);
      break;
    case 6:
      scene.data = Turbulent(8000, 4, 1, 8);
      scene.Load(1);
      break;
    case 7:
      scene.data = Opening();
      scene.speed = 0.5f;
      scene.WriteFile();
      break;
    default:
      scene.data = WideTrack();
      scene.WriteFile();
      break;
  }
}

// A frame of the churn: FeatherBomb loaded from its file and played, the one loaded 60 frames
// before released.
void ChurnFrame(FrameScene& scene, std::deque<int>& loaded) {
  const int h = scene.LoadFile();
  scene.Play(h);
  loaded.push_back(h);
  scene.layers.push_back(h);
  if (loaded.size() > 60) {
    ReleaseEffect(scene.manager, loaded.front());
    scene.layers.erase(std::find(scene.layers.begin(), scene.layers.end(), loaded.front()));
    loaded.pop_front();
  }
  scene.Frame();
}

// The eight layers of the frame before released, and gone.
void ReleaseLayers(FrameScene& scene) {
  for (int h : scene.layers) ReleaseEffect(scene.manager, h);
  scene.layers.clear();
  for (int i = 0; i < 3; ++i) UpdateEffectManager(scene.manager, 1.0f);
}

// The frame that loads eight layers of the wide track from its file and plays them.
void LoadingFrame(FrameScene& scene) {
  for (int i = 0; i < 8; ++i) scene.layers.push_back(scene.LoadFile());
  scene.Play();
  scene.Frame();
}

void BM_EffectFrame(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  FrameScene scene;
  SetUpCase(scene, which);
  scene.Play();
  // The sample's opening is timed over its ten dearest frames (played through once to find
  // them), played again from the start, untimed, each time they are through; the hostile ones
  // are steady from their second frame.
  int first = 1, frames = 1 << 30;
  if (which == 0) {
    frames = 10;
    std::vector<int64_t> work;
    while (work.size() < 2 || EffectExists(scene.manager, scene.layers[0])) {
      scene.Frame();
      work.push_back(EffectDrawWorkSpent(scene.manager));
    }
    int64_t most = -1;
    for (size_t i = 0; i + frames <= work.size(); ++i) {
      const int64_t sum = std::accumulate(work.begin() + i, work.begin() + i + frames, int64_t{0});
      if (sum > most) {
        most = sum;
        first = static_cast<int>(i) + 1;
      }
    }
    scene.Play();
  }
  std::deque<int> loaded;
  if (which == 7) {
    for (int i = 0; i < 60; ++i) ChurnFrame(scene, loaded);
  } else if (which != 8) {
    for (int i = 1; i < first; ++i) scene.Frame();
  }
  int played = 0;
  double longest = 0;
  for (auto _ : state) {
    if (played == frames) {
      state.PauseTiming();
      scene.Play();
      for (int i = 1; i < first; ++i) scene.Frame();
      played = 0;
      state.ResumeTiming();
    }
    if (which == 8) {
      state.PauseTiming();
      ReleaseLayers(scene);
      state.ResumeTiming();
    }
    const auto start = std::chrono::steady_clock::now();
    if (which == 7) {
      ChurnFrame(scene, loaded);
    } else if (which == 8) {
      LoadingFrame(scene);
    } else {
      scene.Frame();
    }
    longest = std::max(
        longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
    ++played;
    benchmark::ClobberMemory();
  }
  state.counters["work"] = static_cast<double>(EffectDrawWorkSpent(scene.manager));
  state.counters["update_ms"] =
      std::chrono::duration<double, std::milli>(scene.updateTime).count() / scene.frames;
  state.counters["longest_ms"] = longest;
}
BENCHMARK(BM_EffectFrame)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

void PrintEffectFillBand() {
  // On the machine the prices were taken on, every fill lies within this share of its price,
  // in processor time, but for a plain colour laid over upright (0.04 to 0.06), which the table
  // prices as every untextured fill.
  constexpr double kLow = 0.4, kHigh = 2.0;
  const std::string cheaper = "BM_EffectFillLook/0 untextured upright";
  std::string outside;
  for (const auto& [name, ratio] : FillBand()) {
    std::printf("fill %s: %.2f of its price\n", name.c_str(), ratio);
    if ((ratio < kLow && name != cheaper) || ratio > kHigh) outside += "\n  " + name;
  }
  if (FillBand().empty()) return;
  if (outside.empty()) {
    std::printf(
        "fill band: every fill within %.1f-%.1f times its price (held; the untextured "
        "upright one may cost less)\n",
        kLow, kHigh);
  } else {
    std::printf("fill band: every fill within %.1f-%.1f times its price: BROKEN by%s\n", kLow,
                kHigh, outside.c_str());
  }
}
