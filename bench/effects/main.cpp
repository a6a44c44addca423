// The effects benchmark: each effect beside its peer on the same 1280x720 pictures (pixman for the
// rule wipe, the streaks, the glass and the effect renderer's sprites and ribbon; a plain blur
// written here for the Gauss filter), and the effect file reader, effect loads, the effect pool's
// worst update and whole frames of effects, hostile ones among them, beside their limits; one
// file per effect in this folder, the figures printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "../figure_reporter.h"
#include "effect_fill_band.h"

namespace {

// Ours in milliseconds, the peer's too, and the peer's time over ours (above 1: ours is faster).
void PrintRatio(const FigureReporter& reporter, const char* what, const char* peer,
                const char* ours) {
  const auto p = reporter.Figure(peer), o = reporter.Figure(ours);
  if (!p || !o || *o <= 0) return;
  std::printf("%s: %s %.3f ms, %s %.3f ms, %s / %s = %.2f (goals: under 4 ms, >= 0.8)\n", what,
              ours, *o / 1e6, peer, *p / 1e6, peer, ours, *p / *o);
}

// Ours in milliseconds beside a limit.
void PrintLimit(const FigureReporter& reporter, const char* what, const char* ours, double limit) {
  const auto o = reporter.Figure(ours);
  if (!o) return;
  std::printf("%s: %s %.3f ms (goal: under %.0f ms)\n", what, ours, *o / 1e6, limit);
}

void PrintFigures(const FigureReporter& reporter) {
  PrintRatio(reporter, "Gauss filter", "BM_GaussFloor/0", "BM_GaussKit/0");
  PrintRatio(reporter, "Gauss filter, a figure on a clear screen", "BM_GaussFloor/1",
             "BM_GaussKit/1");
  PrintRatio(reporter, "rule wipe frame", "BM_RuleWipePixman", "BM_RuleWipeKit");
  PrintRatio(reporter, "500 particle streaks", "BM_ParticlesPixman", "BM_ParticlesKit");
  PrintRatio(reporter, "glass strips", "BM_GlassStripsPixman", "BM_GlassStripsKit");
  PrintRatio(reporter, "500 effect sprites, 16 to 64 pixels", "BM_EffectSpritesPixman/64",
             "BM_EffectSpritesKit/64");
  PrintRatio(reporter, "500 effect sprites, 8 to 32 pixels", "BM_EffectSpritesPixman/32",
             "BM_EffectSpritesKit/32");
  PrintRatio(reporter, "a 20-segment effect ribbon", "BM_EffectRibbonPixman", "BM_EffectRibbonKit");
  PrintLimit(reporter, "effect file of 100 nodes", "BM_EffectLoad", 1);
  PrintLimit(reporter, "whole load of an effect of 100 nodes", "BM_EffectWholeLoad/100/0", 1);
  PrintLimit(reporter, "whole load of 1,024 endless sprites", "BM_EffectWholeLoad/1024/0", 100);
  PrintLimit(reporter, "the same and its first 10 updates", "BM_EffectWholeLoad/1024/10", 100);
  PrintLimit(reporter, "whole load of 16,000 endless sprites (refused)",
             "BM_EffectWholeLoad/16000/0", 100);
  PrintLimit(reporter, "whole load of an effect file as large as one may be",
             "BM_EffectWholeLoad/0/0", 100);
  PrintLimit(reporter, "the same and its first 10 updates", "BM_EffectWholeLoad/0/10", 100);
  PrintLimit(reporter, "the update that fills an effect pool of 8000", "BM_EffectPoolFirstUpdate/0",
             8);
  PrintLimit(reporter, "the same, each sprite with a child group", "BM_EffectPoolFirstUpdate/1", 8);
  PrintLimit(reporter, "the update that fills the pool in a new process",
             "BM_EffectPoolFirstUpdateNewProcess/0", 8);
  PrintLimit(reporter, "the same, each sprite with a child group",
             "BM_EffectPoolFirstUpdateNewProcess/1", 8);
  PrintLimit(reporter, "an update of the full pool", "BM_EffectPoolFullUpdate/0", 8);
  const char* frames[] = {"the sample's heaviest moment", "a wide track in eight layers",
                          "FeatherBomb's flash 100,000 times", "8,000 mirrored screens",
                          "8,000 slivers"};
  for (int i = 0; i < 5; ++i) {
    const std::string name = "BM_EffectFrame/" + std::to_string(i) + "/min_time:1.000";
    const std::string what = std::string("a frame of effects: ") + frames[i];
    PrintLimit(reporter, what.c_str(), name.c_str(), 100);
  }
  PrintEffectFillBand();
}

}  // namespace

int main(int argc, char** argv) {
  return RunAndPrintFigures(argc, argv, PrintFigures);
}
