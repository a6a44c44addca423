// The save screens as the player opens them, at 1280 x 720 over 100 written slots (each with a
// captured thumbnail and the record of a game in progress), beside the plain work they stand on:
//
// BM_BookmarkOpeningFrame: the graphic save screen made and its first frame of the main object
// (the rows in view are built in it). Goal: under 100 ms.
// BM_BookmarkBackgroundPass: frames driven until every row is built; the counter max_frame_ms is
// the longest frame of the pass. Goal: under 16 ms.
// BM_FloorReadOpeningSlots / BM_FloorDecodeOpeningThumbnails: the slot files of the rows the
// opening frame builds read with CGameData::LoadSlot, and their thumbnails decoded with libjpeg
// in a plain loop (same files, same count); BM_FloorReadSlot / BM_FloorDecodeThumbnail: one row.
// BM_ImGuiSavePageReadFrame: a frame of the ImGui save page that reads a slot. Goal: under 16 ms.
// BM_ImGuiSavePageSettledFrame: a frame of the page with every slot read (build, render, draw).
// Goal: 3 ms.
// BM_DialogOpeningFrame: the save question made and its first frame (capture, half size, blur).
// Goal: under 16 ms.
// Run it on one core (`taskset -c N`).
#include <benchmark/benchmark.h>
// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/task.h"
#include "figure_reporter.h"
#include "game_in_progress.h"
#include "headless_game.h"
#include "kit/draw.h"
#include "kit/filter.h"
#include "kit/graph.h"
#include "program_imgui.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"
#include "story_layers.h"
#include "system/config/system_config.h"
#include "system/dialog/dialog_kind.h"
#include "system/dialog/dialog_manager.h"
#include "system/save/bookmark.h"
#include "wall_clock.h"

namespace {

namespace fs = std::filesystem;
constexpr int kSlots = 100;
// Frames that let a closed screen's transition and deleted tasks go.
constexpr int kSettleFrames = 40;

// Longest single frames, in seconds, kept for the summary.
double g_longestBackgroundFrame = 0.0;
double g_longestReadFrame = 0.0;

// The game with its slots written, the slot-list design and the ImGui context.
struct ScreensScene {
  ScreensScene() : game("screens", kStoryWidth, kStoryHeight) {
    OpenLayerHost(game);
    const fs::path data = game.folder / "data";
    WritePicture(data / "save" / "row.png", 1100, 120, [](int x, int y, png_byte* p) {
      p[0] = static_cast<png_byte>(40 + x % 64);
      p[1] = static_cast<png_byte>(50 + y);
      p[2] = 90;
      p[3] = 230;
    });
    WritePicture(data / "save" / "del.png", 48, 48, [](int, int, png_byte* p) {
      p[0] = 200;
      p[1] = p[2] = 0;
      p[3] = 255;
    });
    WritePicture(data / "save" / "mark.png", 40, 20, [](int, int, png_byte* p) {
      p[0] = p[1] = 255;
      p[2] = 0;
      p[3] = 255;
    });
    WritePicture(data / "save" / "back.png", 80, 40, [](int, int, png_byte* p) {
      p[0] = p[2] = 0;
      p[1] = 200;
      p[3] = 255;
    });
    ConfigDesignSettings& config = game.settings->configDesign;
    config.bookmarkType = 1;
    SaveLoadDesignSettings& layout = config.gameData;
    layout.maxSize = kSlots;
    layout.base.enable = true;
    layout.base.file = layout.base.over = "save\\row.png";
    layout.base.position = {90, 40};
    layout.base.size = {1100, 130};
    layout.base.enableArea = true;
    layout.base.area = {80, 30, 1200, 650};
    layout.thumbnail.enable = true;
    layout.thumbnail.position = {10, 10};
    layout.thumbnail.size = {178, 100};
    layout.timestamp.enable = true;
    layout.timestamp.position = {210, 10};
    layout.title.enable = true;
    layout.title.position = {210, 40};
    layout.message.enable = true;
    layout.message.position = {210, 70};
    layout.message.size = {800, 40};
    layout.deleteButton.enable = true;
    layout.deleteButton.file = layout.deleteButton.over = "save\\del.png";
    layout.deleteButton.position = {1040, 10};
    layout.newMark.enable = true;
    layout.newMark.file = "save\\mark.png";
    layout.newMark.position = {1000, 90};
    layout.back.enable = true;
    layout.back.file = layout.back.over = "save\\back.png";
    layout.back.position = {1180, 660};

    // A busy picture on the screen the thumbnails are taken from.
    uint32_t seed = 7;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    SetDrawScreen(DX_SCREEN_BACK);
    SetDrawBlendMode(kBlendNone, 255);
    for (int y = 0; y < kStoryHeight; y += 4) {
      for (int x = 0; x < kStoryWidth; x += 4) {
        DrawBox(x, y, x + 4, y + 4, GetColor(x / 5 + (next() >> 30), y / 3, (x ^ y) & 0xFF), 1);
      }
    }
    CGameData& saving = *g_gameData;
    FillGameInProgress(saving, seed);
    saving.scriptSaveData.saveTitle = "Chapter 3";
    saving.scriptSaveData.saveMessage = "The rain had not stopped since morning.";
    saving.CaptureThumbnail();
    for (int slot = 0; slot < kSlots; ++slot) {
      if (!saving.SaveSlot(slot)) std::fprintf(stderr, "slot %d was not written\n", slot);
    }
    g_pendingLogText.clear();

    OpenProgramImGui();
    Frames(3);

    // The rows the opening frame builds, for the floor.
    auto* screen = new CBookmark("save");
    game.main->Frame(true);
    for (size_t i = 0; i < screen->rows.size(); ++i) {
      if (screen->rows[i].built) openingRows.push_back(static_cast<int32_t>(i));
    }
    delete screen;
    Frames(kSettleFrames);
  }
  ~ScreensScene() {
    CloseProgramImGui();
    ShutdownTaskSystem();
    DestroyCurveTable();
    g_dataFolder.clear();
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) game.main->Frame(true);
    g_pendingLogText.clear();
  }

  HeadlessGame game;
  std::vector<int32_t> openingRows;
};

ScreensScene& Scene() {
  static ScreensScene scene;
  return scene;
}

template <typename T>
T* FindTask(int32_t kind) {
  T* found = nullptr;
  WalkTasks([&found, kind](Task* task) {
    if (task->kind == kind && task->alive && !task->deleted) found = static_cast<T*>(task);
  });
  return found;
}

// ---- The graphic save screen ----

void BM_BookmarkOpeningFrame(benchmark::State& state) {
  ScreensScene& scene = Scene();
  double first = -1.0;
  for (auto _ : state) {
    const auto start = WallClock::now();
    auto* screen = new CBookmark("save");
    scene.game.main->Frame(true);
    const double seconds = Seconds(start, WallClock::now());
    state.SetIterationTime(seconds);
    if (first < 0) first = seconds;
    int built = 0;
    for (const CBookmark::Row& row : screen->rows) built += row.built;
    state.counters["rows_built"] = built;
    delete screen;
    scene.Frames(kSettleFrames);
  }
  state.counters["first_ms"] = first * 1e3;
}
BENCHMARK(BM_BookmarkOpeningFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_BookmarkBackgroundPass(benchmark::State& state) {
  ScreensScene& scene = Scene();
  double longest = 0.0, total = 0.0;
  int64_t frames = 0;
  int longestFrame = 0;
  for (auto _ : state) {
    auto* screen = new CBookmark("save");
    scene.game.main->Frame(true);
    auto allBuilt = [screen] {
      return std::all_of(screen->rows.begin(), screen->rows.end(),
                         [](const CBookmark::Row& row) { return row.built; });
    };
    double passSeconds = 0.0;
    int frame = 1;
    while (!allBuilt() && frame < 5000) {
      const auto start = WallClock::now();
      scene.game.main->Frame(true);
      const double seconds = Seconds(start, WallClock::now());
      passSeconds += seconds;
      if (seconds > longest) {
        longest = seconds;
        longestFrame = frame;
      }
      ++frame;
      ++frames;
      if (frame % 100 == 0) g_pendingLogText.clear();
    }
    if (!allBuilt()) state.SkipWithError("rows left unbuilt");
    total += passSeconds;
    state.SetIterationTime(passSeconds);
    delete screen;
    scene.Frames(kSettleFrames);
  }
  g_longestBackgroundFrame = longest;
  state.counters["max_frame_ms"] = longest * 1e3;
  state.counters["max_frame_at"] = longestFrame;
  state.counters["mean_frame_ms"] = frames ? total / double(frames) * 1e3 : 0.0;
  state.counters["frames"] = double(frames) / double(state.iterations());
}
BENCHMARK(BM_BookmarkBackgroundPass)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// ---- The floor: the slot files and their thumbnails, read plainly ----

void ReadSlots(benchmark::State& state, const std::vector<int32_t>& slots) {
  for (auto _ : state) {
    for (int32_t slot : slots) {
      CGameData reader(g_gameData->slotExtension);
      if (!reader.LoadSlot(slot)) state.SkipWithError("read failed");
    }
  }
  state.counters["slots"] = double(slots.size());
}

// The file decoded to RGBA with libjpeg; the pixel count.
size_t DecodeJpeg(const std::string& path, std::vector<uint8_t>& pixels) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return 0;
  jpeg_decompress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  const size_t stride = size_t(info.output_width) * 4;
  pixels.resize(stride * info.output_height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels.data() + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  return size_t(info.output_width) * info.output_height;
}

void DecodeThumbnails(benchmark::State& state, const std::vector<int32_t>& slots) {
  std::vector<std::string> paths;
  for (int32_t slot : slots) paths.push_back(g_gameData->GetThumbnailPath(slot));
  std::vector<uint8_t> pixels;
  size_t decoded = 0;
  for (auto _ : state) {
    for (const std::string& path : paths) decoded = DecodeJpeg(path, pixels);
  }
  if (decoded == 0) state.SkipWithError("decode failed");
  state.counters["pixels"] = double(decoded);
}

void BM_FloorReadOpeningSlots(benchmark::State& state) {
  ReadSlots(state, Scene().openingRows);
}
BENCHMARK(BM_FloorReadOpeningSlots)->Unit(benchmark::kMillisecond);

void BM_FloorDecodeOpeningThumbnails(benchmark::State& state) {
  DecodeThumbnails(state, Scene().openingRows);
}
BENCHMARK(BM_FloorDecodeOpeningThumbnails)->Unit(benchmark::kMillisecond);

void BM_FloorReadSlot(benchmark::State& state) {
  Scene();
  ReadSlots(state, {50});
}
BENCHMARK(BM_FloorReadSlot)->Unit(benchmark::kMillisecond);

void BM_FloorDecodeThumbnail(benchmark::State& state) {
  Scene();
  DecodeThumbnails(state, {50});
}
BENCHMARK(BM_FloorDecodeThumbnail)->Unit(benchmark::kMillisecond);

// ---- The ImGui save page ----

// The page opened and past its opening zoom, before its first read.
CSystemConfig* OpenSavePage(ScreensScene& scene) {
  new CSystemConfig("save");
  scene.Frames(31);
  return FindTask<CSystemConfig>(CSystemConfig::kKind);
}

void CloseSavePage(ScreensScene& scene, CSystemConfig* page) {
  delete page;
  scene.Frames(kSettleFrames);
}

void BM_ImGuiSavePageReadFrame(benchmark::State& state) {
  ScreensScene& scene = Scene();
  CSystemConfig* page = OpenSavePage(scene);
  if (page == nullptr) {
    state.SkipWithError("the page did not open");
    return;
  }
  double longest = 0.0;
  for (auto _ : state) {
    // Untimed frames up to the one that reads.
    const int32_t before = page->nextSlotToRead;
    if (before >= static_cast<int32_t>(page->slots.size())) {
      CloseSavePage(scene, page);
      page = OpenSavePage(scene);
    }
    const int32_t target = page->nextSlotToRead;
    int guard = 0;
    while (guard++ < 10) {
      // The next frame reads when its count is due.
      if ((page->frameCount + 1) % 5 == 0 && page->frameCount + 1 > 30) break;
      scene.game.main->Frame(true);
    }
    const auto start = WallClock::now();
    scene.game.main->Frame(true);
    const double seconds = Seconds(start, WallClock::now());
    state.SetIterationTime(seconds);
    longest = std::max(longest, seconds);
    if (page->nextSlotToRead != target + 1) state.SkipWithError("the frame read no slot");
    g_pendingLogText.clear();
  }
  g_longestReadFrame = longest;
  state.counters["max_frame_ms"] = longest * 1e3;
  CloseSavePage(scene, page);
}
BENCHMARK(BM_ImGuiSavePageReadFrame)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_ImGuiSavePageSettledFrame(benchmark::State& state) {
  ScreensScene& scene = Scene();
  CSystemConfig* page = OpenSavePage(scene);
  if (page == nullptr) {
    state.SkipWithError("the page did not open");
    return;
  }
  int guard = 0;
  while (page->nextSlotToRead < static_cast<int32_t>(page->slots.size()) && guard++ < 1000) {
    scene.Frames(1);
  }
  for (auto _ : state) scene.game.main->Frame(true);
  g_pendingLogText.clear();
  state.counters["slots_read"] = page->nextSlotToRead;
  CloseSavePage(scene, page);
}
BENCHMARK(BM_ImGuiSavePageSettledFrame)->Unit(benchmark::kMillisecond);

// ---- The dialog ----

void BM_DialogOpeningFrame(benchmark::State& state) {
  ScreensScene& scene = Scene();
  for (auto _ : state) {
    const auto start = WallClock::now();
    auto* dialog = new CDialogManager(kDialogSave, 1, "");
    scene.game.main->Frame(true);
    state.SetIterationTime(Seconds(start, WallClock::now()));
    delete dialog;
    scene.Frames(kSettleFrames);
  }
}
BENCHMARK(BM_DialogOpeningFrame)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// The opening frame's steps: the question made (capture, half size, blur and its form), and the
// half size and blur alone on the main screen's picture.
void BM_DialogConstruct(benchmark::State& state) {
  ScreensScene& scene = Scene();
  for (auto _ : state) {
    const auto start = WallClock::now();
    auto* dialog = new CDialogManager(kDialogSave, 1, "");
    state.SetIterationTime(Seconds(start, WallClock::now()));
    delete dialog;
    scene.Frames(kSettleFrames);
  }
}
BENCHMARK(BM_DialogConstruct)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_DialogHalfSize(benchmark::State& state) {
  ScreensScene& scene = Scene();
  const int half = MakeGraph(kStoryWidth / 2, kStoryHeight / 2);
  for (auto _ : state) GraphFilterBlt(scene.game.screen, half, kGraphFilterDownScale, 2);
  DeleteGraph(half);
}
BENCHMARK(BM_DialogHalfSize)->Unit(benchmark::kMillisecond);

void BM_DialogBlur(benchmark::State& state) {
  ScreensScene& scene = Scene();
  const int half = MakeGraph(kStoryWidth / 2, kStoryHeight / 2);
  GraphFilterBlt(scene.game.screen, half, kGraphFilterDownScale, 2);
  for (auto _ : state) GraphFilter(half, kGraphFilterGauss, 8, 400);
  DeleteGraph(half);
}
BENCHMARK(BM_DialogBlur)->Unit(benchmark::kMillisecond);

void PrintFigures(const FigureReporter& times) {
  const auto f = [&](const char* name) { return times.Figure(name).value_or(0.0) / 1e6; };
  const double opening = f("BM_BookmarkOpeningFrame/iterations:20");
  const double readRows = f("BM_FloorReadOpeningSlots");
  const double decodeRows = f("BM_FloorDecodeOpeningThumbnails");
  const double readRow = f("BM_FloorReadSlot");
  const double decodeRow = f("BM_FloorDecodeThumbnail");
  const double readFrame = f("BM_ImGuiSavePageReadFrame/iterations:200");
  const double settled = f("BM_ImGuiSavePageSettledFrame");
  const double dialog = f("BM_DialogOpeningFrame/iterations:30");
  std::printf("\nfloor, opening rows: read %.2f ms + decode %.2f ms = %.2f ms\n", readRows,
              decodeRows, readRows + decodeRows);
  std::printf("floor, one row: read %.2f ms + decode %.2f ms = %.2f ms\n", readRow, decodeRow,
              readRow + decodeRow);
  if (readRows + decodeRows > 0) {
    std::printf("bookmark opening frame %.2f ms (goal < 100), %.2f x its floor\n", opening,
                opening / (readRows + decodeRows));
  }
  if (readRow + decodeRow > 0) {
    std::printf("ImGui save page read frame %.2f ms (goal < 16), %.2f x one row's floor\n",
                readFrame, readFrame / (readRow + decodeRow));
  }
  std::printf("ImGui save page settled frame %.2f ms (goal 3)\n", settled);
  std::printf("dialog opening frame %.2f ms (goal < 16): made %.2f ms (half size %.2f ms, blur "
              "%.2f ms), the rest its first frame\n",
              dialog, f("BM_DialogConstruct/iterations:30"), f("BM_DialogHalfSize"),
              f("BM_DialogBlur"));
  if (readRow + decodeRow > 0) {
    std::printf("bookmark background pass longest frame %.2f ms (goal < 16), %.2f x one row's floor\n",
                g_longestBackgroundFrame * 1e3, g_longestBackgroundFrame * 1e3 / (readRow + decodeRow));
    std::printf("ImGui save page longest read frame %.2f ms, %.2f x one row's floor\n",
                g_longestReadFrame * 1e3, g_longestReadFrame * 1e3 / (readRow + decodeRow));
  }
}

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksThenPrint(argc, argv, PrintFigures);
}
