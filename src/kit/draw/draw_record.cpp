// Draw records: which draws wait on which screen, when they run, and when they need not.
#include "kit/draw/draw_record.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kit/draw/mask_screen.h"
#include "kit/draw/texture_levels.h"

// The draws recorded on one store since a draw that covered it whole.
struct DrawRecord {
  // The pixels follow from `commands` (false: they were written some other way since).
  bool active = false;
  std::vector<uint8_t> commands;
  // Bytes of `commands` whose draws are in the pixels.
  size_t done = 0;
  // While `done` is 0: the record whose picture the pixels hold, when `shownValid`.
  std::vector<uint8_t> shown;
  bool shownValid = false;
  // The stores read by the draws not run yet.
  std::vector<const PixelStore*> reads;
  // The store is on the list of those with draws not run yet.
  bool pending = false;
  // The pixels as they were after the draws `checkpointKey` (a record's first bytes), kept where
  // the last two records parted: a frame that changes only what is drawn late starts from here.
  std::vector<uint8_t> checkpointKey;
  PixelBuffer checkpointPixels;
  // While `changedKnown`: the pixels equal the checkpoint's outside `changed` (in store
  // coordinates), so going back to the checkpoint copies that rectangle only.
  KitRect changed{0, 0, 0, 0};
  bool changedKnown = false;
  // The last run's change, when known: the picture named `damageTo` differs from the one named
  // `damageFrom` only inside `damage` (store coordinates). A record that reads this store and
  // differs from its shown one only in this version may redraw just what that rectangle feeds.
  uint64_t damageFrom = 0, damageTo = 0;
  KitRect damage{0, 0, 0, 0};
  // While a run goes and `writtenKnown`: the rectangle its draws may have written.
  KitRect written{0, 0, 0, 0};
  bool writtenKnown = false;
};

namespace {

struct CommandHeader {
  DrawReplay replay;
  DrawBounds bounds;
  DrawSourceDamage sourceDamage;
  uint64_t key;
  uint32_t argsSize;  // rounded up to 8
  uint32_t sourceCount;
  int32_t state[12];
  MaskSettings mask;
};
static_assert(sizeof(CommandHeader) == 112, "no padding: equal draws give equal bytes");

struct SourceKey {
  uint64_t version;
  int32_t handle, x, y, width, height, flags;
};
static_assert(sizeof(SourceKey) == 32, "no padding: equal draws give equal bytes");

constexpr size_t kAlign = 8;

// A screen drawn onto again and again without ever being covered whole would keep every draw;
// past this many bytes its pixels are brought up to date and its draws run as they come, until a
// draw covers it again.
constexpr size_t kMaxRecordBytes = size_t{8} << 20;

size_t Rounded(size_t size) {
  return (size + kAlign - 1) & ~(kAlign - 1);
}

uint64_t g_lastVersion = 0;
int g_replaying = 0;
int g_runs = 0;
int g_partialRuns = 0;

// Stores with draws not run yet. Never freed, so stores going at exit find it still there.
std::vector<PixelStore*>& Pending() {
  static auto* pending = new std::vector<PixelStore*>();
  return *pending;
}

void Unpend(PixelStore* store) {
  if (!store->record || !store->record->pending) return;
  store->record->pending = false;
  auto& pending = Pending();
  pending.erase(std::remove(pending.begin(), pending.end(), store), pending.end());
}

void StateToKey(const DrawState& s, int32_t* key) {
  const int32_t values[12] = {s.target,    s.blendMode,  s.blendParam, s.brightR,
                              s.brightG,   s.brightB,    s.drawMode,   s.area.left,
                              s.area.top,  s.area.right, s.area.bottom, s.premulLoad ? 1 : 0};
  std::copy_n(values, 12, key);
}

void StateFromKey(const int32_t* key, DrawState& s) {
  s.target = key[0];
  s.blendMode = key[1];
  s.blendParam = key[2];
  s.brightR = key[3];
  s.brightG = key[4];
  s.brightB = key[5];
  s.drawMode = key[6];
  s.area = {key[7], key[8], key[9], key[10]};
  s.premulLoad = key[11] != 0;
}

size_t CommandSize(const uint8_t* at) {
  CommandHeader header;
  std::memcpy(&header, at, sizeof header);
  return sizeof header + header.sourceCount * sizeof(SourceKey) + header.argsSize;
}

// The length of the draws two records share from their start, in bytes, and their count.
size_t SharedDraws(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int* count) {
  size_t at = 0;
  *count = 0;
  while (at < a.size() && at < b.size()) {
    const size_t size = CommandSize(a.data() + at);
    if (at + size > b.size() || std::memcmp(a.data() + at, b.data() + at, size) != 0) break;
    at += size;
    ++*count;
  }
  return at;
}

bool IsEmpty(const KitRect& r) {
  return r.left >= r.right || r.top >= r.bottom;
}

KitRect Intersection(const KitRect& a, const KitRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

KitRect Union(const KitRect& a, const KitRect& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// Adds what the draw about to run (in `state`) may write to the record's changed rectangle and
// to the run's written one, in the coordinates of `store`; a draw that may write anywhere
// leaves them unknown.
void NoteDrawWrites(DrawRecord& record, const PixelStore& store, const CommandHeader& header,
                    const uint8_t* args, const DrawState& state) {
  if (!record.changedKnown && !record.writtenKnown) return;
  const Graph* target = header.bounds ? FindGraph(state.target) : nullptr;
  if (!target || target->store.get() != &store) {
    record.changedKnown = record.writtenKnown = false;
    return;
  }
  KitRect r = Intersection(header.bounds(args), state.area);
  r = Intersection(r, {0, 0, target->width, target->height});
  if (IsEmpty(r)) return;
  r = {r.left + target->x, r.top + target->y, r.right + target->x, r.bottom + target->y};
  r = Intersection(r, {0, 0, store.width, store.height});
  if (record.changedKnown) record.changed = Union(record.changed, r);
  if (record.writtenKnown) record.written = Union(record.written, r);
}

// Runs the draws of `record` (on `store`) from byte `from` to byte `to`, each in the state it
// was recorded in; with `clip`, each only inside that rectangle of its target's store.
void Run(const PixelStore& store, DrawRecord& record, size_t from, size_t to,
         const KitRect* clip = nullptr) {
  if (from >= to) return;
  ++g_replaying;
  DrawState& state = CurrentDrawState();
  const DrawState savedState = state;
  const MaskSettings savedMask = GetMaskSettings();
  const uint8_t* bytes = record.commands.data();
  size_t at = from;
  while (at < to) {
    CommandHeader header;
    std::memcpy(&header, bytes + at, sizeof header);
    StateFromKey(header.state, state);
    if (clip) {
      const Graph* target = FindGraph(state.target);
      const int dx = target ? target->x : 0, dy = target ? target->y : 0;
      state.area = Intersection(state.area, {clip->left - dx, clip->top - dy, clip->right - dx,
                                             clip->bottom - dy});
      if (IsEmpty(state.area)) state.area = {0, 0, 0, 0};
    }
    SetMaskSettings(header.mask);
    const size_t args = at + sizeof header + header.sourceCount * sizeof(SourceKey);
    NoteDrawWrites(record, store, header, bytes + args, state);
    header.replay(bytes + args);
    at = args + header.argsSize;
  }
  state = savedState;
  SetMaskSettings(savedMask);
  --g_replaying;
}

// The pixels will be written some other way: what the record says no longer holds.
void Forget(PixelStore& store) {
  DrawRecord* record = store.record.get();
  if (!record) return;
  record->active = false;
  record->commands.clear();
  record->shown.clear();
  record->shownValid = false;
  record->done = 0;
  record->reads.clear();
  std::vector<uint8_t>().swap(record->checkpointKey);
  PixelBuffer().swap(record->checkpointPixels);
  record->changedKnown = false;
  record->damageTo = 0;
  Unpend(&store);
}

// `from` copied whole into `to`, of its size. memcpy, not a vector copy: the sanitizers' build
// copies element by element otherwise.
void CopyPixels(PixelBuffer& to, const PixelBuffer& from) {
  to.resize(from.size());
  std::memcpy(to.data(), from.data(), from.size() * sizeof(from[0]));
}

// The checkpoint's pixels back in the store: only the rectangle the draws since changed, when
// that is known.
void RestoreCheckpoint(PixelStore& store, DrawRecord& record) {
  if (!record.changedKnown) {
    CopyPixels(store.pixels, record.checkpointPixels);
  } else if (!IsEmpty(record.changed)) {
    const KitRect& r = record.changed;
    const size_t width = static_cast<size_t>(r.right - r.left);
    for (int y = r.top; y < r.bottom; ++y) {
      const size_t at = static_cast<size_t>(y) * static_cast<size_t>(store.width) +
                        static_cast<size_t>(r.left);
      std::memcpy(store.pixels.data() + at, record.checkpointPixels.data() + at,
                  width * sizeof(uint32_t));
    }
  }
  record.changed = {0, 0, 0, 0};
  record.changedKnown = true;
}

// A whole record about to run on `store`: starts from the checkpoint when the record begins with
// its draws, and keeps a new one where the record parts from the picture shown before it.
// Returns the byte from which the rest must run; `restored` tells whether the checkpoint was put
// back.
size_t RunToCheckpoint(PixelStore& store, DrawRecord& record, bool* restored) {
  const std::vector<uint8_t>& commands = record.commands;
  size_t from = 0;
  *restored = false;
  const std::vector<uint8_t>& key = record.checkpointKey;
  if (!key.empty() && key.size() <= commands.size() &&
      record.checkpointPixels.size() == store.pixels.size() &&
      std::memcmp(commands.data(), key.data(), key.size()) == 0) {
    RestoreCheckpoint(store, record);
    from = key.size();
    *restored = true;
  } else {
    // The run starts from the pixels as they are, not from the checkpoint.
    record.changedKnown = false;
  }
  if (!record.shownValid) return from;
  int count = 0;
  const size_t shared = SharedDraws(commands, record.shown, &count);
  // One draw is as cheap to run again as the pixels are to copy back.
  if (shared <= from || count < 2 || shared == commands.size()) return from;
  Run(store, record, from, shared);
  record.checkpointKey.assign(commands.begin(), commands.begin() + static_cast<ptrdiff_t>(shared));
  CopyPixels(record.checkpointPixels, store.pixels);
  record.changed = {0, 0, 0, 0};
  record.changedKnown = true;
  return shared;
}

// Where the record must be drawn again when it differs from the picture the pixels hold only in
// the versions of sources whose last change is known, and every draw in it says where such a
// change lands: the union of those places, in store coordinates. False when the record must be
// drawn whole.
bool DamageFromSources(const PixelStore& store, const DrawRecord& record, KitRect* out) {
  if (!record.shownValid) return false;
  const std::vector<uint8_t>& now = record.commands;
  const std::vector<uint8_t>& shown = record.shown;
  if (now.size() != shown.size() || now.empty()) return false;
  KitRect damage{0, 0, 0, 0};
  size_t at = 0;
  while (at < now.size()) {
    CommandHeader header;
    std::memcpy(&header, now.data() + at, sizeof header);
    const size_t keys = at + sizeof header;
    const size_t args = keys + header.sourceCount * sizeof(SourceKey);
    if (!header.sourceDamage || args + header.argsSize > now.size() ||
        std::memcmp(now.data() + at, shown.data() + at, sizeof header) != 0 ||
        std::memcmp(now.data() + args, shown.data() + args, header.argsSize) != 0) {
      return false;
    }
    for (uint32_t i = 0; i < header.sourceCount; ++i) {
      SourceKey key, before;
      std::memcpy(&key, now.data() + keys + i * sizeof key, sizeof key);
      std::memcpy(&before, shown.data() + keys + i * sizeof key, sizeof key);
      if (std::memcmp(&key, &before, sizeof key) == 0) continue;
      const uint64_t from = before.version;
      before.version = key.version;
      if (std::memcmp(&key, &before, sizeof key) != 0) return false;  // another graph or view
      const Graph* source = FindGraph(key.handle);
      const DrawRecord* known = source ? source->store->record.get() : nullptr;
      if (!known || source->store.get() == &store || known->damageFrom != from ||
          known->damageTo != key.version) {
        return false;
      }
      // The change in the coordinates of the view the draw read.
      KitRect rect = Intersection(
          {known->damage.left - key.x, known->damage.top - key.y, known->damage.right - key.x,
           known->damage.bottom - key.y},
          {0, 0, key.width, key.height});
      if (IsEmpty(rect)) continue;
      if (!header.sourceDamage(now.data() + args, static_cast<int>(i), &rect)) return false;
      const Graph* target = FindGraph(header.state[0]);
      if (!target || target->store.get() != &store) return false;
      rect = Intersection(rect, {0, 0, target->width, target->height});
      if (IsEmpty(rect)) continue;
      rect = {rect.left + target->x, rect.top + target->y, rect.right + target->x,
              rect.bottom + target->y};
      damage = Union(damage, Intersection(rect, {0, 0, store.width, store.height}));
    }
    at = args + header.argsSize;
  }
  *out = damage;
  return true;
}

// A draw that covers the store whole: a new record starts with it.
void StartRecord(DrawRecord& record) {
  if (record.active && record.done > 0) {
    // The pixels hold the draws run so far.
    record.commands.resize(record.done);
    std::swap(record.shown, record.commands);
    record.shownValid = true;
  } else if (!record.active) {
    record.shownValid = false;
  }
  record.commands.clear();
  record.done = 0;
  record.reads.clear();
  record.active = true;
}

// Each store once, so looking a store up stays cheap however many draws read it.
void AddRead(DrawRecord& record, const PixelStore* store) {
  if (std::find(record.reads.begin(), record.reads.end(), store) == record.reads.end()) {
    record.reads.push_back(store);
  }
}

void WriteSourceKey(int handle, const Graph* g, uint8_t* out) {
  SourceKey key{};
  key.handle = handle;
  if (g) {
    key.version = g->store->version;
    key.x = g->x;
    key.y = g->y;
    key.width = g->width;
    key.height = g->height;
    key.flags = (g->hasAlpha ? 1 : 0) | (g->isBlendGraph ? 2 : 0) | (g->isScreen ? 4 : 0);
  }
  std::memcpy(out, &key, sizeof key);
}

}  // namespace

PixelStore::PixelStore() = default;

PixelStore::~PixelStore() {
  if (record) Unpend(this);
}

uint64_t NextContentVersion() {
  return ++g_lastVersion;
}

bool DrawRecordReplaying() {
  return g_replaying > 0;
}

int DrawRecordRuns() {
  return g_runs;
}

int DrawRecordPartialRuns() {
  return g_partialRuns;
}

size_t DrawRecordBytes(const PixelStore& store) {
  return store.record ? store.record->commands.size() : 0;
}

void FlushStore(PixelStore& store) {
  DrawRecord* record = store.record.get();
  if (!record || !record->active || record->done == record->commands.size()) return;
  KitRect damage{0, 0, 0, 0};
  if (record->done == 0 && record->shownValid && record->commands == record->shown) {
    // The same draws as the picture the pixels hold: nothing to run.
    record->done = record->commands.size();
  } else if (record->done == 0 && DamageFromSources(store, *record, &damage)) {
    // Only what the sources' changes feed is drawn again; the rest of the picture stays.
    ++g_runs;
    ++g_partialRuns;
    record->writtenKnown = false;
    Run(store, *record, 0, record->commands.size(), &damage);
    record->done = record->commands.size();
    record->damageFrom = store.version;
    store.version = NextContentVersion();
    record->damageTo = store.version;
    record->damage = damage;
  } else {
    ++g_runs;
    size_t from = record->done;
    // The change is known when the run puts back a checkpoint whose later writes were known and
    // writes only where its draws say.
    const bool fromCheckpoint = from == 0 && record->changedKnown;
    const KitRect putBack = record->changed;
    record->written = {0, 0, 0, 0};
    record->writtenKnown = true;
    bool restored = false;
    if (from == 0) from = RunToCheckpoint(store, *record, &restored);
    restored = restored && fromCheckpoint;
    Run(store, *record, from, record->commands.size());
    record->done = record->commands.size();
    record->damageFrom = store.version;
    store.version = NextContentVersion();
    record->damageTo = 0;
    if (restored && record->writtenKnown) {
      record->damageTo = store.version;
      record->damage = Union(putBack, record->written);
    }
    record->writtenKnown = false;
  }
  record->reads.clear();
  Unpend(&store);
}

void FlushReadersOf(const PixelStore& store) {
  if (Pending().empty() || g_replaying) return;
  for (size_t i = 0; i < Pending().size();) {
    PixelStore* reader = Pending()[i];
    const auto& reads = reader->record->reads;
    if (reader != &store && std::find(reads.begin(), reads.end(), &store) != reads.end()) {
      FlushStore(*reader);  // leaves the pending list
      i = 0;
    } else {
      ++i;
    }
  }
}

void NoteStoreWrite(PixelStore& store) {
  FlushReadersOf(store);
  FlushStore(store);
  Forget(store);
  store.version = NextContentVersion();
}

void FlushAllRecords() {
  while (!Pending().empty()) FlushStore(*Pending().front());
}

void DropAllRecords() {
  while (!Pending().empty()) Forget(*Pending().front());
}

Graph* FindGraphToRead(int handle) {
  Graph* g = FindGraph(handle);
  if (g) FlushStore(*g->store);
  return g;
}

Graph* FindGraphToWrite(int handle) {
  Graph* g = FindGraph(handle);
  if (g) NoteStoreWrite(*g->store);
  return g;
}

bool DrawOverwritesTarget(double left, double top, double right, double bottom, bool opaque) {
  const Graph* target = CurrentTarget();
  if (!target || !opaque) return false;
  const PixelStore& store = *target->store;
  if (target->x != 0 || target->y != 0 || target->width != store.width ||
      target->height != store.height) {
    return false;
  }
  const DrawState& state = CurrentDrawState();
  if (state.area.left != 0 || state.area.top != 0 || state.area.right != target->width ||
      state.area.bottom != target->height) {
    return false;
  }
  if (left > 0 || top > 0 || right < target->width || bottom < target->height) return false;
  if (state.blendMode == kBlendNone) return true;
  const MaskSettings mask = GetMaskSettings();
  const bool masked = mask.exists && mask.use;
  return (state.blendMode == kBlendPremulAlpha || state.blendMode == kBlendAlpha) &&
         state.blendParam == 255 && !masked;
}

bool DeferDraw(DrawReplay replay, std::initializer_list<DrawArgsPart> args,
               std::initializer_list<int> sources, uint64_t key, bool overwrites,
               DrawBounds bounds, DrawSourceDamage sourceDamage) {
  if (g_replaying) return false;
  Graph* target = CurrentTarget();
  if (!target) return false;
  PixelStore& store = *target->store;
  constexpr size_t kMaxSources = 4;
  if (sources.size() > kMaxSources) return false;
  const Graph* found[kMaxSources] = {};
  bool readsTarget = false;
  size_t n = 0;
  for (int handle : sources) {
    Graph* g = FindGraph(handle);
    if (!g) return false;  // the draw fails at once
    FlushStore(*g->store);
    readsTarget |= g->store.get() == &store;
    found[n++] = g;
  }
  const MaskSettings mask = GetMaskSettings();
  const bool maskRead = mask.exists && mask.use && mask.graph != -1;
  Graph* maskGraph = maskRead ? FindGraph(mask.graph) : nullptr;
  if (maskGraph) {
    FlushStore(*maskGraph->store);
    readsTarget |= maskGraph->store.get() == &store;
  }
  if (readsTarget) {
    // A screen drawn onto itself: run in order with what is pending.
    NoteStoreWrite(store);
    return false;
  }
  FlushReadersOf(store);
  if (!store.record) store.record = std::make_unique<DrawRecord>();
  DrawRecord& record = *store.record;
  if (overwrites) StartRecord(record);
  if (record.active && record.commands.size() > kMaxRecordBytes) {
    FlushStore(store);
    Forget(store);
  }
  if (!record.active) {
    store.version = NextContentVersion();
    return false;
  }

  std::vector<uint8_t>& out = record.commands;
  CommandHeader header{};
  header.replay = replay;
  header.bounds = bounds;
  header.sourceDamage = sourceDamage;
  header.key = key;
  size_t argsSize = 0;
  for (const DrawArgsPart& part : args) argsSize += Rounded(part.size);
  header.argsSize = static_cast<uint32_t>(argsSize);
  header.sourceCount = static_cast<uint32_t>(sources.size() + (maskRead ? 1 : 0));
  StateToKey(CurrentDrawState(), header.state);
  header.mask = mask;
  // One growth for the whole draw; the padding of the arguments stays zero.
  size_t at = out.size();
  out.resize(at + sizeof header + header.sourceCount * sizeof(SourceKey) + argsSize);
  std::memcpy(out.data() + at, &header, sizeof header);
  at += sizeof header;
  n = 0;
  for (int handle : sources) {
    WriteSourceKey(handle, found[n], out.data() + at);
    at += sizeof(SourceKey);
    AddRead(record, found[n++]->store.get());
  }
  if (maskRead) {
    WriteSourceKey(mask.graph, maskGraph, out.data() + at);
    at += sizeof(SourceKey);
    if (maskGraph) AddRead(record, maskGraph->store.get());
  }
  for (const DrawArgsPart& part : args) {
    if (part.size) std::memcpy(out.data() + at, part.data, part.size);
    at += Rounded(part.size);
  }
  if (!record.pending) {
    record.pending = true;
    Pending().push_back(&store);
  }
  return true;
}
