// The voices of message lines: which files exist, at what volume each plays, and the voice
// channels they play on.
#include <algorithm>
#include <string>
#include <vector>

#include "adv/adv_script.h"
#include "base/files/folders.h"
#include "base/files/path_utils.h"
#include "base/files/resource_lookup.h"
#include "io/sound_channels.h"
#include "io/sound_host.h"
#include "kit/file.h"
#include "settings/global_config.h"

namespace {

static_assert(kVoiceVolumeRuleCount == kCharacterVoiceOptionCount,
              "voice rule i belongs to character voice option i");

// "voice\" + name + ".ogg", or name + ".ogg" for a name that starts with "\"; line feeds never
// belong to a file name.
std::string VoiceFileOf(const std::string& name) {
  std::string file = name[0] == '\\' ? name + ".ogg" : "voice\\" + name + ".ogg";
  file.erase(std::remove(file.begin(), file.end(), '\n'), file.end());
  return file;
}

}  // namespace

std::vector<std::string> CAdvScript::FindVoiceFiles(const std::vector<std::string>& names,
                                                    std::vector<std::string>* foundNames) const {
  std::vector<std::string> found;
  for (const std::string& name : names) {
    if (name.empty()) continue;
    std::string file = VoiceFileOf(name);
    // A missing voice is left out without a log line: a game may ship without its voices.
    const std::string resolved = FindSoundFile(g_dataFolder + file);
    if (resolved.empty() || FileRead_size(resolved.c_str()) == -1) continue;
    found.push_back(std::move(file));
    if (foundNames) foundNames->push_back(name);
  }
  return found;
}

float CAdvScript::GetVoiceVolume(const std::string& file) const {
  std::string subject = GetFileName(file);
  StringToLower(subject);
  for (size_t i = 0; i < voiceVolumeRules.size(); ++i) {
    const VoiceVolumeRule& rule = voiceVolumeRules[i];
    if (rule.keyword.Text().empty() || !rule.keyword.Search(subject)) continue;
    const bool muted = g_globalConfig && g_globalConfig->characterVoiceMute[i];
    const float character =
        g_globalConfig ? static_cast<float>(g_globalConfig->characterVoiceVolume[i]) : 100.0f;
    const float volume = muted ? 0.0f : character * (rule.volume / 100.0f);
    return volume / 100.0f;
  }
  return 1.0f;
}

void CAdvScript::PlayVoice(const std::string& file) {
  if (endRequested) return;
  if (CVoice* channel = VoiceChannel(0)) channel->Play(false, 0, file, GetVoiceVolume(file));
}

void CAdvScript::StopVoice(int32_t channel) {
  if (CVoice* voice = VoiceChannel(channel)) voice->Stop();
}
