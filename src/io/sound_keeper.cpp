#include "io/sound_keeper.h"

#include "base/task.h"
#include "kit/sound.h"

namespace {

// Holds one playing sound; the frame's sound step keeps its volume, and the task goes (and the
// kit handle with it) once the mixer has passed the sound's end or it was stopped.
class SoundKeeper : public Task {
 public:
  explicit SoundKeeper(CSystemSound& from) {
    sound.handle = from.handle;
    sound.loaded = true;
    sound.volumeCache = from.volumeCache;
    from.handle = -1;
    from.loaded = false;
  }
  int32_t GetSize() override { return static_cast<int32_t>(sizeof(*this)); }
  void Update() override {
    if (CheckSoundMem(sound.handle) != 1) delete this;
  }
  void Draw() override {}

 private:
  CSystemSound sound;
};

}  // namespace

void KeepPlayingToTheEnd(CSystemSound& sound) {
  if (!sound.loaded || sound.handle == -1 || CheckSoundMem(sound.handle) != 1) return;
  // Without room for the task the sound is cut off as before.
  new SoundKeeper(sound);
}
