// The sound table: handles, deleting sounds, and deleting them all.
#include "kit/sound/sound_store.h"

#include <vector>

#include "kit/sound.h"
#include "kit/sound/mixer.h"
#include "kit/sound/sound_output.h"
#include "kit/sound/sound_stream.h"
#include "kit/system/call_log.h"
#include "kit/system/handle_table.h"

namespace {

KitHandleTable<KitSound>& Table() {
  static KitHandleTable<KitSound> table;
  return table;
}

}  // namespace

int AddKitSound(std::unique_ptr<KitSound> sound) {
  return Table().Add(std::move(sound));
}

KitSound* FindKitSound(int handle) {
  return Table().Find(handle);
}

std::unique_ptr<KitSound> RemoveKitSound(int handle) {
  return Table().Remove(handle);
}

std::vector<int> KitSoundHandles() {
  return Table().Handles();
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
