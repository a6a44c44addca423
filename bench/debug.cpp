// The developer tools over the story's reference scene at 1280 x 720 (bench_frame's: a
// background and three characters, the message window revealing a line), with 40 layers, a LOG
// of 10,000 lines and 2,000 script variables:
// BM_DebugWindowsFrame: a whole frame of the main object with every debug window open (LOG, the
//   four information windows, the tools' panels, FILEPACK, the initial-value editor) and the
//   menu bar. Goal: the windows' part under 2 ms.
// BM_DebugFlagOffFrame: the same frame with the debug flag off (the windows draw nothing).
// BM_DebugWindowsImGui: the windows alone, built and rendered through the kit's ImGui back end.
// BM_ImGuiDemoWindow: the peer, ImGui's own demo window with its sections open, built and
//   rendered through the same back end.
// BM_LogWindowFiltered/0: the LOG window over 100,000 lines with an active filter, the text
//   unchanged between frames; /1: a line appended every frame. Goal: under 0.5 ms a frame.
// BM_NewsOpen{Loopback,Stalled}: making the news ticker as the open statement does (its fetch
//   waits within the network bounds), against a loopback server that answers and one that
//   sends part of an answer and then holds the connection.
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>
#include <string>

#include "base/log.h"
#include "debug/debug_system.h"
#include "figure_reporter.h"
#include "io/imgui_backend.h"
#include "kit/draw.h"
#include "net/loopback_server.h"
#include "net/net_limits.h"
#include "settings/save/game_data.h"
#include "story_scene.h"
#include "system/news/network_news.h"

namespace {

constexpr int32_t kLayers = 40;
constexpr int kLogLines = 10000;
constexpr int kBigLogLines = 100000;
constexpr int kVariables = 2000;

// A log line of the length the engine writes, numbered so that a filter passes one in a hundred.
std::string LogLine(int i) {
  return "Info : frame " + std::to_string(i) + (i % 100 == 0 ? " LATER" : " other") +
         " layer loaded bg\\street.png at 0, 0 in 1.25 ms\n";
}

struct DebugGame : HeadlessGame {
  DebugGame() : HeadlessGame("debug", kStoryWidth, kStoryHeight), scene(*this, false) {
    for (int32_t n = kStoryLayers; n < kLayers; ++n) {
      scene.host.LoadLayer(n, false, false, "chara\\figure.png");
      scene.host.GetLayer(n)->SetPosition(static_cast<float>(n * 20 - 400), 40.0f);
    }
    ScriptSymbolTable& symbols = g_gameData->scriptSaveData.script.Variable;
    for (int i = 0; i < kVariables; ++i) {
      symbols.SetNumber("SCENE" + std::to_string(i / 100) + "_FLAG_" + std::to_string(i), i + 1);
    }
    ImGui::CreateContext();
    ImGuiBackendUseFreeTypeBuilder(*ImGui::GetIO().Fonts);
    ImGuiBackendSetKeyMap();
    ImGui::GetIO().IniFilename = nullptr;
    CDebugSystem& debug = *g_debugSystem;
    debug.logPanel.Clear();
    for (int i = 0; i < kLogLines; ++i) debug.AppendLog(LogLine(i));
    g_pendingLogText.clear();
    for (bool* open : {&debug.logWindowOpen, &debug.galleryInfoWindowOpen,
                       &debug.sceneInfoWindowOpen, &debug.fileCheckInfoWindowOpen,
                       &debug.fileCopyWindowOpen, &debug.filePackWindowOpen,
                       &debug.layerWindowOpen, &debug.systemWindowOpen, &debug.variableWindowOpen,
                       &debug.voiceWindowOpen, &debug.initialValueEditorOpen}) {
      *open = true;
    }
    SetDebugFlag(true);
    // The layer window's work surfaces made, the tools' one-off work done.
    for (int i = 0; i < 5; ++i) scene.NextFrame();
  }
  ~DebugGame() override {
    ImGuiBackendRelease();
    ImGui::DestroyContext();
  }
  void SetDebugFlag(bool on) { settings->debugMode = on; }

  StoryScene scene;
};

DebugGame& Game() {
  return SharedGame<DebugGame>();
}

void BM_DebugWindowsFrame(benchmark::State& state) {
  DebugGame& game = Game();
  game.SetDebugFlag(true);
  for (auto _ : state) {
    game.scene.Prepare(&state);
    game.main->Frame(true);
  }
  g_pendingLogText.clear();
}
BENCHMARK(BM_DebugWindowsFrame)->Unit(benchmark::kMillisecond);

void BM_DebugFlagOffFrame(benchmark::State& state) {
  DebugGame& game = Game();
  game.SetDebugFlag(false);
  for (auto _ : state) {
    game.scene.Prepare(&state);
    game.main->Frame(true);
  }
  game.SetDebugFlag(true);
  g_pendingLogText.clear();
}
BENCHMARK(BM_DebugFlagOffFrame)->Unit(benchmark::kMillisecond);

// One ImGui frame outside the main object's: started, built by `build`, rendered by the back end
// onto the main screen.
template <typename Build>
void ImGuiFrame(DebugGame& game, Build build) {
  SetDrawScreen(game.screen);
  ImGuiBackendNewFrame();
  build();
  ImGuiBackendRenderFrame();
}

void BM_DebugWindowsImGui(benchmark::State& state) {
  DebugGame& game = Game();
  game.SetDebugFlag(true);
  for (auto _ : state) ImGuiFrame(game, [] { g_debugSystem->Draw(); });
  g_pendingLogText.clear();
}
BENCHMARK(BM_DebugWindowsImGui)->Unit(benchmark::kMillisecond);

void BM_ImGuiDemoWindow(benchmark::State& state) {
  DebugGame& game = Game();
  ImGuiFrame(game, [] { ImGui::ShowDemoWindow(); });
  // Every section of the demo open, as its headers keep their state.
  ImGuiWindow* demo = ImGui::FindWindowByName("Dear ImGui Demo");
  if (!demo) {
    state.SkipWithError("no demo window");
    return;
  }
  for (const char* header :
       {"Help", "Configuration", "Window options", "Widgets", "Layout & Scrolling",
        "Popups & Modal windows", "Tables & Columns", "Filtering", "Inputs, Navigation & Focus"}) {
    demo->StateStorage.SetInt(ImHashStr(header, 0, demo->ID), 1);
  }
  ImGui::SetWindowSize("Dear ImGui Demo", ImVec2(700.0f, 680.0f));
  ImGuiFrame(game, [] { ImGui::ShowDemoWindow(); });
  int vertices = 0;
  for (auto _ : state) {
    ImGuiFrame(game, [] { ImGui::ShowDemoWindow(); });
    vertices = ImGui::GetDrawData() ? ImGui::GetDrawData()->TotalVtxCount : 0;
  }
  state.counters["vertices"] = vertices;
  // Gone again for the others.
  ImGuiFrame(game, [] {});
  demo->StateStorage.Clear();
  bool closed = false;
  ImGuiFrame(game, [&] { ImGui::ShowDemoWindow(&closed); });
}
BENCHMARK(BM_ImGuiDemoWindow)->Unit(benchmark::kMillisecond);

void BM_LogWindowFiltered(benchmark::State& state) {
  DebugGame& game = Game();
  DebugLogPanel panel;
  for (int i = 0; i < kBigLogLines; ++i) panel.AppendText(LogLine(i));
  ImStrncpy(panel.filter.InputBuf, "LATER", sizeof panel.filter.InputBuf);
  panel.filter.Build();
  bool open = true;
  int next = kBigLogLines;
  for (auto _ : state) {
    if (state.range(0) == 1) panel.AppendText(LogLine(next++));
    ImGuiFrame(game, [&] { panel.Draw("LOG WINDOW", &open); });
  }
  state.counters["shown_lines"] = static_cast<double>(panel.ShownLines().size());
}
BENCHMARK(BM_LogWindowFiltered)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The ticker made as NETWORK.NEWS.OPEN makes it, within the engine's own network bounds.
void OpenNews(benchmark::State& state, const char* path, const char* expected) {
  Game();
  LoopbackServer server;
  server.Set("/news", LoopbackServer::Ok("本日のお知らせ: 新しいシナリオを公開しました"));
  server.Set("/stalled", LoopbackServer::Route{
                             "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nnews", true});
  SetNetTestPort(server.Port());
  g_defaultSettings->configDesign.enableNetworkConfig = true;
  g_globalConfig->enableNetwork = true;
  bool offline = false;
  for (auto _ : state) {
    auto* news = new CNetworkNews(0, 0, 24, std::string("http://127.0.0.1") + path);
    news->Update();
    offline = news->text == kNetworkNewsOfflineMessage;
    state.PauseTiming();
    delete news;
    FlushDeletedTasks();
    state.ResumeTiming();
  }
  if (offline != (expected == nullptr)) state.SkipWithError("the ticker showed the wrong text");
  SetNetTestPort(0);
  g_globalConfig->enableNetwork = false;
  g_pendingLogText.clear();
}

void BM_NewsOpenLoopback(benchmark::State& state) { OpenNews(state, "/news", "news"); }
BENCHMARK(BM_NewsOpenLoopback)->Unit(benchmark::kMillisecond);

void BM_NewsOpenStalled(benchmark::State& state) { OpenNews(state, "/stalled", nullptr); }
BENCHMARK(BM_NewsOpenStalled)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FigureReporter times(RealNanoseconds);
  benchmark::RunSpecifiedBenchmarks(&times);
  EndSharedGame();
  const auto ms = [&](const char* name) { return times.Figure(name).value_or(0.0) / 1e6; };
  const double on = ms("BM_DebugWindowsFrame");
  const double off = ms("BM_DebugFlagOffFrame");
  const double windows = ms("BM_DebugWindowsImGui");
  const double demo = ms("BM_ImGuiDemoWindow");
  std::printf("\nframe with every debug window %.3f ms, flag off %.3f ms: the windows add %.3f ms "
              "(goal < 2)\n",
              on, off, on - off);
  if (windows > 0) {
    std::printf("windows built and rendered %.3f ms, ImGui demo with its sections open %.3f ms: "
                "demo / ours = %.2f\n",
                windows, demo, demo / windows);
  }
  std::printf("LOG of 100,000 lines, filter active: %.3f ms a frame, %.3f ms with a line a frame "
              "(goal < 0.5)\n",
              ms("BM_LogWindowFiltered/0"), ms("BM_LogWindowFiltered/1"));
  std::printf("news ticker opened: loopback %.3f ms, stalled server %.0f ms\n",
              ms("BM_NewsOpenLoopback"), ms("BM_NewsOpenStalled/iterations:1"));
  benchmark::Shutdown();
  return 0;
}
