// Plays the generated sample game headless, as the program starts it, and prints the memory of
// the process at the title and after each round of the story's loop:
//   story_memory <sample folder> [rounds | title | story]
// With "title" it stops at the title without tearing down, so that a heap profiler's report of
// what is still allocated shows what the title holds; with "story" likewise after one whole round
// of the story, back on its first line.
// The clicks come from the kit's test hooks and the kit's test clock stands in for waiting, so
// the rounds run as fast as the frames can be made.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "kit/process_memory.h"
#include "sample_session.h"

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
  const fs::path user = fs::temp_directory_path() / ("kuv_story_memory_" + std::to_string(getpid()));
  SampleSessionOptions options;
  options.testClock = true;
  options.imgui = true;
  options.fonts = true;
  SampleSession game;
  if (!game.Start(argv[1], user, options)) {
    std::fprintf(stderr, "story_memory: %s\n", game.Failure().c_str());
    game.End();
    fs::remove_all(user);
    return 1;
  }

  // The opening movie, cut short by a click, then the title.
  game.Frames(30);
  game.Click();
  game.Frames(120);
  std::printf("title: %ld KiB\n", ResidentKiB());
  if (titleOnly) {
    std::fflush(stdout);
    fs::remove_all(user);
    _exit(0);
  }
  game.Click();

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
      game.ClickChoiceBar(0);
    } else {
      game.Click();
    }
    game.Frames(17);
  }
  std::printf("end: %ld KiB after %d rounds\n", ResidentKiB(), round);
  if (storyOnly) {
    std::fflush(stdout);
    fs::remove_all(user);
    _exit(round >= rounds ? 0 : 1);
  }

  game.End();
  fs::remove_all(user);
  return round >= rounds ? 0 : 1;
}
