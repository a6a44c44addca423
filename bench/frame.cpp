// The cost of one frame of the main object, headless with pacing off:
//
// BM_Frame: idle tasks only (update and draw passes, the screen clear and the present), beside
// BM_ClearMainScreen, the clear of the main screen alone.
// The story scenes at 1280 x 720, each as whole frames (BM_Story*Frame) and with its task update
// (BM_Story*Update) and draw (BM_Story*Draw) apart:
// BM_Story*: the reference scene: a background and three characters, layers 0..3 of the story,
// one character gliding back and forth, and the message window revealing a 200-character
// Japanese line, one character a frame; a line that has come out whole is set again, untimed.
// BM_StoryHeavy*: the same with a Gauss-blurred work surface on one character, a counter on
// another and the glass over the story at effect mode 3.
// BM_StoryNewLineFrame: the reference scene, each frame setting a new line into the window (the
// frame after a click).
// Goal: 3 ms a reference frame on one core (run it under `taskset -c N`).
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "adv/adv_script.h"
#include "adv/layers/adv_layer.h"
#include "adv/window/message_window.h"
#include "base/files/folders.h"
#include "base/task.h"
#include "display/blend_mode.h"
#include "display/text/text.h"
#include "headless_game.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "story_layers.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int32_t kIdleKind = 900;
constexpr int32_t kLayers = 4;
constexpr int kCharacterWidth = 420;
constexpr int kCharacterHeight = 680;

class IdleTask : public Task {
 public:
  IdleTask() { kind = kIdleKind; }
  void Update() override {}
  void Draw() override {}
};

// One headless game for the whole program.
struct Game : HeadlessGame {
  Game() : HeadlessGame("frame", kWidth, kHeight) {}
};

Game& TheGame() {
  return SharedGame<Game>();
}

void BM_Frame(benchmark::State& state) {
  Game& game = TheGame();
  for (int64_t i = 0; i < state.range(0); ++i) new IdleTask();
  for (auto _ : state) game.main->Frame(true);
  DeleteTasksOfKind(kIdleKind);
  FlushDeletedTasks();
  FlushDeletedTasks();
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ClearMainScreen(benchmark::State& state) {
  Game& game = TheGame();
  for (auto _ : state) {
    SetDrawScreen(game.screen);
    SetBlendMode(0, 255);
    DrawBox(0, 0, kWidth, kHeight, 0, 1);
  }
}
BENCHMARK(BM_ClearMainScreen)->Unit(benchmark::kMicrosecond);

// ---- The story scenes ----

// 200 characters of Japanese: kanji, kana and punctuation over four rows of the window.
std::string ReferenceLine(int variant) {
  static const char* const kPhrases[] = {
      "駅ビルの屋上から、街の灯りが見下ろせる。", "フェンスに結んだ風車は今夜も止まったままだ。",
      "遠くで踏切の音が鳴り、空気が少し冷たくなる。", "羽根は一度ためらってから、からからと回り出した。",
      "東の空が白み、灯りがひとつずつ消えていく。"};
  std::string line;
  int characters = 0;
  for (int i = variant; characters < 200; ++i) {
    const std::string phrase = kPhrases[i % 5];
    for (size_t at = 0; at < phrase.size() && characters < 200; at += 3, ++characters) {
      line += phrase.substr(at, 3);  // every character of the phrases is three bytes
    }
  }
  return line;
}

// The scene's files in the game's data folder, its layers and the window, open with the first
// line set; the heavy scene dresses characters 1 and 2 and opens the glass.
struct StoryScene {
  StoryScene(Game& game, bool heavy) : game(game), host(OpenLayerHost(game)) {
    const std::filesystem::path data = game.folder / "data";
    WritePicture(data / "bg/street.png", kWidth, kHeight, [](int x, int y, png_byte* p) {
      p[0] = static_cast<png_byte>(20 + x * 40 / kWidth);
      p[1] = static_cast<png_byte>(40 + y * 60 / kHeight);
      p[2] = static_cast<png_byte>(70 + (x + y) % 32);
      p[3] = 255;
    });
    // A soft-edged figure: opaque inside an ellipse, fading over its last tenth, clear outside.
    WritePicture(data / "chara/figure.png", kCharacterWidth, kCharacterHeight,
                 [](int x, int y, png_byte* p) {
                   const float dx = (x - kCharacterWidth / 2.0f) / (kCharacterWidth / 2.0f);
                   const float dy = (y - kCharacterHeight / 2.0f) / (kCharacterHeight / 2.0f);
                   const float d = dx * dx + dy * dy;
                   const float a = d < 0.9f ? 1.0f : d < 1.0f ? (1.0f - d) * 10.0f : 0.0f;
                   p[0] = 230;
                   p[1] = static_cast<png_byte>(180 + y % 40);
                   p[2] = 160;
                   p[3] = static_cast<png_byte>(a * 255.0f);
                 });
    WritePicture(data / "window.png", kWidth, 240, [](int, int y, png_byte* p) {
      p[0] = 10;
      p[1] = 26;
      p[2] = 34;
      p[3] = static_cast<png_byte>(y < 4 ? 255 : 220);
    });
    std::ofstream(data / "messagewindow.xml")
        << "<messagewindow file=\"window.png\" x=\"0\" y=\"480\" width=\"1040\" height=\"200\">"
           "<font x=\"120\" y=\"40\" size=\"28\" color=\"#FFFFFF\" edgecolor=\"#0E2530\"/>"
           "</messagewindow>";
    game.settings->messageWindowFile = "messagewindow.xml";
    game.settings->messageWindowFolder = "";

    host.LoadLayer(0, false, false, "bg\\street.png");
    for (int32_t n = 1; n < kLayers; ++n) {
      host.LoadLayer(n, false, false, "chara\\figure.png");
      host.GetLayer(n)->SetPosition(static_cast<float>(n - 2) * 400.0f, 20.0f);
    }
    if (heavy) {
      DressHeavy(game, host, 1, 3);
      OpenGlass(host);
    }
    window = new CAdvText("messagewindow");
    window->Open();
    window->state = CAdvText::kOpen;
    window->slideOffset = 0.0f;
    window->SetMessage("", ReferenceLine(0));
    for (int i = 0; i < 3; ++i) NextFrame();  // glyphs and pictures warm
  }
  ~StoryScene() {
    CloseLayers(host, kLayers);
    // The scene's own window only: the host's window (a text task of the same kind) stays the
    // host's to delete.
    delete window;
    FlushDeletedTasks();
    FlushDeletedTasks();
    // The texts' fonts go with the scene, before the kit's end frees every font.
    ClearFontCache();
    g_dataFolder.clear();
  }
  StoryScene(const StoryScene&) = delete;
  StoryScene& operator=(const StoryScene&) = delete;

  // What the story does before each frame: character 2 glides; a line that has come out whole
  // is set again, untimed.
  void Prepare(benchmark::State* state) {
    Glide(host, 2, frame++, 50.0f, 20.0f);
    if (window->IsMessageComplete()) {
      if (state) state->PauseTiming();
      window->SetMessage("", ReferenceLine(0));
      if (state) state->ResumeTiming();
    }
  }
  void NextFrame() {
    Prepare(nullptr);
    game.main->Frame(true);
  }

  Game& game;
  CAdvScript& host;
  CAdvText* window = nullptr;
  int64_t frame = 0;
};

void BM_StoryFrame(benchmark::State& state) {
  Game& game = TheGame();
  StoryScene scene(game, false);
  for (auto _ : state) {
    scene.Prepare(&state);
    game.main->Frame(true);
  }
}
BENCHMARK(BM_StoryFrame)->Unit(benchmark::kMicrosecond);

void BM_StoryNewLineFrame(benchmark::State& state) {
  Game& game = TheGame();
  StoryScene scene(game, false);
  const std::string lines[2] = {ReferenceLine(1), ReferenceLine(2)};
  int next = 0;
  for (auto _ : state) {
    scene.window->SetMessage("", lines[next]);
    next ^= 1;
    game.main->Frame(true);
  }
}
BENCHMARK(BM_StoryNewLineFrame)->Unit(benchmark::kMicrosecond);

void StoryUpdate(benchmark::State& state, bool heavy) {
  Game& game = TheGame();
  StoryScene scene(game, heavy);
  for (auto _ : state) {
    scene.Prepare(&state);
    UpdateAllTasks();
    // Trace lines that died are freed as the frame would free them.
    FlushDeletedTasks();
  }
}

// Draws into the main screen, the window most of the way through its line, the glass's colour
// reached.
void StoryDraw(benchmark::State& state, bool heavy) {
  Game& game = TheGame();
  StoryScene scene(game, heavy);
  for (int i = 0; i < 160; ++i) scene.NextFrame();
  SetDrawScreen(game.screen);
  for (auto _ : state) DrawAllTasks();
}

void BM_StoryUpdate(benchmark::State& state) { StoryUpdate(state, false); }
void BM_StoryDraw(benchmark::State& state) { StoryDraw(state, false); }
void BM_StoryHeavyUpdate(benchmark::State& state) { StoryUpdate(state, true); }
void BM_StoryHeavyDraw(benchmark::State& state) { StoryDraw(state, true); }
BENCHMARK(BM_StoryUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoryDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoryHeavyUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoryHeavyDraw)->Unit(benchmark::kMicrosecond);

void BM_StoryHeavyFrame(benchmark::State& state) {
  Game& game = TheGame();
  StoryScene scene(game, true);
  for (auto _ : state) {
    scene.Prepare(&state);
    game.main->Frame(true);
  }
}
BENCHMARK(BM_StoryHeavyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

KUV_BENCHMARK_MAIN_WITH_GAME()
