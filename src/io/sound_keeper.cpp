#include "io/sound_keeper.h"

#include "base/task.h"
#include "kit/sound.h"

namespace {

// Holds one playing sound of its own family (whose options keep its volume in the frame's sound
// step); the task goes, and the kit handle with it, once the mixer has passed the sound's end or
// it was stopped.
template <typename Sound>
class SoundKeeper : public Task {
 public:
  explicit SoundKeeper(Sound& from) {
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
  Sound sound;
};

template <typename Sound>
void Keep(Sound& sound) {
  if (!sound.loaded || sound.handle == -1 || CheckSoundMem(sound.handle) != 1) return;
  // Without room for the task the sound is cut off as before.
  new SoundKeeper<Sound>(sound);
}

}  // namespace

void KeepPlayingToTheEnd(CSystemSound& sound) {
  Keep(sound);
}

void KeepPlayingToTheEnd(CSE& sound) {
  Keep(sound);
}
