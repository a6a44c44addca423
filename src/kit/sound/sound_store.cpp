// The sound table: handles, deleting sounds, and deleting them all.
#include "kit/sound/sound_store.h"

#include <vector>

#include "kit/sound.h"
#include "kit/sound/mixer.h"
#include "kit/sound/sound_output.h"
#include "kit/sound/sound_stream.h"
#include "kit/system/call_log.h"

namespace {

// A handle is (generation << kIndexBits) | (slot + 1): positive, and stale once its slot's
// generation has moved on.
constexpr int kIndexBits = 16;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr uint32_t kGenerationMask = (1u << (31 - kIndexBits)) - 1;

struct Slot {
  std::unique_ptr<KitSound> sound;
  uint32_t generation = 1;
};

struct SoundTable {
  std::vector<Slot> slots;
  std::vector<uint32_t> freeSlots;
};

SoundTable& Table() {
  static SoundTable table;
  return table;
}

Slot* SlotOf(int handle) {
  if (handle <= 0) return nullptr;
  const uint32_t h = static_cast<uint32_t>(handle);
  const uint32_t index = (h & kIndexMask) - 1;
  SoundTable& table = Table();
  if (index >= table.slots.size()) return nullptr;
  Slot& slot = table.slots[index];
  if (!slot.sound || slot.generation != (h >> kIndexBits)) return nullptr;
  return &slot;
}

int HandleOf(const Slot& slot, uint32_t index) {
  return static_cast<int>((slot.generation << kIndexBits) | (index + 1));
}

}  // namespace

int AddKitSound(std::unique_ptr<KitSound> sound) {
  SoundTable& table = Table();
  uint32_t index;
  if (!table.freeSlots.empty()) {
    index = table.freeSlots.back();
    table.freeSlots.pop_back();
  } else {
    if (table.slots.size() >= kIndexMask) return -1;
    index = static_cast<uint32_t>(table.slots.size());
    table.slots.emplace_back();
  }
  Slot& slot = table.slots[index];
  slot.sound = std::move(sound);
  return HandleOf(slot, index);
}

KitSound* FindKitSound(int handle) {
  Slot* slot = SlotOf(handle);
  return slot ? slot->sound.get() : nullptr;
}

std::unique_ptr<KitSound> RemoveKitSound(int handle) {
  Slot* slot = SlotOf(handle);
  if (!slot) return nullptr;
  SoundTable& table = Table();
  std::unique_ptr<KitSound> sound = std::move(slot->sound);
  slot->generation = (slot->generation + 1) & kGenerationMask;
  if (slot->generation == 0) slot->generation = 1;
  table.freeSlots.push_back(static_cast<uint32_t>(slot - table.slots.data()));
  return sound;
}

std::vector<int> KitSoundHandles() {
  std::vector<int> handles;
  SoundTable& table = Table();
  for (uint32_t i = 0; i < table.slots.size(); ++i) {
    if (table.slots[i].sound) handles.push_back(HandleOf(table.slots[i], i));
  }
  return handles;
}

int DeleteSoundMem(int handle) {
  KitLogCall(KitCall::DeleteSoundMem, {double(handle)});
  SoundOutputPump();
  std::unique_ptr<KitSound> sound = RemoveKitSound(handle);
  if (!sound) return -1;
  // The mixer fades it out and hands the voice back to be freed.
  MixerDelete(sound->voice);
  return 0;
}

void InitSoundMem() {
  for (int handle : KitSoundHandles()) MixerDelete(RemoveKitSound(handle)->voice);
  MixerClear();
  StopSoundDecodeThread();
}
