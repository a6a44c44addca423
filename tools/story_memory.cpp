// Plays the generated sample game headless, as the program starts it, and prints the memory of
// the process at the title and after each round of the story's loop:
//   story_memory <sample folder> [rounds | title | story]
// With "title" it stops at the title without tearing down, so that a heap profiler's report of
// what is still allocated shows what the title holds; with "story" likewise after one whole round
// of the story, back on its first line.
// The clicks come from the kit's test hooks and the kit's test clock stands in for waiting, so
// the rounds run as fast as the frames can be made.
#include <imgui.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "adv/adv_script.h"
#include "adv/window/message_window.h"
#include "app/main_object.h"
#include "app/start_up.h"
#include "base/files/folders.h"
#include "choice_bars.h"
#include "display/curve_table.h"
#include "io/imgui_backend.h"
#include "kit/graph.h"
#include "kit/process_memory.h"
#include "kit/testing.h"
#include "kit/window.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "story_window.h"

namespace {

namespace fs = std::filesystem;

long ResidentKiB() {
  std::FILE* file = std::fopen("/proc/self/status", "r");
  if (!file) return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, file)) {
    if (std::strncmp(line, "VmRSS:", 6) == 0) kib = std::strtol(line + 6, nullptr, 10);
  }
  std::fclose(file);
  return kib;
}

struct Game {
  CMain* main = nullptr;
  void Frames(int n) {
    for (int i = 0; i < n; ++i) main->Frame(true);
  }
  void ClickAt(int x, int y) {
    KitTestSetMousePoint(x, y);
    KitTestSetMouseButtons(1);
    Frames(1);
    KitTestSetMouseButtons(0);
    Frames(2);
  }
  std::string Text() const {
    const CAdvText* window = main->script ? main->script->MessageWindow() : nullptr;
    return window ? window->currentText : std::string();
  }
  bool ChoiceOpen() const { return main->script && main->script->ChoiceButtons() != nullptr; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: story_memory <sample folder> [rounds | title | story]\n");
    return 2;
  }
  const bool titleOnly = argc > 2 && std::strcmp(argv[2], "title") == 0;
  const bool storyOnly = argc > 2 && std::strcmp(argv[2], "story") == 0;
  const int rounds = storyOnly ? 2 : argc > 2 && !titleOnly ? std::atoi(argv[2]) : 10;
  SetUpProcessMemory();
  setenv("KUV_HEADLESS", "1", 1);
  const fs::path user = fs::temp_directory_path() / ("kuv_story_memory_" + std::to_string(getpid()));
  fs::create_directories(user / "save");
  fs::current_path(argv[1]);
  g_userDataFolder = (user).string() + "/";
  g_saveDataFolder = (user / "save").string() + "/";

  auto settings = std::make_unique<CDefaultSettings>("kuv.xml");
  if (!settings->loaded) return 1;
  g_defaultSettings = settings.get();
  g_dataFolder = settings->dataFolderName + "\\";
  g_updateFolder = settings->dataFolderName + "\\update\\";
  KitTestStartClock(1000 * 1000);
  SetGraphMode(settings->screenWidth, settings->screenHeight, 32);
  if (KitInit() != 0) return 1;
  auto options = std::make_unique<CGlobalConfig>();
  g_globalConfig = options.get();
  LoadAllDesignSettings();
  options->LoadUserConfig();
  const int screen = MakeScreen(settings->screenWidth, settings->screenHeight, false);
  SetDrawScreen(screen);
  ImGui::CreateContext();
  ImGuiBackendUseFreeTypeBuilder(*ImGui::GetIO().Fonts);
  ImGuiBackendSetKeyMap();
  ImGui::GetIO().IniFilename = nullptr;

  Game game;
  game.main = new CMain(settings->screenWidth, settings->screenHeight, 60, screen);
  CreateCurveTable();
  game.main->script = new CAdvScript();
  game.main->script->LoadSystemAndScript(g_dataFolder + settings->systemFile);
  game.main->LoadFonts();

  // The opening movie, cut short by a click, then the title.
  game.Frames(30);
  game.ClickAt(640, 200);
  game.Frames(120);
  std::printf("title: %ld KiB\n", ResidentKiB());
  if (titleOnly) {
    std::fflush(stdout);
    fs::remove_all(user);
    _exit(0);
  }
  game.ClickAt(640, 200);

  // A round ends when the story's first line comes back.
  const char* firstLine = "駅ビルの屋上から";
  bool onFirstLine = false;
  int round = 0;
  for (int frame = 0; round < rounds && frame < 200000; frame += 20) {
    const std::string text = game.Text();
    const bool first = text.find(firstLine) != std::string::npos;
    if (first && !onFirstLine) {
      std::printf("round %d starts: %ld KiB\n", round, ResidentKiB());
      std::fflush(stdout);
      ++round;
    }
    onFirstLine = first;
    if (game.ChoiceOpen()) {
      game.Frames(20);
      game.ClickAt(choice_bars::kLeft + choice_bars::kWidth / 2,
                   choice_bars::kMiddle - choice_bars::kStep + choice_bars::kHeight / 2);
    } else {
      game.ClickAt(640, 200);
    }
    game.Frames(17);
  }
  std::printf("end: %ld KiB after %d rounds\n", ResidentKiB(), round);
  if (storyOnly) {
    std::fflush(stdout);
    fs::remove_all(user);
    _exit(round >= rounds ? 0 : 1);
  }

  delete game.main;
  DestroyCurveTable();
  ImGuiBackendRelease();
  ImGui::DestroyContext();
  KitEnd();
  KitTestStopClock();
  g_globalConfig = nullptr;
  options.reset();
  g_defaultSettings = nullptr;
  settings.reset();
  fs::remove_all(user);
  return round >= rounds ? 0 : 1;
}
