// Skeleton sprites against pixman on a 1280x720 frame.
//
// BM_SpineFrame: 20 skeletons of 30 bones, each bone holding a 4 x 4-cell mesh (18 triangles),
// posed (animation advanced and applied, world transform) and drawn through CSprite. BM_SpineDraw:
// the draws alone, poses kept. BM_PixmanTriangles: pixman drawing the same textured triangles,
// one affine-transformed triangle composite each (bilinear, OVER, premultiplied).
// The summary gives time_pixman / time_draw (goal >= 1.0).
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/files/folders.h"
#include "display/blend_mode.h"
#include "display/spine/spine_object.h"
#include "display/sprite.h"
#include "figure_reporter.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/window.h"

#ifdef KUV_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

// Writes a skeleton, its atlas and its page picture to a temporary folder, loads them as sprites
// and times posing and drawing them against pixman filling the same triangles. One static Scene
// holds the sprites and the collected triangles, and the benchmarks reach it through ReadyScene.
// The first call there copies the posed meshes into a triangle list and, with pixman built in,
// makes its images, all before a timed loop starts. A failed load leaves its reason in
// Scene::error, and the benchmarks then skip themselves.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSkeletons = 20;
constexpr int kBones = 30;
// Cells along each side of a bone's mesh: 4 gives 5 x 5 = 25 vertices and 4 x 4 x 2 = 32
// triangles.
constexpr int kCells = 4;
// The atlas text in Scene spells out 256 itself, so a change here must be made there too.
constexpr int kPage = 256;

// A page of soft colour bands with a translucent edge, straight RGBA.
std::vector<uint8_t> PagePicture() {
  std::vector<uint8_t> dots;
  for (int y = 0; y < kPage; ++y) {
    for (int x = 0; x < kPage; ++x) {
      const uint8_t a = (x < 8 || y < 8) ? 128 : 255;
      dots.insert(dots.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                               static_cast<uint8_t>((x + y) / 2), a});
    }
  }
  return dots;
}

// 30 bones in a curling chain, each with a 24 x 24 mesh; "wave" turns every bone back and forth.
std::string SkeletonJson() {
  std::string bones = R"({"name":"root"})", slots, skins, timelines;
  std::string uvs, vertices, triangles;
  for (int row = 0; row <= kCells; ++row) {
    for (int column = 0; column <= kCells; ++column) {
      // Vertices run row by row: column 1 of row 0 gives uv 0.25,0 and position 6,-12. The cast to
      // double keeps 1 / 4 from becoming 0.
      uvs += std::to_string(column / double(kCells)) + "," + std::to_string(row / double(kCells)) +
             ",";
      vertices += std::to_string(column * 24.0 / kCells) + "," +
                  std::to_string(-12 + row * 24.0 / kCells) + ",";
    }
  }
  for (int row = 0; row < kCells; ++row) {
    for (int column = 0; column < kCells; ++column) {
      const int v = row * (kCells + 1) + column;
      // Both triangles of a cell share the diagonal from v to v + 6, as a row holds five vertices:
      // cell 0 gives 0,1,6 and 0,6,5.
      for (int i : {v, v + 1, v + kCells + 2, v, v + kCells + 2, v + kCells + 1}) {
        triangles += std::to_string(i) + ",";
      }
    }
  }
  // Each list ends in a comma, which JSON does not allow before the closing bracket.
  uvs.pop_back();
  vertices.pop_back();
  triangles.pop_back();
  for (int i = 1; i <= kBones; ++i) {
    const std::string name = "b" + std::to_string(i);
    const std::string parent = i == 1 ? "root" : "b" + std::to_string(i - 1);
    // Every bone turns 8 degrees from its parent, so the thirtieth stands at 240 from the root.
    // The step of 14 is shorter than the 24-long mesh, so neighbouring meshes overlap.
    bones += R"(,{"name":")" + name + R"(","parent":")" + parent + R"(","x":)" +
             (i == 1 ? "0" : "14") + R"(,"rotation":8})";
    slots += std::string(i == 1 ? "" : ",") + R"({"name":")" + name + R"(","bone":")" + name +
             R"(","attachment":"m"})";
    skins += std::string(i == 1 ? "" : ",") + R"(")" + name +
             R"(":{"m":{"type":"mesh","path":"page","uvs":[)" + uvs + R"(],"vertices":[)" +
             vertices + R"(],"triangles":[)" + triangles + "]}}";
    // Rotate keys add to the bone's own 8 degrees, so each swings between 2 and 14. Equal first
    // and last keys let the animation loop without a jump.
    timelines +=
        std::string(i == 1 ? "" : ",") + R"(")" + name +
        R"(":{"rotate":[{"time":0,"angle":-6},{"time":1,"angle":6},{"time":2,"angle":-6}]})";
  }
  return R"({"skeleton":{"spine":"3.8.99"},"bones":[)" + bones + R"(],"slots":[)" + slots +
         R"(],"skins":[{"name":"default","attachments":{)" + skins +
         R"(}}],"animations":{"wave":{"bones":{)" + timelines + "}}}}";
}

// Corner i lies at x[i], y[i] on the frame in pixels and at u[i], v[i] on the page in texels.
struct Triangle {
  float x[3], y[3], u[3], v[3];
};

struct Scene {
  Scene() {
    setenv("KUV_HEADLESS", "1", 1);
    // The process id keeps two runs at the same time out of each other's files.
    folder =
        std::filesystem::temp_directory_path() / ("kuv_bench_spine_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The sprites load chain.atlas by its bare name, so this must point at the folder before the
    // loads below.
    g_dataFolder = folder.string() + "/";
    SetGraphMode(kWidth, kHeight, 32);
    KitInit();
    screen = MakeScreen(kWidth, kHeight, false);
    page = PagePicture();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kPage;
    image.height = kPage;
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 tells libpng the rows are tightly packed, as PagePicture makes them.
    png_image_write_to_file(&image, (folder / "page.png").c_str(), 0, page.data(), 0, nullptr);
    std::ofstream(folder / "chain.atlas")
        << "page.png\nsize:256,256\nfilter:Linear,Linear\npage\nbounds:0,0,256,256\n";
    std::ofstream(folder / "chain.json") << SkeletonJson();
    for (int i = 0; i < kSkeletons; ++i) {
      auto sprite = std::make_unique<CSprite>();
      if (!sprite->Load(false, false, true, false, true, "chain.atlas")) {
        // Returning early leaves fewer than kSkeletons sprites, so Pose, which indexes them all,
        // must not run afterwards.
        error = "the skeleton did not load";
        return;
      }
      sprite->spine->SetAnimation("wave", 0, true);
      sprite->spine->stateData->defaultMix = 0;
      sprites.push_back(std::move(sprite));
    }
    // CollectTriangles reads world vertices, so the skeletons need a pose before the first
    // benchmark asks for them.
    Pose();
  }
  ~Scene() {
    // Sprites and pixman images are released while the kit and the pixel vectors still exist; the
    // vectors go only after this body.
    sprites.clear();
#ifdef KUV_HAVE_PIXMAN
    if (pixmanPage) pixman_image_unref(pixmanPage);
    if (pixmanTarget) pixman_image_unref(pixmanTarget);
#endif
    KitEnd();
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  void Pose() {
    for (int i = 0; i < kSkeletons; ++i) {
      // Five to a row: sprite 7 stands in column 2 of row 1, at x 620, y 330.
      const float x = 120.0f + static_cast<float>(i % 5) * 250.0f;
      const float y = 160.0f + static_cast<float>(i / 5) * 170.0f;
      sprites[i]->Update(x, y, 0, 1.0f, 0.5f, 0.5f, static_cast<float>(i * 17));
    }
  }
  void Draw() {
    SetDrawScreen(screen);
    SetDrawMode(kDrawBilinear);
    ClearDrawScreen();
    ForgetBlendCache();
    for (auto& sprite : sprites) sprite->Draw(0, 0, 0, 1.0f, 0.5f, 0.5f, 0.0f, 0);
  }

  // The triangles the draws hand the kit, in page texels.
  void CollectTriangles() {
    // Scratch for one slot's x, y pairs: room for 2,000 vertices, where a mesh here has 25. A
    // larger mesh needs a larger buffer.
    std::vector<float> world(4000);
    for (auto& sprite : sprites) {
      const SpineSkeleton& skeleton = *sprite->spine->skeleton;
      // Overlapping meshes blend differently in another order, so the list follows the draw order.
      // It is appended to and never cleared, so a second call would double it.
      for (const int index : skeleton.drawOrder) {
        const SpineSlot& slot = skeleton.slots[index];
        if (!slot.attachment) continue;
        skeleton.ComputeWorldVertices(slot, world.data());
        const auto& t = slot.attachment->triangles;
        for (size_t i = 0; i + 3 <= t.size(); i += 3) {
          Triangle tri;
          for (int k = 0; k < 3; ++k) {
            tri.x[k] = world[t[i + k] * 2];
            tri.y[k] = world[t[i + k] * 2 + 1];
            tri.u[k] = slot.attachment->meshUVs[t[i + k] * 2] * kPage;
            tri.v[k] = slot.attachment->meshUVs[t[i + k] * 2 + 1] * kPage;
          }
          triangles.push_back(tri);
        }
      }
    }
  }

#ifdef KUV_HAVE_PIXMAN
  void MakePixmanImages() {
    // Pixman keeps pointers into pixmanBits and pageBits without owning them, so neither vector
    // may be resized once its image exists.
    pixmanBits.assign(static_cast<size_t>(kWidth) * kHeight, 0);
    pixmanTarget =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, pixmanBits.data(), kWidth * 4);
    pageBits.resize(static_cast<size_t>(kPage) * kPage);
    for (size_t i = 0; i < pageBits.size(); ++i) {
      const uint8_t* p = &page[i * 4];
      const uint32_t a = p[3];
      // Pixman expects premultiplied colour, while the page is straight: 200 at alpha 128 becomes
      // 100.
      auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
      pageBits[i] = a << 24 | pm(p[0]) << 16 | pm(p[1]) << 8 | pm(p[2]);
    }
    pixmanPage =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kPage, kPage, pageBits.data(), kPage * 4);
    pixman_image_set_filter(pixmanPage, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // Padding repeats the edge texels, so bilinear samples at the page's border do not fade to
    // transparent.
    pixman_image_set_repeat(pixmanPage, PIXMAN_REPEAT_PAD);
  }
  // One triangle: the page mapped onto it by the affine map of its corners.
  void PixmanTriangle(const Triangle& t) {
    const double dx1 = t.x[1] - t.x[0], dy1 = t.y[1] - t.y[0];
    const double dx2 = t.x[2] - t.x[0], dy2 = t.y[2] - t.y[0];
    // Twice the signed area. Corners in one line have no inverse map and would divide by zero;
    // either winding works, as the sign cancels out.
    const double det = dx1 * dy2 - dx2 * dy1;
    if (std::fabs(det) < 1e-9) return;
    const double du1 = t.u[1] - t.u[0], dv1 = t.v[1] - t.v[0];
    const double du2 = t.u[2] - t.u[0], dv2 = t.v[2] - t.v[0];
    // Solves u = a x + b y + m02 and v = c x + d y + m12, from frame to page, the direction pixman
    // samples in. Corners (10,20), (14,20), (14,24) with texels (0,0), (64,0), (64,64) give det
    // 16, a = d = 16, b = c = 0, and offsets -160 and -320; x = 14 then yields 224 - 160 = 64.
    const double a = (du1 * dy2 - du2 * dy1) / det, b = (du2 * dx1 - du1 * dx2) / det;
    const double c = (dv1 * dy2 - dv2 * dy1) / det, d = (dv2 * dx1 - dv1 * dx2) / det;
    pixman_f_transform_t f{};
    f.m[0][0] = a;
    f.m[0][1] = b;
    f.m[0][2] = t.u[0] - a * t.x[0] - b * t.y[0];
    f.m[1][0] = c;
    f.m[1][1] = d;
    f.m[1][2] = t.v[0] - c * t.x[0] - d * t.y[0];
    f.m[2][2] = 1;
    pixman_transform_t fixed;
    pixman_transform_from_pixman_f_transform(&fixed, &f);
    // The one page image is shared, so each triangle replaces the transform of the last.
    pixman_image_set_transform(pixmanPage, &fixed);
    pixman_triangle_t tri;
    tri.p1 = {pixman_double_to_fixed(t.x[0]), pixman_double_to_fixed(t.y[0])};
    tri.p2 = {pixman_double_to_fixed(t.x[1]), pixman_double_to_fixed(t.y[1])};
    tri.p3 = {pixman_double_to_fixed(t.x[2]), pixman_double_to_fixed(t.y[2])};
    // Zero offsets keep source coordinates equal to frame coordinates, which the map above relies
    // on. The a8 mask gives antialiased edges.
    pixman_composite_triangles(PIXMAN_OP_OVER, pixmanPage, pixmanTarget, PIXMAN_a8, 0, 0, 0, 0, 1,
                               &tri);
  }

  pixman_image_t* pixmanTarget = nullptr;
  pixman_image_t* pixmanPage = nullptr;
  std::vector<uint32_t> pixmanBits;
  std::vector<uint32_t> pageBits;
#endif

  std::filesystem::path folder;
  std::string error;
  int screen = -1;
  std::vector<uint8_t> page;
  std::vector<std::unique_ptr<CSprite>> sprites;
  std::vector<Triangle> triangles;
};

Scene& TheScene() {
  // Built on first use, so the kit starts only when a benchmark asks for the scene.
  static Scene scene;
  return scene;
}

Scene* ReadyScene(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.error.empty()) {
    state.SkipWithError(scene.error.c_str());
    return nullptr;
  }
  // An empty list marks the first call; later benchmarks reuse the triangles, which stay as they
  // were collected whatever Pose does since.
  if (scene.triangles.empty()) {
    scene.CollectTriangles();
#ifdef KUV_HAVE_PIXMAN
    scene.MakePixmanImages();
#endif
  }
  return &scene;
}

void CountTriangles(benchmark::State& state, const Scene& scene) {
  state.counters["triangles"] = static_cast<double>(scene.triangles.size());
  // Counts the collected list on both sides, including triangles PixmanTriangle skips as flat, so
  // the rates compare directly.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.triangles.size()));
}

void BM_SpineFrame(benchmark::State& state) {
  Scene* scene = ReadyScene(state);
  if (!scene) return;
  for (auto _ : state) {
    scene->Pose();
    scene->Draw();
    benchmark::ClobberMemory();
  }
  CountTriangles(state, *scene);
}
BENCHMARK(BM_SpineFrame)->Unit(benchmark::kMicrosecond);

// Posing alone draws no triangles, so no item count is reported.
void BM_SpinePose(benchmark::State& state) {
  Scene* scene = ReadyScene(state);
  if (!scene) return;
  for (auto _ : state) {
    scene->Pose();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SpinePose)->Unit(benchmark::kMicrosecond);

void BM_SpineDraw(benchmark::State& state) {
  Scene* scene = ReadyScene(state);
  if (!scene) return;
  for (auto _ : state) {
    scene->Draw();
    benchmark::ClobberMemory();
  }
  CountTriangles(state, *scene);
}
BENCHMARK(BM_SpineDraw)->Unit(benchmark::kMicrosecond);

#ifdef KUV_HAVE_PIXMAN
void BM_PixmanTriangles(benchmark::State& state) {
  Scene* scene = ReadyScene(state);
  if (!scene) return;
  for (auto _ : state) {
    // Cleared inside the timed loop because Draw also clears its screen for each frame.
    std::fill(scene->pixmanBits.begin(), scene->pixmanBits.end(), 0u);
    for (const Triangle& t : scene->triangles) scene->PixmanTriangle(t);
    benchmark::ClobberMemory();
  }
  CountTriangles(state, *scene);
}
BENCHMARK(BM_PixmanTriangles)->Unit(benchmark::kMicrosecond);
#endif

void PrintFigures(const FigureReporter& reporter) {
  // The names must match the registered benchmark functions. The first time is divided by the
  // second, so above 1 the sprites are faster.
  PrintTimeRatio(reporter, "skeleton draw", "BM_PixmanTriangles", "BM_SpineDraw",
                 "goal >= 1.0");
  PrintTimeRatio(reporter, "skeleton frame", "BM_PixmanTriangles", "BM_SpineFrame",
                 "pose and draw beside pixman's draw");
}

}  // namespace

int main(int argc, char** argv) {
  return RunAndPrintFigures(argc, argv, PrintFigures);
}
