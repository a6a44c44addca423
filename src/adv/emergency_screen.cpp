#include "adv/emergency_screen.h"

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "base/float_to_int.h"
#include "io/input.h"
#include "io/sound_channels.h"
#include "io/sound_host.h"
#include "kit/sound.h"
#include "script/interpreter/script_host.h"

namespace {

constexpr float kFadeStep = 1.0f / static_cast<float>(kEmergencyFadeFrames);

void StopSound(CSound& sound) {
  if (sound.loaded && sound.handle != -1) StopSoundMem(sound.handle);
}

// The music's name forgotten and its sound stopped.
void StopMusic() {
  if (CBGM* bgm = g_soundHost.bgm) {
    bgm->name.clear();
    StopSound(bgm->Current());
  }
}

void SetSystemScreenOpen(uint8_t open) {
  if (g_scriptMain.systemScreenOpen) *g_scriptMain.systemScreenOpen = open;
}

bool Pressed() {
  const CInput* input = g_scriptMain.input;
  return input &&
         (input->IsDecidePressed() || input->IsCancelPressed() || input->IsAltDecidePressed());
}

}  // namespace

CEmergency::CEmergency(const std::string& imageFile, const std::string& soundFile)
    : Task(kEmergencyPriority) {
  kind = kEmergencyKind;
  SetSystemScreenOpen(1);
  image.Load(false, false, true, false, true, imageFile);
  // The game state keeps its sound records: they are what plays again afterwards.
  if (CVoice* voice = VoiceChannel(0)) {
    voice->Stop();
    voice->StopBackground();
  }
  StopMusic();
  if (CSE* se = SeChannel(0)) {
    StopSound(*se);
    se->playCount = 0;  // or the repeat step starts it again
  }
  if (g_soundHost.backgroundSe) StopSound(g_soundHost.backgroundSe->Current());
  if (!soundFile.empty() && g_soundHost.bgm) g_soundHost.bgm->Play(true, 0, 0, soundFile);
}

CEmergency::~CEmergency() {
  StopMusic();
  SetSystemScreenOpen(0);
  CAdvScript* host = g_advMain.script ? *g_advMain.script : nullptr;
  if (host) host->RestoreSounds();
}

void CEmergency::Update() {
  ++counter;
  if (Pressed()) closing = 1;
  if (!closing) return;
  // Counted in frames, so that float steps cannot leave the picture a frame longer.
  ++closingFrames;
  alpha = 1.0f - kFadeStep * static_cast<float>(closingFrames);
  if (closingFrames >= kEmergencyFadeFrames) delete this;
}

void CEmergency::Draw() {
  image.Draw(counter, TruncateToInt(x), TruncateToInt(y), alpha, 1.0f, 1.0f, 0.0f, 0);
}
