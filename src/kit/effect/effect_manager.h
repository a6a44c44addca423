// Inside the kit: what tests and tools may ask of the effect runtime beyond the engine's calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/effect.h"
#include "kit/effect/effect_clock.h"
#include "kit/effect/effect_data.h"
#include "kit/effect/effect_draw.h"

// An effect already decoded, as LoadEffect makes one from a file (`name` is its name in the game:
// it names it in log lines and its folder is where the files it names are found from).
int LoadEffectData(EffectManager* manager, const EffectData& data, const std::string& name,
                   float magnification);
// The same, taking the decoded file over instead of copying it.
int LoadEffectData(EffectManager* manager, EffectData&& data, const std::string& name,
                   float magnification);
// The decoded file of a loaded effect; null for an unknown handle.
const EffectData* GetLoadedEffectData(EffectManager* manager, int handle);
// The seed of the effect's generator, before its first update; false otherwise.
bool SetEffectRandomSeed(EffectManager* manager, int handle, int32_t seed);
// Instances of the playing effect, its root included; 0 when it is not playing.
int EffectLiveInstanceCount(EffectManager* manager, int handle);
// Instances held in the manager's pool, the dying included.
int EffectPoolUsed(EffectManager* manager);
// Runs the manager holds: one for each play, until an update finds it stopped and holding no
// instances.
size_t EffectRunCount(EffectManager* manager);
// Memory the runtime holds of its own: the manager and what its pool has made so far (instance
// chunks, groups and the lists of them).
size_t EffectRuntimeBytes(EffectManager* manager);
// What a draw of the effect would hand the renderer now; false for an unknown handle.
bool BuildEffectDrawListFor(EffectManager* manager, int handle, EffectDrawList* list);
// While on, each draw of the effect keeps what the renderer reports of it (off costs nothing).
void RecordEffectDraws(EffectManager* manager, int handle, bool record);
// What the last recorded draw of the effect drew; empty when none was recorded.
std::vector<EffectDrawnInstance> LastEffectDraw(EffectManager* manager, int handle);
// What the draws since the last update spent of the frame's budget for drawing effects (in the
// work units of draw_effect_mesh.h).
int64_t EffectDrawWorkSpent(EffectManager* manager);
// What the last update spent of the budget every update has: spawn attempts (a full pool's
// skipped children included), dynamic-equation operators run, and the priced work of turbulence
// fields and curve points (effect_update_budget.h).
struct EffectUpdateWork {
  int32_t spawnAttempts = 0;
  int64_t equationOperators = 0;
  int64_t instanceWork = 0;
};
EffectUpdateWork LastEffectUpdateWork(EffectManager* manager);
// The clocks that end an update or the frame's draws once their share of the frame's time is
// spent (effect_clock.h): the time that passes, and the time the thread works (null: the same
// clock). Null for both: the kit clock and the thread's processor time, the defaults.
void SetEffectClock(EffectManager* manager, EffectClock passing, EffectClock working = nullptr);
// Until the loader threads have no texture left to read or decode that the loaders' memory has
// room for; the next update takes them in and starts the effects that waited for them (for tests
// and tools: the frame never waits).
void WaitForEffectLoads(EffectManager* manager);
// While held, the loader threads take up no texture: effects needing them wait (for tests).
void HoldEffectLoads(EffectManager* manager, bool held);
// How many textures' pixels, or loads dropped, the loader threads have let go of (for tests).
size_t EffectLoadsFreed(EffectManager* manager);
// The bytes of the loaders' memory the textures in and the loads under way hold now (for tests
// and measures).
int64_t EffectLoadsCharged(EffectManager* manager);
// Sets what the textures of all effects may decode to, and what they and the loads under way may
// hold (for tests, before any load: small textures then show how large ones are bounded).
void SetEffectLoadsMost(EffectManager* manager, int64_t decodedMost, int64_t heldMost);
// While on, the pool gets no more memory, as when the system refuses it: children that need more
// are skipped.
void RefuseEffectMemory(EffectManager* manager, bool refuse);
