// The developer tools over the story's reference scene at 1280 x 720 (bench_frame's: a
// background and three characters, the message window revealing a line), with 40 layers, a LOG
// of 10,000 lines and 2,000 script variables:
// BM_DebugWindowsFrame: a whole frame of the main object with every debug window open (LOG, the
//   four information windows, the tools' panels, FILEPACK, the initial-value editor) and the
//   menu bar. Goal: the windows' part under 2 ms.
// BM_DebugFlagOffFrame: the same frame with the debug flag off (the windows draw nothing).
// BM_DebugWindowsImGui/{0,1}: the windows alone, built (0), or built and rendered through the
//   kit's ImGui back end (1). BM_DebugWindowAlone/N/{0,1}: window N alone (11: the menu bar).
// BM_ImGuiDemoWindow/{0,1}: the peer, ImGui's own demo window with its sections open, built, or
//   built and rendered through the same back end.
// BM_LogWindowFiltered/A/R: the LOG window over 100,000 lines with an active filter, the text
//   unchanged between frames (A 0) or a line appended every frame (A 1); built (R 0), or built
//   and rendered (R 1). Goal: under 0.5 ms a frame.
// BM_NewsOpen{Loopback,Stalled}: making the news ticker as the open statement does (its fetch
//   waits within the network bounds), against a loopback server that answers and one that
//   sends part of an answer and then holds the connection.
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>
#include <iterator>
#include <string>

#include "base/log.h"
#include "debug/debug_system.h"
#include "figure_reporter.h"
#include "io/imgui_backend.h"
#include "kit/draw.h"
#include "net/loopback_server.h"
#include "net/net_limits.h"
#include "program_imgui.h"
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
    OpenProgramImGui();
    CDebugSystem& debug = *g_debugSystem;
    debug.logPanel.Clear();
    for (int i = 0; i < kLogLines; ++i) debug.AppendLog(LogLine(i));
    g_pendingLogText.clear();
    OpenWindows(-1);
    SetDebugFlag(true);
    // The layer window's work surfaces made, the tools' one-off work done.
    for (int i = 0; i < 5; ++i) scene.NextFrame();
  }
  ~DebugGame() override { CloseProgramImGui(); }
  void SetDebugFlag(bool on) { settings->debugMode = on; }
  // Every window (-1), or the one of that number alone.
  static void OpenWindows(int only) {
    CDebugSystem& debug = *g_debugSystem;
    bool* const flags[] = {&debug.logWindowOpen,         &debug.galleryInfoWindowOpen,
                           &debug.sceneInfoWindowOpen,   &debug.fileCheckInfoWindowOpen,
                           &debug.fileCopyWindowOpen,    &debug.filePackWindowOpen,
                           &debug.layerWindowOpen,       &debug.systemWindowOpen,
                           &debug.variableWindowOpen,    &debug.voiceWindowOpen,
                           &debug.initialValueEditorOpen};
    for (int i = 0; i < static_cast<int>(std::size(flags)); ++i) {
      *flags[i] = only < 0 || i == only;
    }
  }

  StoryScene scene;
};

DebugGame& Game() {
  return SharedGame<DebugGame>();
}

void BM_DebugWindowsFrame(benchmark::State& state) {
  DebugGame& game = Game();
  game.SetDebugFlag(true);
  game.scene.RunFrames(state);
  g_pendingLogText.clear();
}
BENCHMARK(BM_DebugWindowsFrame)->Unit(benchmark::kMillisecond);

void BM_DebugFlagOffFrame(benchmark::State& state) {
  DebugGame& game = Game();
  game.SetDebugFlag(false);
  game.scene.RunFrames(state);
  game.SetDebugFlag(true);
  g_pendingLogText.clear();
}
BENCHMARK(BM_DebugFlagOffFrame)->Unit(benchmark::kMillisecond);

// One ImGui frame outside the main object's: started, built by `build`, rendered by the back end
// onto the main screen.
template <typename Build>
void ImGuiFrame(DebugGame& game, Build build, bool render = true) {
  SetDrawScreen(game.screen);
  ImGuiBackendNewFrame();
  build();
  if (render) {
    ImGuiBackendRenderFrame();
  } else {
    ImGui::Render();
  }
}

void BM_DebugWindowsImGui(benchmark::State& state) {
  DebugGame& game = Game();
  game.SetDebugFlag(true);
  const bool render = state.range(0) != 0;
  for (auto _ : state) ImGuiFrame(game, [] { g_debugSystem->Draw(); }, render);
  state.counters["vertices"] = ImGui::GetDrawData() ? ImGui::GetDrawData()->TotalVtxCount : 0;
  g_pendingLogText.clear();
}
BENCHMARK(BM_DebugWindowsImGui)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Each window alone (in the order of OpenWindows), and the bare menu bar (11); built only, or
// built and rendered.
void BM_DebugWindowAlone(benchmark::State& state) {
  DebugGame& game = Game();
  DebugGame::OpenWindows(static_cast<int>(state.range(0)));
  const bool render = state.range(1) != 0;
  for (auto _ : state) ImGuiFrame(game, [] { g_debugSystem->Draw(); }, render);
  DebugGame::OpenWindows(-1);
  g_pendingLogText.clear();
}
BENCHMARK(BM_DebugWindowAlone)->ArgsProduct({benchmark::CreateDenseRange(0, 11, 1), {0, 1}})
    ->Unit(benchmark::kMicrosecond);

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
  const bool render = state.range(0) != 0;
  for (auto _ : state) {
    ImGuiFrame(game, [] { ImGui::ShowDemoWindow(); }, render);
    vertices = ImGui::GetDrawData() ? ImGui::GetDrawData()->TotalVtxCount : 0;
  }
  state.counters["vertices"] = vertices;
  // Gone again for the others.
  ImGuiFrame(game, [] {});
  demo->StateStorage.Clear();
  bool closed = false;
  ImGuiFrame(game, [&] { ImGui::ShowDemoWindow(&closed); });
}
BENCHMARK(BM_ImGuiDemoWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
    ImGuiFrame(game, [&] { panel.Draw("LOG WINDOW", &open); }, state.range(1) != 0);
  }
  state.counters["shown_lines"] = static_cast<double>(panel.ShownLines().size());
}
BENCHMARK(BM_LogWindowFiltered)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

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

void PrintFigures(const FigureReporter& times) {
  const auto ms = [&](const char* name) { return times.Figure(name).value_or(0.0) / 1e6; };
  const double on = ms("BM_DebugWindowsFrame");
  const double off = ms("BM_DebugFlagOffFrame");
  std::printf("\nframe with every debug window %.3f ms, flag off %.3f ms: the windows add %.3f ms "
              "(goal < 2)\n",
              on, off, on - off);
  const double built = ms("BM_DebugWindowsImGui/0"), rendered = ms("BM_DebugWindowsImGui/1");
  const double demoBuilt = ms("BM_ImGuiDemoWindow/0"), demoRendered = ms("BM_ImGuiDemoWindow/1");
  if (built > 0 && rendered > 0) {
    std::printf("every window: built %.3f ms, built and rendered %.3f ms; ImGui demo with its "
                "sections open: built %.3f ms (demo / ours %.2f), built and rendered %.3f ms "
                "(demo / ours %.2f)\n",
                built, rendered, demoBuilt, demoBuilt / built, demoRendered,
                demoRendered / rendered);
  }
  std::printf("LOG of 100,000 lines, filter active: built %.3f ms (%.3f ms with a line a frame), "
              "built and rendered %.3f ms (%.3f ms) (goal < 0.5)\n",
              ms("BM_LogWindowFiltered/0/0"), ms("BM_LogWindowFiltered/1/0"),
              ms("BM_LogWindowFiltered/0/1"), ms("BM_LogWindowFiltered/1/1"));
  std::printf("news ticker opened: loopback %.3f ms, stalled server %.0f ms\n",
              ms("BM_NewsOpenLoopback"), ms("BM_NewsOpenStalled/iterations:1"));
}

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksThenPrint(argc, argv, PrintFigures);
}
