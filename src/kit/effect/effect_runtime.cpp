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
#include "kit/effect/effect_resource_cache.h"
#include "kit/effect/effect_resources.h"
#include "kit/effect/load/effect_load_pool.h"
#include "kit/effect/play/effect_cut_notices.h"
#include "kit/effect/play/effect_player.h"
#include "kit/effect/play/effect_spawn.h"
#include "kit/effect/play/effect_storage.h"
#include "kit/effect/play/effect_update_budget.h"
#include "kit/effect/read/effect_reader.h"
#include "kit/effect/render/effect_render.h"
#include "kit/effect/values/effect_math.h"
#include "kit/file.h"
#include "kit/system.h"
#include "kit/system/call_log.h"

// A frame of effects is bounded twice. Fixed prices come first: what an update may spawn and
// compute (EffectUpdateBudget) and what the draws may fill (kEffectFrameWork), estimates that keep
// ordinary drawing the same on every machine and in tests. The clock is the backstop, for a
// machine slower than the prices say (pinned to one core beside a busy process the same work takes
// two to three times as long): the update and the draws stop once their share of the frame's time
// is spent (effect_clock.h), whatever the prices allowed, and what was left waits for the next
// frame.
//
// The memory the runtime holds is bounded by the pool (room for `maxSprites` instances and a
// reserve of an eighth more, in chunks, 16 child groups an instance at most, all kept for reuse:
// some 11 MB for the engine's 8,000), by
// what each loaded effect holds (its file, at most 4 MiB and 1,024 nodes, decoded, and what it
// names: its textures decode to 192 MiB at most, and all effects' to 768 MiB together), and by
// the runs not yet gone: a run stopped or replaced goes within two updates, its
// storage freed. Loaded effects stay until released: whoever loads effects again and again must
// release the ones it no longer shows.
//
// Large textures are read and decoded by the loader threads: an effect waiting for them is
// played, exists and may be moved, but does not start, age or draw until they are all in, so
// that its first drawn frame is whole.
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
  // What the draws since the last update have spent of the frame's work and time, among how many
  // effects with something to draw they share them, and the work kept for those not drawn yet (an
  // effect that plays and is not drawn leaves what is kept for it unspent).
  struct DrawFrame {
    int64_t workSpent = 0, workKept = 0;
    int64_t timeAllowed = 0, timeSpent = 0, timeWorked = 0;
    // Carried from draw to draw (EffectDrawBudget).
    int64_t unrun = 0;
    size_t sinceCheck = 0;
    int drawn = 0, sharing = 0;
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
  // Time spent loading effects since the last update, and whether a load is being timed.
  int64_t loadTime = 0;
  bool loading = false;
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

// The shares of a frame's time effects may take on the clock: 60 ms in all, so that with the
// rest of the engine's frame (a few milliseconds, twice as many beside a busy process) a frame
// stays under 100 ms, and under 200 ms on a machine that runs the prices' work three times slower.
// The prices keep an ordinary update within a few milliseconds and the draws within 40 ms of
// estimated filling on the machine measured, so there the clock never cuts. Loading an effect on
// the frame's thread takes from these shares too, the update's first.
constexpr int64_t kEffectUpdateTime = 20'000'000;
constexpr int64_t kEffectDrawTime = 40'000'000;

// The frame's filling is cut first where it is overspent. Each effect with something to draw has
// a fair share of it kept until its draw; an effect that drew whole in the frame before has kept
// only twice what it spent then (at least kEffectKeptWork, a thousand small sprites, as an effect
// may grow fast), so an effect drawn before it may take the rest. One that asks for more than the
// others leave it is cut, whatever its place in the draw order; the sample's effects need at most
// 2.7 ms each and grow far slower than that.
constexpr int64_t kEffectKeptWork = 1'000'000;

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
  for (auto& run : manager->runs)
    if (!run->started && !run->stopRequested && run->content->filesIn) StartPlayingEffect(*run);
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
  if (manager->updateBudget.OutOfTime(true)) return;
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
  for (auto& run : manager->runs) {
    run->dt = run->removed ? 0.0f : run->pending;
    run->pending = 0;
    std::fill(run->spawnAttempts.begin(), run->spawnAttempts.end(), 0);
    run->spawnSteps = 0;
    run->equationWork = run->instanceWork = 0;
  }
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

// What the frame keeps for a run's draw until it is drawn, `share` being a fair share.
int64_t KeptFor(const PlayingEffect& run, int64_t share) {
  const PlayingEffect::FrameDraw& before = run.drawBefore;
  if (!before.drawn || before.cut) return share;
  return std::min(share, std::max(2 * before.work, kEffectKeptWork));
}

// A new frame of draws: what each run's draws did in the frame before is kept, and the frame's
// work is shared among the effects whose handle holds a run with something to draw.
void StartDrawFrame(EffectManager* manager, int64_t timeAllowed) {
  EffectManager::DrawFrame& frame = manager->frame;
  frame = {};
  frame.timeAllowed = timeAllowed;
  for (auto& run : manager->runs) {
    run->drawBefore = run->drawNow;
    run->drawNow = {};
  }
  for (const auto& [handle, effect] : manager->effects)
    frame.sharing += TakesAShare(effect.playing);
  const int64_t share = kEffectFrameWork / std::max(frame.sharing, 1);
  for (const auto& [handle, effect] : manager->effects)
    if (TakesAShare(effect.playing)) frame.workKept += KeptFor(*effect.playing, share);
}

// Times what loading takes on the frame's thread, for the next update to take from the frame's
// effect time (a load inside a load is timed once).
class LoadTimer {
 public:
  explicit LoadTimer(EffectManager* manager)
      : manager_(manager && !manager->loading ? manager : nullptr) {
    if (!manager_) return;
    manager_->loading = true;
    start_ = manager_->clocks.passing();
  }
  ~LoadTimer() {
    if (!manager_) return;
    manager_->loadTime += std::max<int64_t>(0, manager_->clocks.passing() - start_);
    manager_->loading = false;
  }
  LoadTimer(const LoadTimer&) = delete;
  LoadTimer& operator=(const LoadTimer&) = delete;

 private:
  EffectManager* manager_;
  int64_t start_ = 0;
};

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
  LoadTimer timer(manager);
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
  PrepareEffectCurves(*content);
  return AddEffect(manager, std::move(content));
}

int LoadEffect(EffectManager* manager, const std::u16string& path, float magnification,
               const std::string& name) {
  KitLogCall(KitCall::LoadEffect, {static_cast<double>(magnification)});
  if (!manager) return -1;
  LoadTimer timer(manager);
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
  // Loading since the last update took the update's share of time first, then the draws'.
  const int64_t loaded = std::exchange(manager->loadTime, 0);
  manager->updateBudget.Start(&manager->clocks, std::max<int64_t>(0, kEffectUpdateTime - loaded));
  const int64_t drawTime =
      std::max<int64_t>(0, kEffectDrawTime - std::max<int64_t>(0, loaded - kEffectUpdateTime));
  const float frames = step > 0 && std::isfinite(step) ? step : 0.0f;
  TakeLoadsIn(manager);
  // A run waiting for its files does not age.
  for (auto& run : manager->runs)
    if (!run->removed && run->content->filesIn) run->pending += frames * run->speed;
  Housekeep(manager);
  Advance(manager);
  DropFinishedRuns(manager);
  StartDrawFrame(manager, drawTime);
  return 0;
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
  const bool first = TakesAShare(run) && !run->drawNow.drawn;
  if (first) frame.workKept -= KeptFor(*run, kEffectFrameWork / std::max(frame.sharing, 1));
  run->drawNow.drawn = true;
  EffectDrawBudget budget;
  const int64_t left = kEffectFrameWork - frame.workSpent;
  budget.left = std::clamp<int64_t>(left - frame.workKept, 0, std::max<int64_t>(left, 0));
  const int64_t time =
      EffectDrawShare(frame.timeAllowed, frame.timeSpent, frame.drawn, frame.sharing);
  // The work that counts is the frame's draws' all together.
  budget.time = {manager->clocks, true, start + time, worked - frame.timeWorked,
                 frame.timeAllowed / 4};
  budget.unrun = frame.unrun;
  // With no time left the clock is read at the draw's first triangle.
  budget.sinceCheck = time > 0 ? frame.sinceCheck : kEffectTrianglesPerCheck;
  const int64_t given = budget.left;
  BuildEffectDrawList(*run, &manager->list);
  if (effect->recording) effect->lastDraw.clear();
  DrawEffectList(run->content->file, run->content->resources, manager->list,
                 effect->recording ? &effect->lastDraw : nullptr, &budget);
  frame.workSpent += given - budget.left;
  run->drawNow.work += given - budget.left;
  run->drawNow.cut = run->drawNow.cut || budget.cut;
  frame.unrun = budget.unrun;
  frame.sinceCheck = budget.sinceCheck;
  frame.drawn += first;
  frame.timeSpent += std::max<int64_t>(0, manager->clocks.passing() - start);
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

void RefuseEffectMemory(EffectManager* manager, bool refuse) {
  if (manager) manager->storage.RefuseMemory(refuse);
}
