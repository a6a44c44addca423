// The story's reference scene at 1280 x 720, as the frame and widget benchmarks run it: a
// background and three characters on layers 0..3 of the story, character 2 gliding back and
// forth, and the message window revealing a 200-character Japanese line, one character a frame;
// a line that has come out whole is set again, untimed. The heavy scene adds a Gauss-blurred
// work surface on character 1, a counter on character 3 and the glass over the story at effect
// mode 3.
#pragma once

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
#include "display/text/text.h"
#include "headless_game.h"
#include "story_layers.h"

inline constexpr int32_t kStoryLayers = 4;
inline constexpr int kStoryCharacterWidth = 420;
inline constexpr int kStoryCharacterHeight = 680;

// 200 characters of Japanese: kanji, kana and punctuation over four rows of the window.
inline std::string ReferenceLine(int variant) {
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
// line set; the heavy scene dresses characters 1 and 3 and opens the glass. The game's main
// screen must be 1280 x 720.
struct StoryScene {
  StoryScene(HeadlessGame& game, bool heavy) : game(game), host(OpenLayerHost(game)) {
    const std::filesystem::path data = game.folder / "data";
    WritePicture(data / "bg/street.png", kStoryWidth, kStoryHeight, [](int x, int y, png_byte* p) {
      p[0] = static_cast<png_byte>(20 + x * 40 / kStoryWidth);
      p[1] = static_cast<png_byte>(40 + y * 60 / kStoryHeight);
      p[2] = static_cast<png_byte>(70 + (x + y) % 32);
      p[3] = 255;
    });
    // A soft-edged figure: opaque inside an ellipse, fading over its last tenth, clear outside.
    WritePicture(data / "chara/figure.png", kStoryCharacterWidth, kStoryCharacterHeight,
                 [](int x, int y, png_byte* p) {
                   const float dx =
                       (x - kStoryCharacterWidth / 2.0f) / (kStoryCharacterWidth / 2.0f);
                   const float dy =
                       (y - kStoryCharacterHeight / 2.0f) / (kStoryCharacterHeight / 2.0f);
                   const float d = dx * dx + dy * dy;
                   const float a = d < 0.9f ? 1.0f : d < 1.0f ? (1.0f - d) * 10.0f : 0.0f;
                   p[0] = 230;
                   p[1] = static_cast<png_byte>(180 + y % 40);
                   p[2] = 160;
                   p[3] = static_cast<png_byte>(a * 255.0f);
                 });
    WritePicture(data / "window.png", kStoryWidth, 240, [](int, int y, png_byte* p) {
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
    for (int32_t n = 1; n < kStoryLayers; ++n) {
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
    CloseLayers(host, kStoryLayers);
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
  // The benchmark's runs, each a whole frame of the main object over the scene.
  void RunFrames(benchmark::State& state) {
    for (auto _ : state) {
      Prepare(&state);
      game.main->Frame(true);
    }
  }

  HeadlessGame& game;
  CAdvScript& host;
  CAdvText* window = nullptr;
  int64_t frame = 0;
};
