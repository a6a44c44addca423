// The cost of one frame of the main object, headless with pacing off:
//
// BM_Frame: idle tasks only (update and draw passes, the screen clear and the present), beside
// BM_ClearMainScreen, the clear of the main screen alone.
// BM_StoryFrame: the reference story scene at 1280 x 720: a background, three characters
// (sprite tasks standing in for layers) and the message window revealing a 200-character
// Japanese line, one character a frame; a line that has come out whole is set again, untimed.
// BM_StoryNewLineFrame: the same scene, each frame setting a new line into the window (the
// frame after a click).
// Goal: 3 ms a frame on one core (run it under `taskset -c N`).
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "adv/window/message_window.h"
#include "base/files/folders.h"
#include "base/task.h"
#include "display/blend_mode.h"
#include "display/sprite.h"
#include "display/text/text.h"
#include "headless_game.h"
#include "kit/draw.h"
#include "kit/graph.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int32_t kIdleKind = 900;
constexpr int32_t kSceneKind = 901;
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
  static Game game;
  return game;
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

// ---- The reference story scene ----

// A straight RGBA PNG from a colour function of (x, y).
template <typename Colour>
void WritePicture(const std::filesystem::path& path, int width, int height, Colour colour) {
  std::vector<png_byte> pixels(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) colour(x, y, &pixels[(static_cast<size_t>(y) * width + x) * 4]);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  std::filesystem::create_directories(path.parent_path());
  png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr);
}

// A picture drawn as a task, as a layer draws its image.
class SceneSprite : public Task {
 public:
  SceneSprite(float priority, const std::string& file, int x, int y)
      : Task(priority), x_(x), y_(y) {
    kind = kSceneKind;
    sprite_.Load(false, false, true, false, true, file);
  }
  void Update() override {}
  void Draw() override { sprite_.Draw(0, x_, y_, 1.0f, 1.0f, 1.0f, 0.0f, 0); }

 private:
  CSprite sprite_;
  int x_, y_;
};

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

// The scene's files in the game's data folder and its tasks; the window is open, the first line
// set.
struct StoryScene {
  explicit StoryScene(Game& game) {
    const std::filesystem::path data = game.folder / "data";
    g_dataFolder = (game.folder / "data").string() + "/";
    WritePicture(data / "bg.png", kWidth, kHeight, [](int x, int y, png_byte* p) {
      p[0] = static_cast<png_byte>(20 + x * 40 / kWidth);
      p[1] = static_cast<png_byte>(40 + y * 60 / kHeight);
      p[2] = static_cast<png_byte>(70 + (x + y) % 32);
      p[3] = 255;
    });
    // A soft-edged figure: opaque inside an ellipse, fading over its last tenth, clear outside.
    WritePicture(data / "character.png", kCharacterWidth, kCharacterHeight,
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

    new SceneSprite(1000.0f, "bg.png", 0, 0);
    for (int i = 0; i < 3; ++i) {
      new SceneSprite(3000.0f + static_cast<float>(i), "character.png", 60 + i * 400, 40);
    }
    window = new CAdvText("messagewindow");
    window->Open();
    window->state = CAdvText::kOpen;
    window->slideOffset = 0.0f;
    window->SetMessage("", ReferenceLine(0));
    for (int i = 0; i < 3; ++i) game.main->Frame(true);  // glyphs and pictures warm
  }
  ~StoryScene() {
    DeleteTasksOfKind(kSceneKind);
    DeleteTasksOfKind(CAdvText::kKind);
    FlushDeletedTasks();
    FlushDeletedTasks();
    // The texts' fonts go with the scene, before the kit's end frees every font.
    ClearFontCache();
    g_dataFolder.clear();
  }
  StoryScene(const StoryScene&) = delete;
  StoryScene& operator=(const StoryScene&) = delete;

  CAdvText* window = nullptr;
};

void BM_StoryFrame(benchmark::State& state) {
  Game& game = TheGame();
  StoryScene scene(game);
  for (auto _ : state) {
    if (scene.window->IsMessageComplete()) {
      state.PauseTiming();
      scene.window->SetMessage("", ReferenceLine(0));
      state.ResumeTiming();
    }
    game.main->Frame(true);
  }
}
BENCHMARK(BM_StoryFrame)->Unit(benchmark::kMicrosecond);

void BM_StoryNewLineFrame(benchmark::State& state) {
  Game& game = TheGame();
  StoryScene scene(game);
  const std::string lines[2] = {ReferenceLine(1), ReferenceLine(2)};
  int next = 0;
  for (auto _ : state) {
    scene.window->SetMessage("", lines[next]);
    next ^= 1;
    game.main->Frame(true);
  }
}
BENCHMARK(BM_StoryNewLineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
