// effect_check: loads effect files headless, plays each to its end (or to a cap of updates for
// effects that never end) and prints what it found: the file's version and nodes, how long it
// played, how many particles it held at most, and every line the kit logged on the way.
//   effect_check [--draw] <file.efk|.efkefc>...
// --draw also draws every frame onto a 640 x 480 screen, so the renderer runs too.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kit/charset.h"
#include "kit/draw.h"
#include "kit/effect.h"
#include "kit/effect/effect_manager.h"
#include "kit/graph.h"
#include "kit/system.h"

namespace {

constexpr int kUpdateCap = 100000;
constexpr int kWidth = 640, kHeight = 480;

std::vector<std::string> g_lines;

void Collect(KitLogLevel, const char* line) {
  g_lines.push_back(line);
}

struct Outcome {
  int version = 0;
  size_t nodes = 0;
  int updates = -1;  // until it stopped existing; -1 still playing at the cap
  int most = 0;      // live instances, the root included
  bool loaded = false;
};

Outcome Check(EffectManager* manager, const std::string& path, bool draw) {
  Outcome out;
  std::u16string wide;
  if (!Utf8ToUtf16(path, wide)) return out;
  const int handle = LoadEffect(manager, wide, 1.0f);
  if (handle < 0) return out;
  // Its large textures are in before it plays, so that its updates are its own.
  WaitForEffectLoads(manager);
  out.loaded = true;
  const EffectData* data = GetLoadedEffectData(manager, handle);
  out.version = data->version;
  out.nodes = data->nodes.size();
  PlayEffect(manager, handle, kWidth / 2.0f, -kHeight / 2.0f, 0);
  for (int update = 1; update <= kUpdateCap; ++update) {
    UpdateEffectManager(manager, 1.0f);
    if (!EffectExists(manager, handle)) {
      out.updates = update;
      break;
    }
    out.most = std::max(out.most, EffectLiveInstanceCount(manager, handle));
    if (draw) {
      BeginEffectRender(manager);
      DrawEffect(manager, handle);
      EndEffectRender(manager);
    }
  }
  ReleaseEffect(manager, handle);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  bool draw = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--draw") == 0)
      draw = true;
    else
      files.push_back(argv[i]);
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: effect_check [--draw] <file.efk|.efkefc>...\n");
    return 2;
  }
  SetKitLogSink(Collect);
  SetBackBufferSize(kWidth, kHeight);
  SetDrawScreen(DX_SCREEN_BACK);
  int failures = 0;
  for (const std::string& file : files) {
    EffectManager* manager = CreateEffectManager(8000);
    SetEffectProjection2D(manager, kWidth, kHeight);
    g_lines.clear();
    const Outcome o = Check(manager, file, draw);
    DestroyEffectManager(manager);
    if (!o.loaded) {
      ++failures;
      std::printf("%s: not loaded\n", file.c_str());
    } else if (o.updates < 0) {
      std::printf(
          "%s: version %d, %zu nodes, still playing at the cap of %d updates, at most %d "
          "instances\n",
          file.c_str(), o.version, o.nodes, kUpdateCap, o.most);
    } else {
      std::printf("%s: version %d, %zu nodes, gone after %d updates, at most %d instances\n",
                  file.c_str(), o.version, o.nodes, o.updates, o.most);
    }
    for (const std::string& line : g_lines) std::printf("  log: %s\n", line.c_str());
  }
  SetKitLogSink(nullptr);
  return failures ? 1 : 0;
}
