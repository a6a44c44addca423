// VOICE INFORMAION: the voice of channel 0, its name and how far it has played.
#include <imgui.h>

#include "debug/debug_system.h"
#include "debug/debug_window_place.h"
#include "io/sound_channels.h"
#include "io/sound_host.h"
#include "kit/sound.h"

namespace {

constexpr float kBackgroundAlpha = 0.3f;

}  // namespace

float CDebugSystem::VoiceFraction() const {
  if (voiceTotal <= 0) return 0.0f;
  return static_cast<float>(voicePosition) / static_cast<float>(voiceTotal);
}

void CDebugSystem::DrawVoiceInfo() {
  if (!voiceWindowOpen) return;
  const CVoice* channel = VoiceChannel(0);
  if (channel) {
    const int handle = channel->voice.handle;
    // Refreshed unless a loaded voice has ended: the bar then keeps its last values.
    if (!(handle != -1 && CheckSoundMem(handle) != 1)) {
      voiceTotal = handle != -1 ? static_cast<int32_t>(GetSoundTotalTime(handle)) : 0;
      voicePosition = handle != -1 ? static_cast<int32_t>(GetSoundCurrentTime(handle)) : 0;
      voiceName = channel->fileName;
    }
  }
  ImGui::SetNextWindowBgAlpha(kBackgroundAlpha);
  const ImGuiWindowFlags flags =
      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav;
  if (windowPlacer.Begin(DebugWindowSlot::kVoice, "VOICE INFORMAION", &voiceWindowOpen, flags)) {
    ImGui::TextUnformatted(channel ? channel->label.c_str() : "");
    ImGui::Separator();
    ImGui::ProgressBar(VoiceFraction(), ImVec2(-1.0f, 0.0f), voiceName.c_str());
  }
  ImGui::End();
}
