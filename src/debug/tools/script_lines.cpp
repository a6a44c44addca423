// The gallery and scene script lines made from the pictures and scenes the scripts use.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "base/files/path_utils.h"
#include "debug/debug_system.h"
#include "debug/tools/file_tools.h"

namespace {

// Leading bytes a name without "_" or "-" gives its thumbnail.
constexpr size_t kPlainStemLength = 6;

// The bytes before `length`, moved back to the start of a UTF-8 character.
std::string LeadingBytes(const std::string& name, size_t length) {
  length = std::min(length, name.size());
  while (length > 0 && length < name.size() &&
         (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) {
    --length;
  }
  return name.substr(0, length);
}

// The picture's stem: the name up to its last "_" (else its last "-", else six bytes), without
// ".png" and without its folders.
std::string ThumbnailName(const std::string& name) {
  size_t keep = name.rfind('_');
  if (keep == std::string::npos) keep = name.rfind('-');
  if (keep == std::string::npos) keep = kPlainStemLength;
  std::string stem = LeadingBytes(name, keep);
  for (size_t at = stem.find(".png"); at != std::string::npos; at = stem.find(".png", at)) {
    stem.erase(at, 4);
  }
  return GetFileName(stem);
}

// What later names must contain to join the group this name starts.
std::string GroupKey(const std::string& name, const std::string& previous) {
  const size_t underscore = name.rfind('_');
  const size_t dash = name.rfind('-');
  if (underscore == std::string::npos) {
    return dash == std::string::npos ? name : name.substr(0, dash);
  }
  if (dash == std::string::npos) return name.substr(0, underscore);
  const size_t first = std::min(underscore, dash);
  return first > 0 ? name.substr(0, first) : previous;
}

}  // namespace

std::string GalleryDataText(const std::vector<std::string>& pictures) {
  std::string text;
  std::string key;
  bool groupOpen = false;
  for (const std::string& name : pictures) {
    if (groupOpen && name.size() >= key.size() && name.find(key) != std::string::npos) {
      text += ",\"" + name + "\"";
      continue;
    }
    if (groupOpen) text += ")\n";
    groupOpen = true;
    text += "gallery.data.add(\"" + ThumbnailName(name) + ".png\",\n\t";
    key = GroupKey(name, key);
    text += "\"" + name + "\"";
  }
  if (groupOpen) text += ")\n";
  return text;
}

std::string SceneDataText(const std::vector<std::pair<std::string, std::string>>& scenes) {
  std::string text;
  for (const auto& [scene, picture] : scenes) {
    text += "\tAddSceneData\t\"" + scene + "\",\t\"";
    text += GetFileName(picture);
    text += "\"\n";
  }
  return text;
}

void CDebugSystem::BuildGalleryData() {
  if (galleryDataDone) return;
  galleryDataDone = true;
  const CAdvScript* host = g_advMain.script ? *g_advMain.script : nullptr;
  if (host) galleryInfoPanel.AppendText(GalleryDataText(host->debugImageNames));
}

void CDebugSystem::BuildSceneData() {
  if (sceneDataDone) return;
  sceneDataDone = true;
  const CAdvScript* host = g_advMain.script ? *g_advMain.script : nullptr;
  if (host) sceneInfoPanel.AppendText(SceneDataText(host->debugImagePairs));
}
