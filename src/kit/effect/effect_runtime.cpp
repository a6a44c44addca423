// The effect runtime's manager and the calls of kit/effect.h: loading, one playing effect per
// handle, and the update that advances every effect depth by depth across the shared pool.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "kit/charset.h"
#include "kit/effect.h"
#include "kit/effect/effect_clock.h"
#include "kit/effect/effect_manager.h"
#include "kit/effect/load/effect_load_pool.h"
#include "kit/effect/load/effect_resource_cache.h"
#include "kit/effect/load/effect_resources.h"
#include "kit/effect/play/effect_cut_notices.h"
#include "kit/effect/play/effect_player.h"
#include "kit/effect/play/effect_spawn.h"
#include "kit/effect/play/effect_storage.h"
#include "kit/effect/play/effect_update_budget.h"
#include "kit/effect/read/effect_reader.h"
#include "kit/effect/render/effect_render.h"
#include "kit/effect/values/effect_math.h"
#include "kit/file.h"
#include "kit/frame_governor.h"
#include "kit/system.h"
#include "kit/system/call_log.h"

// A frame of effects is bounded twice (frame_governor.h). Fixed prices come first: what an
// update may spawn and compute (EffectUpdateBudget) and what the draws may fill (kEffectFrameWork),
// estimates that keep ordinary playing and drawing the same on every machine and in tests. The
// clock is the backstop, for a machine slower than the prices say: past their floors of priced
// work, the update and the draws stop once their share of the frame's time is spent
// (effect_clock.h), whatever the prices allowed, and what was left waits for the next frame.
//
// The memory the runtime holds is bounded by the pool (room for `maxSprites` instances and a
// reserve of an eighth more, in chunks, 16 child groups an instance at most, all kept for reuse:
// some 11 MB for the engine's 8,000), by
// what each loaded effect holds (its file, at most 4 MiB and 1,024 nodes, decoded, and what it
// names: its textures decode to 192 MiB at most, and all effects' to 768 MiB together, with
// 64 MiB more for the files and decoders of the loads under way), and by the runs not yet gone:
// a run stopped or replaced goes within two updates, its storage freed. Loaded effects stay until
// released: whoever loads effects again and again must release the ones it no longer shows.
//
// Large textures are read and decoded by the loader threads, each once the loaders' memory has
// room for it: an effect waiting for them is played, exists and may be moved, but does not
// start, age or draw until they are all in, so that its first drawn frame is whole.
struct EffectManager {
  explicit EffectManager(int32_t capacity) : storage(capacity) {}

  // First, so that it goes last: the effects' files are gone by then, their jobs stopped.
  EffectLoadPool loadPool;
  struct LoadedEffect {
    // Shared with its runs; the manager fills in its textures once they are in.
    std::shared_ptr<EffectContent> content;
    // The current run; it stays here after it has ended, so that a draw before the next update
    // still finds it.
    PlayingEffect* playing = nullptr;
    bool recording = false;
    std::vector<EffectDrawnInstance> lastDraw;
  };
  // What the draws since the last update have spent of the frame's work, of its floor (the work
  // no clock cuts) and of its time; what they keep of each for the effects with something to draw
  // not drawn yet (an effect that plays and is not drawn leaves what is kept for it unspent); and
  // among how many effects they share them.
  struct DrawFrame {
    int64_t workSpent = 0, workKept = 0;
    int64_t floorSpent = 0, floorKept = 0;
    int64_t timeAllowed = 0, timeSpent = 0, timeWorked = 0, timeKept = 0;
    // Carried from draw to draw (EffectDrawBudget).
    int64_t unrun = 0, sinceReading = 0;
    int sharing = 0;
  };
  EffectStorage storage;
  EffectUpdateBudget updateBudget;
  EffectCutNotices notices;
  EffectHostRandom hostRandom;
  EffectNameResolver resolver;
  // The files loaded effects name, each shared by every effect naming it.
  EffectResourceCache resourceCache;
  std::map<int, LoadedEffect> effects;
  // Every run not yet gone: playing, stopped, or dying while its storage is freed.
  std::vector<std::unique_ptr<PlayingEffect>> runs;
  int width = 0, height = 0;
  bool rendering = false;
  EffectClocks clocks;
  DrawFrame frame;
  // What each draw of the frame is drawn with; kept, so a draw allocates nothing.
  EffectDrawList list;
};

namespace {

// The editor's largest effects are tens of kilobytes, and a tree at the reader's bound of 1,024
// nodes of the usual kinds well under a megabyte; 4 MiB leaves room for long curves and still
// reads and decodes in a few tens of milliseconds. A larger file is no effect, and reading it
// would hold the frame.
constexpr int64_t kMaxEffectFileBytes = int64_t{4} << 20;

// The frame's filling, its floor and its time are cut first where they are overspent. Each effect
// with something to draw has some of each kept until its draw: its fair share until it has drawn
// whole, then twice what it spent in the frame before (at least kEffectKeptWork of work, a
// thousand small sprites, and kEffectKeptFloor of floor, as an effect may grow fast), all of them
// less in proportion when together they ask for more than there is. An effect drawn before others
// may take what is not kept for them; one that asks for more than the others leave it is cut,
// whatever its place in the draw order. The sample's effects need at most 2.7 ms each, all of them
// at once some 12 ms, and grow far slower than that.
constexpr int64_t kEffectKeptWork = 1'000'000;
constexpr int64_t kEffectKeptFloor = kEffectDrawFloor / 64;

// Handles are numbered in turn across every runtime and never reused, so a handle kept from a
// released effect, or from a runtime that was shut down and started again, stays unknown.
int g_nextHandle = 0;

EffectManager::LoadedEffect* Find(EffectManager* manager, int handle) {
  if (!manager) return nullptr;
  auto it = manager->effects.find(handle);
  return it == manager->effects.end() ? nullptr : &it->second;
}

// The run a handle's calls act on while it plays.
PlayingEffect* Playing(EffectManager::LoadedEffect* effect) {
  if (!effect || !effect->playing || effect->playing->stopRequested) return nullptr;
  return effect->playing;
}

void RequestStop(PlayingEffect* run) {
  if (run) run->stopRequested = true;
}

int AddEffect(EffectManager* manager, std::unique_ptr<EffectContent> content) {
  if (g_nextHandle == INT_MAX) {
    KitLog(kKitLogError, "effects: no handle is left for %s", content->path.c_str());
    return -1;
  }
  for (const std::string& line : content->prepared.notPlayed)
    KitLog(kKitLogWarning, "effects: %s: %s", content->path.c_str(), line.c_str());
  const int handle = g_nextHandle++;
  manager->effects[handle].content = std::move(content);
  return handle;
}

// The level of detail the effect's distance from the viewer gives (levels with a distance of 0
// are off).
int32_t LodLevel(const EffectManager& manager, const PlayingEffect& run) {
  const PreparedEffect& prepared = run.content->prepared;
  const EffectVec3 viewer = {manager.width / 2.0f, -manager.height / 2.0f, -200.0f};
  const float distance = EffectLength(run.location - viewer);
  int32_t level = 0;
  for (int k = 0; k < 3; ++k) {
    const float limit = prepared.data.lodDistance[k] * prepared.magnification;
    if (limit > 0 && distance >= limit) level = k + 1;
  }
  return level;
}

// Effects whose textures have come in since the last update may start in this one.
void TakeLoadsIn(EffectManager* manager) {
  for (auto& [handle, effect] : manager->effects) {
    EffectContent& content = *effect.content;
    if (!content.filesIn) content.filesIn = TakeEffectFilesIn(content.path, &content.resources);
  }
}

void Housekeep(EffectManager* manager) {
  for (auto& run : manager->runs) {
    if (run->started || run->stopRequested || !run->content->filesIn) continue;
    // An effect a file refused once it was in never plays.
    if (run->content->resources.refused)
      run->stopRequested = true;
    else
      StartPlayingEffect(*run);
  }
  for (auto& run : manager->runs)
    if (run->started && !run->stopRequested && PlayingEffectIsOver(*run)) run->stopRequested = true;
  for (auto& run : manager->runs) {
    if (run->stopRequested && !run->removed) {
      KillPlayingEffect(*run);
      run->removed = true;
    }
    run->drawable = !run->removed;
    if (run->drawable) run->lodLevel = LodLevel(*manager, *run);
  }
}

void AdvanceDepth(EffectManager* manager, int32_t depth) {
  EffectStorage& storage = manager->storage;
  for (size_t c = 0; c < storage.ChunkCount(depth); ++c) {
    EffectStorageChunk& chunk = storage.ChunkAt(depth, c);
    for (int s = 0; s < 16; ++s) {
      if (!(chunk.used & (1u << s))) continue;
      EffectInstance& inst = chunk.slots[static_cast<size_t>(s)];
      switch (inst.state) {
        case EffectInstanceState::kActive:
        case EffectInstanceState::kRemoving:
          // Once the update's time is spent the rest sit it out.
          if (StepEffectUpdate(*inst.effect))
            UpdateEffectInstance(inst, inst.effect->dt);
          else
            HoldEffectInstance(inst);
          break;
        case EffectInstanceState::kRemoved:
          inst.state = EffectInstanceState::kDisposing;
          break;
        case EffectInstanceState::kDisposing:
          --inst.effect->storedCount;
          storage.Free(&inst);
          break;
      }
    }
  }
  // Children made here live one depth down, and are updated in this same update.
  for (size_t c = 0; c < storage.ChunkCount(depth); ++c) {
    EffectStorageChunk& chunk = storage.ChunkAt(depth, c);
    for (int s = 0; s < 16; ++s) {
      if (!(chunk.used & (1u << s))) continue;
      EffectInstance& inst = chunk.slots[static_cast<size_t>(s)];
      if (inst.state != EffectInstanceState::kDisposing) SpawnEffectChildren(inst);
    }
  }
}

void Advance(EffectManager* manager) {
  manager->storage.BeginUpdate();
  for (auto& run : manager->runs) StartPlayingEffectUpdate(*run);
  for (int32_t depth = 0; depth < manager->storage.Depths(); ++depth) AdvanceDepth(manager, depth);
  for (auto& run : manager->runs) FinishPlayingEffectUpdate(*run);
  manager->storage.RemoveEmptyChunks();
}

// Runs that are over and hold no storage go; a handle whose run went forgets it.
void DropFinishedRuns(EffectManager* manager) {
  std::vector<std::unique_ptr<PlayingEffect>>& runs = manager->runs;
  for (size_t i = 0; i < runs.size();) {
    PlayingEffect* run = runs[i].get();
    if (!run->removed || run->storedCount > 0) {
      ++i;
      continue;
    }
    for (auto& [handle, effect] : manager->effects)
      if (effect.playing == run) effect.playing = nullptr;
    ReturnPlayingEffectGroups(*run);
    runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Whether a run takes a share of the frame's draws: it is drawable and holds more than its root
// (which draws nothing).
bool TakesAShare(const PlayingEffect* run) {
  return run && run->drawable && run->instanceCount > 1;
}

// What an effect asks the frame to keep of a total for its draws: its fair share `share` until it
// has drawn whole, then twice what it `spent` of it in the frame before, within [least, most].
int64_t Demand(const PlayingEffect& run, int64_t spent, int64_t share, int64_t least,
               int64_t most) {
  const PlayingEffect::FrameDraw& before = run.drawBefore;
  if (!before.drawn || before.cut) return share;
  return std::clamp(2 * spent, least, most);
}

// A demand of `asked` out of `demands` in all, of a total of `total`.
int64_t Kept(int64_t asked, int64_t demands, int64_t total) {
  // Both far below 2^40 (work and time in nanoseconds), so the product stays within range.
  return demands > total ? asked * total / demands : asked;
}

// A new frame of draws, which may take `timeAllowed` on the clock: what each run's draws did in
// the frame before is kept, and the frame's work, floor and time are shared among the effects
// whose handle holds a run with something to draw.
void StartDrawFrame(EffectManager* manager, int64_t timeAllowed) {
  EffectManager::DrawFrame& frame = manager->frame;
  frame = {};
  frame.timeAllowed = timeAllowed;
  // The first work past the floors reads the clock.
  frame.sinceReading = kEffectWorkPerReading;
  for (auto& run : manager->runs) {
    run->drawBefore = run->drawNow;
    run->drawNow = {};
    run->drawKept = {};
  }
  for (const auto& [handle, effect] : manager->effects)
    frame.sharing += TakesAShare(effect.playing);
  const int64_t sharing = std::max(frame.sharing, 1);
  PlayingEffect::FrameKept asked;
  for (const auto& [handle, effect] : manager->effects) {
    if (!TakesAShare(effect.playing)) continue;
    PlayingEffect& run = *effect.playing;
    const PlayingEffect::FrameDraw& before = run.drawBefore;
    run.drawKept = {
        Demand(run, before.work, kEffectFrameWork / sharing, kEffectKeptWork, kEffectFrameWork),
        Demand(run, before.work, kEffectDrawFloor / sharing, kEffectKeptFloor,
               kEffectDrawFloor / 2),
        Demand(run, before.time, timeAllowed / sharing, 0, timeAllowed)};
    asked.work += run.drawKept.work;
    asked.floor += run.drawKept.floor;
    asked.time += run.drawKept.time;
  }
  for (const auto& [handle, effect] : manager->effects) {
    if (!TakesAShare(effect.playing)) continue;
    PlayingEffect::FrameKept& kept = effect.playing->drawKept;
    kept = {Kept(kept.work, asked.work, kEffectFrameWork),
            Kept(kept.floor, asked.floor, kEffectDrawFloor),
            Kept(kept.time, asked.time, timeAllowed)};
    frame.workKept += kept.work;
    frame.floorKept += kept.floor;
    frame.timeKept += kept.time;
  }
}

}  // namespace

EffectManager* CreateEffectManager(int maxSprites) {
  KitLogCall(KitCall::CreateEffectManager, {static_cast<double>(maxSprites)});
  if (maxSprites <= 0) {
    KitLog(kKitLogError, "effects: room for %d sprites is no room", maxSprites);
    return nullptr;
  }
  return new (std::nothrow) EffectManager(maxSprites);
}

void DestroyEffectManager(EffectManager* manager) {
  KitLogCall(KitCall::DestroyEffectManager, {});
  delete manager;
}

int SetEffectProjection2D(EffectManager* manager, int width, int height) {
  KitLogCall(KitCall::SetEffectProjection2D,
             {static_cast<double>(width), static_cast<double>(height)});
  if (!manager || width <= 0 || height <= 0) return -1;
  manager->width = width;
  manager->height = height;
  return 0;
}

void SetEffectNameResolver(EffectManager* manager, EffectNameResolver resolver) {
  if (manager) manager->resolver = std::move(resolver);
}

int LoadEffectData(EffectManager* manager, const EffectData& data, const std::string& name,
                   float magnification) {
  return LoadEffectData(manager, EffectData(data), name, magnification);
}

int LoadEffectData(EffectManager* manager, EffectData&& data, const std::string& name,
                   float magnification) {
  if (!manager) return -1;
  auto content = std::make_unique<EffectContent>();
  content->path = name;
  std::string why;
  if (!PrepareEffect(data, magnification, &content->prepared, &why)) {
    KitLog(kKitLogError, "effects: %s: %s", name.c_str(), why.c_str());
    return -1;
  }
  // A decoded node is some 6 KB: the file's copy is taken over, not made again.
  content->file = std::move(data);
  if (!LoadEffectResources(name, content->file, manager->resolver, &manager->resourceCache,
                           &manager->loadPool, &content->resources)) {
    return -1;
  }
  content->filesIn = TakeEffectFilesIn(name, &content->resources);
  if (content->filesIn && content->resources.refused) return -1;
  PrepareEffectCurves(*content);
  return AddEffect(manager, std::move(content));
}

int LoadEffect(EffectManager* manager, const std::u16string& path, float magnification,
               const std::string& name) {
  KitLogCall(KitCall::LoadEffect, {static_cast<double>(magnification)});
  if (!manager) return -1;
  std::string utf8;
  if (!Utf16ToUtf8(path, utf8) || utf8.empty()) {
    KitLog(kKitLogError, "effects: the path of an effect is empty or not valid UTF-16");
    return -1;
  }
  // The file is opened once; its size is known before a byte is read, so a huge file costs
  // nothing.
  ByteBuffer bytes;
  int64_t size = 0;
  const KitFileRead read = KitReadWholeFileWithin(utf8.c_str(), bytes, kMaxEffectFileBytes, &size);
  if (read == KitFileRead::kTooLarge) {
    KitLog(kKitLogError, "effects: %s: %lld bytes is more than an effect may have (%lld)",
           utf8.c_str(), static_cast<long long>(size), static_cast<long long>(kMaxEffectFileBytes));
    return -1;
  }
  if (read == KitFileRead::kStopped) return -1;  // the game is ending
  if (read != KitFileRead::kRead || bytes.empty()) {
    KitLog(kKitLogError, "effects: %s cannot be read or is empty", utf8.c_str());
    return -1;
  }
  EffectData data;
  std::string why;
  if (!ReadEffectFile(bytes.data(), bytes.size(), &data, &why)) {
    KitLog(kKitLogError, "effects: %s: %s", utf8.c_str(), why.c_str());
    return -1;
  }
  return LoadEffectData(manager, std::move(data), name.empty() ? utf8 : name, magnification);
}

int ReleaseEffect(EffectManager* manager, int handle) {
  KitLogCall(KitCall::ReleaseEffect, {static_cast<double>(handle)});
  EffectManager::LoadedEffect* effect = Find(manager, handle);
  if (!effect) return -1;
  RequestStop(effect->playing);
  // Textures still in flight are dropped now: no run of it will start.
  if (!effect->content->filesIn) effect->content->resources = EffectResources();
  manager->effects.erase(handle);
  return 0;
}

int PlayEffect(EffectManager* manager, int handle, float x, float y, float z) {
  KitLogCall(KitCall::PlayEffect, {static_cast<double>(handle), x, y, z});
  EffectManager::LoadedEffect* effect = Find(manager, handle);
  if (!effect) return -1;
  RequestStop(effect->playing);
  const int32_t fileSeed = effect->content->prepared.data.defaultSeed;
  const int32_t seed = fileSeed >= 0 ? fileSeed : manager->hostRandom.Next();
  auto run = std::make_unique<PlayingEffect>();
  run->location = {x, y, z};
  InitPlayingEffect(*run, effect->content, &manager->storage, &manager->updateBudget,
                    &manager->notices, seed);
  effect->playing = run.get();
  manager->runs.push_back(std::move(run));
  return 0;
}

int StopEffect(EffectManager* manager, int handle) {
  KitLogCall(KitCall::StopEffect, {static_cast<double>(handle)});
  EffectManager::LoadedEffect* effect = Find(manager, handle);
  if (!effect) return -1;
  RequestStop(effect->playing);
  return 0;
}

bool EffectExists(EffectManager* manager, int handle) {
  return Playing(Find(manager, handle)) != nullptr;
}

int SetEffectLocation(EffectManager* manager, int handle, float x, float y, float z) {
  KitLogCall(KitCall::SetEffectLocation, {static_cast<double>(handle), x, y, z});
  EffectManager::LoadedEffect* effect = Find(manager, handle);
  if (!effect) return -1;
  if (PlayingEffect* run = Playing(effect)) {
    run->location = {x, y, z};
    SetPlayingEffectMatrix(*run);
  }
  return 0;
}

int SetEffectRotation(EffectManager* manager, int handle, float x, float y, float z) {
  EffectManager::LoadedEffect* effect = Find(manager, handle);
  if (!effect) return -1;
  if (PlayingEffect* run = Playing(effect)) {
    run->rotation = {x, y, z};
    SetPlayingEffectMatrix(*run);
  }
  return 0;
}

int SetEffectScale(EffectManager* manager, int handle, float x, float y, float z) {
  KitLogCall(KitCall::SetEffectScale, {static_cast<double>(handle), x, y, z});
  EffectManager::LoadedEffect* effect = Find(manager, handle);
  if (!effect) return -1;
  if (PlayingEffect* run = Playing(effect)) {
    run->scale = {x, y, z};
    SetPlayingEffectMatrix(*run);
  }
  return 0;
}

int SetEffectColor(EffectManager* manager, int handle, int r, int g, int b, int a) {
  KitLogCall(KitCall::SetEffectColor,
             {static_cast<double>(handle), static_cast<double>(r), static_cast<double>(g),
              static_cast<double>(b), static_cast<double>(a)});
  EffectManager::LoadedEffect* effect = Find(manager, handle);
  if (!effect) return -1;
  if (PlayingEffect* run = Playing(effect)) {
    auto byte = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    run->hasAllColor = true;
    run->allColor = {byte(r), byte(g), byte(b), byte(a)};
  }
  return 0;
}

int SetEffectSpeed(EffectManager* manager, int handle, float speed) {
  KitLogCall(KitCall::SetEffectSpeed, {static_cast<double>(handle), speed});
  EffectManager::LoadedEffect* effect = Find(manager, handle);
  if (!effect) return -1;
  if (PlayingEffect* run = Playing(effect))
    run->speed = speed > 0 && std::isfinite(speed) ? speed : 0.0f;
  return 0;
}

int UpdateEffectManager(EffectManager* manager, float step) {
  KitLogCall(KitCall::UpdateEffectManager, {step});
  if (!manager) return -1;
  const FrameShares shares = KitFrameGovernor().Shares();
  int32_t playing = 0;
  // An effect waiting for its files takes no part of the update.
  for (const auto& run : manager->runs)
    playing += !run->removed && !run->stopRequested && run->content->filesIn;
  manager->updateBudget.Start(&manager->clocks, shares.effectUpdate, playing);
  const float frames = step > 0 && std::isfinite(step) ? step : 0.0f;
  TakeLoadsIn(manager);
  // A run waiting for its files does not age.
  for (auto& run : manager->runs)
    if (!run->removed && run->content->filesIn) run->pending += frames * run->speed;
  Housekeep(manager);
  Advance(manager);
  DropFinishedRuns(manager);
  StartDrawFrame(manager, shares.effectDraws);
  return 0;
}

void DropEffectsNeverStarted(EffectManager* manager) {
  if (!manager) return;
  for (auto& run : manager->runs) {
    if (!run->started && run->stopRequested && !run->removed) {
      KillPlayingEffect(*run);
      run->removed = true;
    }
  }
  DropFinishedRuns(manager);
}

int BeginEffectRender(EffectManager* manager) {
  KitLogCall(KitCall::BeginEffectRender, {});
  if (!manager || manager->rendering) return -1;
  manager->rendering = true;
  return 0;
}

int DrawEffect(EffectManager* manager, int handle) {
  KitLogCall(KitCall::DrawEffect, {static_cast<double>(handle)});
  EffectManager::LoadedEffect* effect = Find(manager, handle);
  if (!effect || !manager->rendering) return -1;
  PlayingEffect* run = effect->playing;
  if (!run || !run->drawable) return 0;
  EffectManager::DrawFrame& frame = manager->frame;
  const int64_t start = manager->clocks.passing(), worked = manager->clocks.working();
  // Its first draw of the frame takes back what was kept for it.
  if (!run->drawNow.drawn) {
    frame.workKept -= std::exchange(run->drawKept.work, 0);
    frame.floorKept -= std::exchange(run->drawKept.floor, 0);
    frame.timeKept -= std::exchange(run->drawKept.time, 0);
  }
  run->drawNow.drawn = true;
  EffectDrawBudget budget;
  const int64_t left = kEffectFrameWork - frame.workSpent;
  budget.left = std::clamp<int64_t>(left - frame.workKept, 0, std::max<int64_t>(left, 0));
  budget.floor =
      std::max<int64_t>(0, std::min(kEffectDrawFloor / 2 - run->drawNow.work,
                                    kEffectDrawFloor - frame.floorSpent - frame.floorKept));
  const int64_t time = std::max<int64_t>(0, frame.timeAllowed - frame.timeSpent - frame.timeKept);
  // The work that counts is the frame's draws' all together.
  budget.time = {manager->clocks, true, start + time, worked - frame.timeWorked,
                 frame.timeAllowed / 4};
  budget.unrun = frame.unrun;
  // With no time left the clock is read at the draw's first work past its floor.
  budget.sinceReading = time > 0 ? frame.sinceReading : kEffectWorkPerReading;
  run->drawTurn.Next();
  budget.turn = &run->drawTurn;
  const int64_t given = budget.left, floorGiven = budget.floor;
  BuildEffectDrawList(*run, &manager->list);
  if (effect->recording) effect->lastDraw.clear();
  DrawEffectList(run->content->file, run->content->resources, manager->list,
                 effect->recording ? &effect->lastDraw : nullptr, &budget);
  frame.workSpent += given - budget.left;
  frame.floorSpent += floorGiven - budget.floor;
  run->drawNow.work += given - budget.left;
  run->drawNow.cut = run->drawNow.cut || budget.cut;
  frame.unrun = budget.unrun;
  frame.sinceReading = budget.sinceReading;
  const int64_t took = std::max<int64_t>(0, manager->clocks.passing() - start);
  frame.timeSpent += took;
  run->drawNow.time += took;
  frame.timeWorked += std::max<int64_t>(0, manager->clocks.working() - worked);
  return 0;
}

int EndEffectRender(EffectManager* manager) {
  KitLogCall(KitCall::EndEffectRender, {});
  if (!manager || !manager->rendering) return -1;
  manager->rendering = false;
  return 0;
}

const EffectData* GetLoadedEffectData(EffectManager* manager, int handle) {
  EffectManager::LoadedEffect* effect = Find(manager, handle);
  return effect ? &effect->content->file : nullptr;
}

bool SetEffectRandomSeed(EffectManager* manager, int handle, int32_t seed) {
  PlayingEffect* run = Playing(Find(manager, handle));
  if (!run || run->started) return false;
  run->random.Seed(seed);
  return true;
}

int EffectLiveInstanceCount(EffectManager* manager, int handle) {
  EffectManager::LoadedEffect* effect = Find(manager, handle);
  if (!effect || !effect->playing || effect->playing->removed) return 0;
  return effect->playing->instanceCount;
}

int EffectPoolUsed(EffectManager* manager) {
  return manager ? manager->storage.Used() : 0;
}

size_t EffectRunCount(EffectManager* manager) {
  return manager ? manager->runs.size() : 0;
}

size_t EffectRuntimeBytes(EffectManager* manager) {
  return manager ? sizeof(EffectManager) + manager->storage.BytesMade() : 0;
}

bool BuildEffectDrawListFor(EffectManager* manager, int handle, EffectDrawList* list) {
  EffectManager::LoadedEffect* effect = Find(manager, handle);
  if (!effect) return false;
  list->groups.clear();
  if (effect->playing && effect->playing->drawable) BuildEffectDrawList(*effect->playing, list);
  return true;
}

void RecordEffectDraws(EffectManager* manager, int handle, bool record) {
  EffectManager::LoadedEffect* effect = Find(manager, handle);
  if (!effect) return;
  effect->recording = record;
  effect->lastDraw.clear();
}

std::vector<EffectDrawnInstance> LastEffectDraw(EffectManager* manager, int handle) {
  EffectManager::LoadedEffect* effect = Find(manager, handle);
  return effect ? effect->lastDraw : std::vector<EffectDrawnInstance>{};
}

int64_t EffectDrawWorkSpent(EffectManager* manager) {
  return manager ? manager->frame.workSpent : 0;
}

EffectUpdateWork LastEffectUpdateWork(EffectManager* manager) {
  if (!manager) return {};
  const EffectUpdateBudget& budget = manager->updateBudget;
  return {budget.SpawnSteps(), budget.EquationWork(), budget.InstanceWork()};
}

void SetEffectClock(EffectManager* manager, EffectClock passing, EffectClock working) {
  if (!manager) return;
  manager->clocks = passing ? EffectClocks{passing, working ? working : passing} : EffectClocks{};
}

void WaitForEffectLoads(EffectManager* manager) {
  if (manager) manager->loadPool.WaitUntilIdle();
}

void HoldEffectLoads(EffectManager* manager, bool held) {
  if (manager) manager->loadPool.Hold(held);
}

size_t EffectLoadsFreed(EffectManager* manager) {
  return manager ? manager->loadPool.Freed() : 0;
}

int64_t EffectLoadsCharged(EffectManager* manager) {
  return manager ? manager->loadPool.Charged() : 0;
}

void SetEffectLoadsMost(EffectManager* manager, int64_t decodedMost, int64_t heldMost) {
  if (manager) manager->loadPool.SetMost(decodedMost, heldMost);
}

void RefuseEffectMemory(EffectManager* manager, bool refuse) {
  if (manager) manager->storage.RefuseMemory(refuse);
}
