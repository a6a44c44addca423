// The extras screens as the player opens them, at 1280 x 720 over a game of 200 gallery entries
// (240 x 135 PNG thumbnails, nine a page, each entry's large view a 1280 x 720 picture with a
// layer) and a music room of 40 Ogg Vorbis tracks of three minutes, beside the plain work they
// stand on. Every file is written by the program into a folder of its own.
//
// BM_GalleryOpen: GALLERY.OPEN's work, the configurable gallery made from its file, and the first
// frame after it; the counters split it (file_ms: the file read and its layout; build_ms: the
// entries and the first page's buttons; frame_ms). BM_GalleryThumbnailLookups: the 200 lookups
// of a thumbnail's file among them. Goal: under 8 ms.
// BM_GalleryPageTurn: the grid's update that takes a next-page click, and the frame that shows
// the new page (counters turn_ms, frame_ms). Goal: under 8 ms, within 2x of
// BM_PeerDecodeNinePngs: libpng decoding the same nine thumbnails to RGBA in a plain loop.
// BM_GalleryOpenView: the update that opens an entry's large view of two layers, and the view's
// first frame; the counters split it (made_ms, picture_ms: the picture and its large-variant
// lookup, layer_ms: the layer loaded and drawn onto it, frame_ms; the picture's and the layer's
// steps also in this thread's CPU time). BM_GalleryOpenViewByClick: the same through the
// gallery's update after a click on a cell. Goal: under 8 ms. Beside them BM_PeerDecodeViewPngs:
// libpng decoding the picture and the layer into new memory; BM_KitLoadViewPictures: the kit's
// loader alone on the two files; BM_InflateViewPngs: libdeflate inflating their image data alone.
// BM_ExtraMenuFrame: a frame of the open extra menu with its 200 thumbnails loaded: /0 still (the
// kit runs no pixel work for a picture that did not change), /1 with the list scrolling a few
// pixels each frame, so that every frame is built, rendered and drawn whole. The counters split
// the menu's part (build_ms: its update, the ImGui window; render_draw_ms: its draw, ImGui
// rendered into its screen and that screen drawn; draw_ms: the screen's draw alone;
// record_runs: the kit's recorded draws run a frame). Goal: the menu's part under 4 ms.
// BM_BareFrame: the same game's frame without the menu. The loader's fill (one thumbnail a
// frame: fill_frames, fill_ms of work in all) is printed after the runs.
// BM_BgmPlayerOpen: BGM.PLAYER.OPEN's work, the music room made over its 40 tracks (every length
// measured), and its first frame (counters made_ms, frame_ms). Goal: under 50 ms. Beside it
// BM_PeerVorbisLengths: ov_fopen, ov_pcm_total and ov_clear over the same 40 files.
// Run it on one core (`taskset -c N`).
#include <benchmark/benchmark.h>
#include <time.h>
#include <imgui.h>
#include <libdeflate.h>
#include <png.h>
#include <tinyxml.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/task.h"
#include "figure_reporter.h"
#include "headless_game.h"
#include "io/button_set.h"
#include "io/imgui_backend.h"
#include "kit/draw/draw_record.h"
#include "kit/graph.h"
#include "kit/testing.h"
#include "ogg_vorbis_writer.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "settings/global_flag.h"
#include "story_layers.h"
#include "system/extras/extras_layouts.h"
#include "system/extras/gallery_system2.h"
#include "system/extras/gallery_system2_sub.h"
#include "system/extras/imgui_screen_picture.h"
#include "system/extras/system_bgm_mode.h"
#include "system/extras/system_extra.h"
#include "system/extras/thumbnail_select.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kEntries = 200;
constexpr int kThumbWidth = 240;
constexpr int kThumbHeight = 135;
constexpr int kCellsPerPage = 9;
constexpr int kFullPages = kEntries / kCellsPerPage;
constexpr int kTracks = 40;
constexpr int kTrackSeconds = 180;
constexpr int kTrackRate = 44100;
// Frames that let a closed screen's transitions and deleted tasks go.
constexpr int kSettleFrames = 70;
// The probes' kind, and where they stand around the extra menu in the task list.
constexpr int32_t kProbeKind = 901;

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// This thread's CPU time: on a shared machine the steps' real times carry the waits for the core.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A numbered file name: Named("t", 7, ".png") is "t007.png".
std::string Named(const char* prefix, int n, const char* suffix) {
  char text[64];
  std::snprintf(text, sizeof text, "%s%03d%s", prefix, n, suffix);
  return text;
}

// A picture with the texture of a painted one: soft gradients under a little noise, so that it
// neither packs to nothing nor stays raw.
void WritePainted(const fs::path& path, int width, int height, uint32_t seed) {
  WritePicture(path, width, height, [&seed, width, height](int x, int y, png_byte* p) {
    seed = seed * 1664525u + 1013904223u;
    const int noise = static_cast<int>(seed >> 29);
    p[0] = static_cast<png_byte>((x * 255 / width + noise) & 0xFF);
    p[1] = static_cast<png_byte>((y * 255 / height + (seed >> 24 & 3)) & 0xFF);
    p[2] = static_cast<png_byte>(((x + y) / 4 + noise * 2) & 0xFF);
    p[3] = 255;
  });
}

// Three minutes of a slow stereo chord.
std::vector<float> Chord() {
  const size_t frames = static_cast<size_t>(kTrackRate) * kTrackSeconds;
  std::vector<float> samples(frames * 2);
  constexpr double kTwoPi = 6.283185307179586;
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kTrackRate;
    const double swell = 0.5 + 0.5 * std::sin(kTwoPi * 0.1 * t);
    samples[i * 2] = static_cast<float>(0.2 * swell * std::sin(kTwoPi * 220.0 * t) +
                                        0.1 * std::sin(kTwoPi * 330.0 * t));
    samples[i * 2 + 1] = static_cast<float>(0.2 * swell * std::sin(kTwoPi * 277.2 * t) +
                                            0.1 * std::sin(kTwoPi * 440.0 * t));
  }
  return samples;
}

// The extras' files and flags over one headless game with ImGui set up as the program sets it up.
struct ExtrasGame : HeadlessGame {
  ExtrasGame() : HeadlessGame("extras", kWidth, kHeight) {
    OpenLayerHost(*this);
    const fs::path data = folder / "data";
    for (int n = 0; n < kEntries; ++n) {
      WritePainted(data / "thumbnail" / Named("t", n, ".png"), kThumbWidth, kThumbHeight,
                   static_cast<uint32_t>(n + 1));
    }
    WritePainted(data / "thumbnail" / "empty.png", kThumbWidth, kThumbHeight, 999);
    WritePainted(data / "system" / "gallery" / "next.png", 64, 64, 1001);
    WritePainted(data / "system" / "gallery" / "prev.png", 64, 64, 1002);
    WritePainted(data / "cg" / "e000.png", kWidth, kHeight, 2001);
    WritePicture(data / "cg" / "layer.png", 480, 270, [](int x, int y, png_byte* p) {
      const bool inside = (x - 240) * (x - 240) + (y - 135) * (y - 135) < 120 * 120;
      p[0] = static_cast<png_byte>(200 + x % 50);
      p[1] = static_cast<png_byte>(y % 200);
      p[2] = 60;
      p[3] = inside ? 255 : 0;
    });
    std::ofstream(data / "system" / "gallery" / "gallery.xml")
        << "<cgmode x=\"150\" y=\"40\" stepx=\"320\" stepy=\"200\" column=\"3\" row=\"3\""
        << " cgfolder=\"cg\\\"><thumbnail empty=\"/thumbnail/empty.png\" folder=\"thumbnail\\\"/>"
        << "<next file=\"next.png\" over=\"next.png\" x=\"1180\" y=\"620\"/>"
        << "<prev file=\"prev.png\" over=\"prev.png\" x=\"40\" y=\"620\"/></cgmode>";
    settings->galleryFile = "system\\gallery\\gallery.xml";
    settings->galleryFolder = "system\\gallery\\";
    std::ofstream(data / "system" / "extra.xml")
        << "<config><thumbnail width=\"240\" height=\"135\"/></config>"
        << "<gallery><thumbnail folder=\"thumbnail\\\"/><event folder=\"cg\\\"/></gallery>"
        << "<extra><text><galleryTitle><eng>Pictures</eng></galleryTitle>"
        << "<sceneTitle><eng>Scenes</eng></sceneTitle></text></extra>";
    settings->extraFile = "system\\extra.xml";

    // Every entry seen: a thumbnail, and one page of the picture with a layer.
    CGlobalFlag& flags = main->globalFlag;
    for (int n = 0; n < kEntries; ++n) {
      const std::string thumbnail = Named("t", n, ".png");
      flags.AddGalleryVariant(n, 0, 0, thumbnail);
      flags.AddGalleryVariant(n, 0, 0, "e000.png");
      flags.galleryEntries[n].back().push_back({"layer.png", 400, 220});
      flags.seenPictures[MakePictureKey(thumbnail)] = 1;
    }
    flags.seenPictures[MakePictureKey("e000.png")] = 1;
    flags.seenPictures[MakePictureKey("layer.png")] = 1;
    options->extraGalleryPage = 0;

    // The music room: one track encoded once, written under forty names.
    const std::vector<uint8_t> track = EncodeOggVorbis(Chord(), 2, kTrackRate, 0.1f);
    std::string rows;
    fs::create_directories(data / "bgm");
    for (int n = 0; n < kTracks; ++n) {
      const std::string name = Named("bgm/m", n, ".ogg");
      std::ofstream(data / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(track.data()),
                 static_cast<std::streamsize>(track.size()));
      trackPaths.push_back((data / name).string());
      rows += Named("<bgm title=\"Track ", n, "\" composer=\"Someone\" file=\"") + name +
              "\" in=\"44100\" out=\"7000000\"/>";
    }
    trackBytes = track.size();
    std::ofstream(data / "system" / "bgm.xml") << "<bgmmode><default cover=\"\"/>" << rows
                                               << "</bgmmode>";
    settings->bgmFile = "system\\bgm.xml";
    settings->bgmFolder = "system\\";

    ImGui::CreateContext();
    ImGuiBackendUseFreeTypeBuilder(*ImGui::GetIO().Fonts);
    ImGuiBackendSetKeyMap();
    ImGui::GetIO().IniFilename = nullptr;
    Frames(3);
  }
  ~ExtrasGame() override {
    DeleteTasksOfKind(CSystemExtra::kKind);
    DeleteTasksOfKind(CSystemBGMMode::kKind);
    DeleteTasksOfKind(CGallerySystem2Sub::kKind);
    DeleteTasksOfKind(CGallerySystem2::kKind);
    Frames(3);
    ImGuiBackendRelease();
    ImGui::DestroyContext();
    ShutdownTaskSystem();
    DestroyCurveTable();
    g_dataFolder.clear();
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) main->Frame(true);
    g_pendingLogText.clear();
  }
  // The thumbnails of a full page, as paths.
  std::vector<std::string> PagePaths(int page) const {
    std::vector<std::string> paths;
    for (int n = page * kCellsPerPage; n < (page + 1) * kCellsPerPage; ++n) {
      paths.push_back((folder / "data" / "thumbnail" / Named("t", n, ".png")).string());
    }
    return paths;
  }

  std::vector<std::string> trackPaths;
  size_t trackBytes = 0;
};

ExtrasGame& Game() {
  return SharedGame<ExtrasGame>();
}

// The file decoded to RGBA with libpng's simplified reader into new memory, as a loader hands out
// new pixels; the pixel count.
size_t DecodePng(const std::string& path) {
  std::vector<uint8_t> pixels;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return 0;
  image.format = PNG_FORMAT_RGBA;
  pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return 0;
  return size_t(image.width) * image.height;
}

// ---- The configurable gallery ----

void BM_GalleryOpen(benchmark::State& state) {
  ExtrasGame& game = Game();
  double file = 0, build = 0, frame = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    TiXmlDocument document;
    GalleryLayout layout;
    if (LoadExtrasDocument(game.settings->galleryFile, &document)) {
      ReadGalleryLayout(document, game.settings->galleryFolder, &layout);
    }
    const auto read = Clock::now();
    auto* gallery = new CGallerySystem2(&layout);
    const auto made = Clock::now();
    game.main->Frame(true);
    const auto shown = Clock::now();
    state.SetIterationTime(Seconds(start, shown));
    file += Seconds(start, read);
    build += Seconds(read, made);
    frame += Seconds(made, shown);
    if (!gallery->grid || gallery->grid->entryCount != kEntries) {
      state.SkipWithError("the gallery did not take every entry");
    }
    delete gallery;
    game.Frames(kSettleFrames);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["file_ms"] = file / n * 1e3;
  state.counters["build_ms"] = build / n * 1e3;
  state.counters["frame_ms"] = frame / n * 1e3;
}
BENCHMARK(BM_GalleryOpen)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// The open gallery, on its first page.
CGallerySystem2* OpenGallery(ExtrasGame& game) {
  auto* gallery = new CGallerySystem2();
  game.Frames(2);
  return gallery;
}

void BM_GalleryThumbnailLookups(benchmark::State& state) {
  Game();
  for (auto _ : state) {
    for (int n = 0; n < kEntries; ++n) {
      benchmark::DoNotOptimize(
          ThumbnailOrEmpty(Named("thumbnail\\t", n, ".png"), "thumbnail/empty.png"));
    }
  }
}
BENCHMARK(BM_GalleryThumbnailLookups)->Unit(benchmark::kMillisecond);

void BM_GalleryPageTurn(benchmark::State& state) {
  ExtrasGame& game = Game();
  CGallerySystem2* gallery = OpenGallery(game);
  CThumbnailSelect& grid = *gallery->grid;
  double turn = 0, frame = 0;
  for (auto _ : state) {
    // Full pages only, as the peer decodes nine.
    if (grid.page + 1 >= kFullPages) {
      grid.page = 0;
      grid.BuildPage();
      game.Frames(1);
    }
    const int32_t before = grid.page;
    grid.buttonSet->result = CThumbnailSelect::kNextButton;
    const auto start = Clock::now();
    grid.Update();
    const auto turned = Clock::now();
    game.main->Frame(true);
    const auto shown = Clock::now();
    state.SetIterationTime(Seconds(start, shown));
    turn += Seconds(start, turned);
    frame += Seconds(turned, shown);
    if (grid.page != before + 1) state.SkipWithError("the page did not turn");
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["turn_ms"] = turn / n * 1e3;
  state.counters["frame_ms"] = frame / n * 1e3;
  g_pendingLogText.clear();
  delete gallery;
  game.Frames(kSettleFrames);
}
BENCHMARK(BM_GalleryPageTurn)->UseManualTime()->Iterations(105)->Unit(benchmark::kMillisecond);

void BM_PeerDecodeNinePngs(benchmark::State& state) {
  ExtrasGame& game = Game();
  std::vector<std::vector<std::string>> pages;
  for (int page = 1; page < kFullPages; ++page) pages.push_back(game.PagePaths(page));
  size_t decoded = 0;
  size_t page = 0;
  for (auto _ : state) {
    for (const std::string& path : pages[page]) decoded += DecodePng(path);
    page = (page + 1) % pages.size();
  }
  if (decoded == 0) state.SkipWithError("decode failed");
}
BENCHMARK(BM_PeerDecodeNinePngs)->Unit(benchmark::kMillisecond);

void BM_GalleryOpenView(benchmark::State& state) {
  ExtrasGame& game = Game();
  CGallerySystem2* gallery = OpenGallery(game);
  double made = 0, picture = 0, layer = 0, frame = 0, pictureCpu = 0, layerCpu = 0;
  for (auto _ : state) {
    // The view as OpenView makes it, step by step.
    const auto start = Clock::now();
    auto* view = new CGallerySystem2Sub();
    view->AddPage(gallery->cgFolder + gallery->eventFolder + "e000.png", 0, 0, false);
    view->AddLayer(gallery->cgFolder + gallery->eventFolder + "layer.png", 400, 220);
    ++view->pageCount;
    const auto built = Clock::now();
    const double cpu0 = ThreadSeconds();
    view->LoadPageImage(view->pages[0][0].image);
    const double cpu1 = ThreadSeconds();
    const auto pictured = Clock::now();
    view->CompositeLayer(view->pages[0][1].image, 400, 220);
    const auto layered = Clock::now();
    pictureCpu += cpu1 - cpu0;
    layerCpu += ThreadSeconds() - cpu1;
    game.main->Frame(true);
    const auto shown = Clock::now();
    state.SetIterationTime(Seconds(start, shown));
    made += Seconds(start, built);
    picture += Seconds(built, pictured);
    layer += Seconds(pictured, layered);
    frame += Seconds(layered, shown);
    delete view;
    game.Frames(2);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["made_ms"] = made / n * 1e3;
  state.counters["picture_ms"] = picture / n * 1e3;
  state.counters["layer_ms"] = layer / n * 1e3;
  state.counters["picture_cpu_ms"] = pictureCpu / n * 1e3;
  state.counters["layer_cpu_ms"] = layerCpu / n * 1e3;
  state.counters["frame_ms"] = frame / n * 1e3;
  g_pendingLogText.clear();
  delete gallery;
  game.Frames(kSettleFrames);
}
BENCHMARK(BM_GalleryOpenView)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

// The same through the gallery's own update: a click on the first cell, the update that opens
// the view, and its first frame.
void BM_GalleryOpenViewByClick(benchmark::State& state) {
  ExtrasGame& game = Game();
  CGallerySystem2* gallery = OpenGallery(game);
  for (auto _ : state) {
    gallery->grid->buttonSet->result = 0;
    gallery->mode = CGallerySystem2::kOpening;
    const auto start = Clock::now();
    gallery->Update();
    game.main->Frame(true);
    state.SetIterationTime(Seconds(start, Clock::now()));
    if (!HasTaskOfKind(CGallerySystem2Sub::kKind)) state.SkipWithError("no view opened");
    DeleteTasksOfKind(CGallerySystem2Sub::kKind);
    game.Frames(2);
    gallery->mode = CGallerySystem2::kBrowsing;
    gallery->grid->ClearResult();
    gallery->grid->buttonSet->suspended = false;
  }
  g_pendingLogText.clear();
  delete gallery;
  game.Frames(kSettleFrames);
}
BENCHMARK(BM_GalleryOpenViewByClick)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_PeerDecodeViewPngs(benchmark::State& state) {
  ExtrasGame& game = Game();
  const fs::path cg = game.folder / "data" / "cg";
  size_t decoded = 0;
  for (auto _ : state) {
    decoded += DecodePng((cg / "e000.png").string());
    decoded += DecodePng((cg / "layer.png").string());
  }
  if (decoded == 0) state.SkipWithError("decode failed");
}
BENCHMARK(BM_PeerDecodeViewPngs)->Unit(benchmark::kMillisecond);

// The kit's loader alone on the view's picture and layer, each graph deleted after.
void BM_KitLoadViewPictures(benchmark::State& state) {
  ExtrasGame& game = Game();
  const fs::path cg = game.folder / "data" / "cg";
  for (auto _ : state) {
    for (const char* name : {"e000.png", "layer.png"}) {
      const int graph = LoadGraph((cg / name).string().c_str());
      if (graph == -1) state.SkipWithError("load failed");
      DeleteGraph(graph);
    }
  }
}
BENCHMARK(BM_KitLoadViewPictures)->Unit(benchmark::kMillisecond);

// ---- The extra menu ----

// Notes the time of its update and draw; a pair of them stands around the menu in the task list.
class Probe : public Task {
 public:
  explicit Probe(float priority) : Task(priority) { kind = kProbeKind; }
  void Update() override { updated = Clock::now(); }
  void Draw() override { drawn = Clock::now(); }
  Clock::time_point updated, drawn;
};

double Span(Clock::time_point a, Clock::time_point b) {
  return std::fabs(Seconds(a, b));
}

struct LoaderFill {
  int frames = 0;
  double seconds = 0.0;
  double longest = 0.0;
};
LoaderFill g_loaderFill;

// The menu open, its opening zoom over and every thumbnail loaded; the loader's fill kept.
CSystemExtra* OpenMenu(ExtrasGame& game) {
  auto* menu = new CSystemExtra("extra");
  LoaderFill fill;
  while (menu->loadCursor < static_cast<int32_t>(menu->entries.size()) && fill.frames < 1000) {
    const auto start = Clock::now();
    game.main->Frame(true);
    const double seconds = Seconds(start, Clock::now());
    fill.seconds += seconds;
    fill.longest = std::max(fill.longest, seconds);
    ++fill.frames;
  }
  g_loaderFill = fill;
  game.Frames(CSystemExtra::kAnimationFrames + 2);
  return menu;
}

// state.range(0) 0: the frames are still; 1: the pointer moves between two cells and the list
// scrolls 4 pixels down and back, so that each frame's ImGui output differs.
void BM_ExtraMenuFrame(benchmark::State& state) {
  ExtrasGame& game = Game();
  const bool moving = state.range(0) != 0;
  CSystemExtra* menu = OpenMenu(game);
  int loaded = 0;
  for (const ExtraListEntry& entry : menu->entries) loaded += entry.picture ? 1 : 0;
  if (loaded != kEntries || menu->state != CSystemExtra::kOpen) {
    state.SkipWithError("the menu is not open with every thumbnail");
  }
  auto* before = new Probe(CSystemExtra::kPriority - 0.5f);
  auto* after = new Probe(CSystemExtra::kPriority + 0.5f);
  int cellX[2] = {0, 0}, cellY[2] = {0, 0};
  KitTestRecordImGuiItems(true);
  game.Frames(1);
  if (!KitTestImGuiItemCentre("extra_cell_0", &cellX[0], &cellY[0]) ||
      !KitTestImGuiItemCentre("extra_cell_1", &cellX[1], &cellY[1])) {
    state.SkipWithError("no cells noted");
  }
  KitTestRecordImGuiItems(false);
  KitTestSetMousePoint(cellX[0], cellY[0]);
  game.Frames(2);
  double build = 0, renderDraw = 0;
  int64_t frame = 0;
  const int runsBefore = DrawRecordRuns();
  for (auto _ : state) {
    if (moving) {
      const int cell = static_cast<int>(++frame % 2);
      KitTestSetMousePoint(cellX[cell], cellY[cell]);
      menu->scrollVelocity = cell ? 4.0f : -4.0f;
    }
    game.main->Frame(true);
    build += Span(before->updated, after->updated);
    renderDraw += Span(before->drawn, after->drawn);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["record_runs"] = (DrawRecordRuns() - runsBefore) / n;
  state.counters["build_ms"] = build / n * 1e3;
  state.counters["render_draw_ms"] = renderDraw / n * 1e3;
  // The menu's picture drawn alone, settled, onto the main screen.
  SetDrawScreen(game.screen);
  constexpr int kDraws = 200;
  const auto start = Clock::now();
  for (int i = 0; i < kDraws; ++i) DrawImGuiScreenPicture(menu->screen, true, 1.0f, 1.0f);
  state.counters["draw_ms"] = Seconds(start, Clock::now()) / kDraws * 1e3;
  state.counters["fill_frames"] = g_loaderFill.frames;
  state.counters["fill_ms"] = g_loaderFill.seconds * 1e3;
  DeleteTasksOfKind(kProbeKind);
  delete menu;
  game.Frames(kSettleFrames);
}
BENCHMARK(BM_ExtraMenuFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BareFrame(benchmark::State& state) {
  ExtrasGame& game = Game();
  for (auto _ : state) game.main->Frame(true);
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond);

// ---- The music room ----

void BM_BgmPlayerOpen(benchmark::State& state) {
  ExtrasGame& game = Game();
  double made = 0, frame = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    auto* room = new CSystemBGMMode();
    const auto built = Clock::now();
    game.main->Frame(true);
    const auto shown = Clock::now();
    state.SetIterationTime(Seconds(start, shown));
    made += Seconds(start, built);
    frame += Seconds(built, shown);
    if (room->player.entries.size() != kTracks ||
        room->player.entries.back().length < kTrackSeconds - 1) {
      state.SkipWithError("the room did not measure every track");
    }
    delete room;
    game.Frames(2);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["made_ms"] = made / n * 1e3;
  state.counters["frame_ms"] = frame / n * 1e3;
}
BENCHMARK(BM_BgmPlayerOpen)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_PeerVorbisLengths(benchmark::State& state) {
  ExtrasGame& game = Game();
  int64_t total = 0;
  for (auto _ : state) {
    for (const std::string& path : game.trackPaths) {
      OggVorbis_File file;
      if (ov_fopen(path.c_str(), &file) != 0) continue;
      total += ov_pcm_total(&file, -1);
      ov_clear(&file);
    }
  }
  if (total == 0) state.SkipWithError("no length read");
}
BENCHMARK(BM_PeerVorbisLengths)->Unit(benchmark::kMillisecond);

// ---- The floor under the large view ----

// libdeflate alone inflating the image data of the view's picture and layer (the chunks joined
// beforehand): the work no PNG reader on one core can leave out.
void BM_InflateViewPngs(benchmark::State& state) {
  ExtrasGame& game = Game();
  struct Stream {
    std::vector<uint8_t> data;
    size_t rawBytes = 0;
  };
  std::vector<Stream> streams;
  for (const char* name : {"e000.png", "layer.png"}) {
    std::ifstream in(game.folder / "data" / "cg" / name, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    Stream stream;
    for (size_t pos = 8; pos + 12 <= file.size();) {
      const uint32_t length = uint32_t{file[pos]} << 24 | uint32_t{file[pos + 1]} << 16 |
                              uint32_t{file[pos + 2]} << 8 | file[pos + 3];
      const auto* type = reinterpret_cast<const char*>(&file[pos + 4]);
      if (std::string(type, 4) == "IHDR") {
        const uint32_t width = uint32_t{file[pos + 8]} << 24 | uint32_t{file[pos + 9]} << 16 |
                               uint32_t{file[pos + 10]} << 8 | file[pos + 11];
        const uint32_t height = uint32_t{file[pos + 12]} << 24 | uint32_t{file[pos + 13]} << 16 |
                                uint32_t{file[pos + 14]} << 8 | file[pos + 15];
        stream.rawBytes = (size_t{width} * 4 + 1) * height;
      } else if (std::string(type, 4) == "IDAT") {
        stream.data.insert(stream.data.end(), file.begin() + static_cast<long>(pos + 8),
                           file.begin() + static_cast<long>(pos + 8 + length));
      }
      pos += 12 + size_t{length};
    }
    streams.push_back(std::move(stream));
  }
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  std::vector<uint8_t> raw;
  for (auto _ : state) {
    for (const Stream& stream : streams) {
      raw.resize(stream.rawBytes);
      if (libdeflate_zlib_decompress(decompressor, stream.data.data(), stream.data.size(),
                                     raw.data(), raw.size(), nullptr) != LIBDEFLATE_SUCCESS) {
        state.SkipWithError("inflate failed");
      }
    }
  }
  libdeflate_free_decompressor(decompressor);
}
BENCHMARK(BM_InflateViewPngs)->Unit(benchmark::kMillisecond);

void PrintFigures(const FigureReporter& times) {
  const auto f = [&](const char* name) { return times.Figure(name).value_or(0.0) / 1e6; };
  const double open = f("BM_GalleryOpen/iterations:30");
  const double turn = f("BM_GalleryPageTurn/iterations:105");
  const double nine = f("BM_PeerDecodeNinePngs");
  const double view = f("BM_GalleryOpenView/iterations:40");
  const double click = f("BM_GalleryOpenViewByClick/iterations:40");
  const double viewPngs = f("BM_PeerDecodeViewPngs");
  const double still = f("BM_ExtraMenuFrame/0");
  const double menu = f("BM_ExtraMenuFrame/1");
  const double bare = f("BM_BareFrame");
  const double room = f("BM_BgmPlayerOpen/iterations:20");
  const double lengths = f("BM_PeerVorbisLengths");
  std::printf("\ngallery opening update %.2f ms (goal < 8)\n", open);
  if (nine > 0) {
    std::printf("gallery page turn %.2f ms (goal < 8), libpng's nine PNGs %.2f ms: %.2f x (goal "
                "within 2 x)\n",
                turn, nine, turn / nine);
  }
  if (viewPngs > 0) {
    std::printf("large view of two layers opened %.2f ms, by a click %.2f ms (goal < 8); libpng's "
                "two PNGs %.2f ms: %.2f x\n",
                view, click, viewPngs, click / viewPngs);
  }
  std::printf("extra menu frame, the pointer moving %.2f ms, still %.2f ms; bare frame %.2f ms: the "
              "menu's part %.2f ms (goal < 4)\n",
              menu, still, bare, menu - bare);
  if (g_loaderFill.frames > 0) {
    std::printf("extra menu loader: %d frames (%.2f s at 60 fps) to fill, %.1f ms of work, longest "
                "frame %.2f ms\n",
                g_loaderFill.frames, g_loaderFill.frames / 60.0, g_loaderFill.seconds * 1e3,
                g_loaderFill.longest * 1e3);
  }
  if (lengths > 0) {
    std::printf("music room opening update %.2f ms (goal < 50), ov_pcm_total over 40 tracks %.2f "
                "ms: %.2f x\n",
                room, lengths, room / lengths);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksThenPrint(argc, argv, PrintFigures);
}
