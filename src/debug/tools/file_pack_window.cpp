// FILEPACK: the data folder, the engine folder and the update folder packed into archives the
// game reads in their place.
#include <imgui.h>

#include <string>

#include "base/archive/archive_key.h"
#include "base/archive/pack/archive_packer.h"
#include "base/files/folders.h"
#include "base/files/path_utils.h"
#include "base/log.h"
#include "debug/debug_system.h"
#include "debug/debug_window_place.h"
#include "debug/tools/file_tools.h"
#include "kit/imgui_items.h"
#include "settings/default_settings.h"

namespace {

constexpr char kEngineFolder[] = "kuv";
constexpr char kUpdateFolder[] = "update";

// The data folder as the engine configuration names it.
std::string DataFolderName() {
  if (g_defaultSettings && !g_defaultSettings->dataFolderName.empty()) {
    return g_defaultSettings->dataFolderName;
  }
  std::string folder = g_dataFolder;
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder.empty() ? "data" : folder;
}

bool PackButton(const char* label) {
  const bool pressed = ImGui::Button(label);
  KitImGuiNoteItem(label);
  return pressed;
}

}  // namespace

bool PackFolderToArchive(const std::string& folder, const char* key) {
  // The folder and its archive stay inside the game folder (the current one), whatever the
  // configuration names and wherever links lead; so does everything packed.
  PackLimits limits;
  limits.confinedTo = ResolveLinks(".");
  const std::string archive = folder + ".bin";
  if (!LiesBelow(limits.confinedTo, ResolveLinks(folder)) ||
      !LiesBelow(limits.confinedTo, ResolveLinks(archive))) {
    LogError("FILEPACK: %s is outside the game folder; nothing is packed", folder.c_str());
    return false;
  }
  if (PackFolder(archive, folder, key, false, limits) != -1) return true;
  LogError("FILEPACK: %s could not be packed into %s.bin", folder.c_str(), folder.c_str());
  return false;
}

void CDebugSystem::DrawFilePackWindow() {
  if (!filePackWindowOpen) return;
  if (windowPlacer.Begin(DebugWindowSlot::kFilePack, "FILEPACK", &filePackWindowOpen)) {
    ImGui::TextUnformatted("ファイルをパックします");
    ImGui::TextUnformatted("(容量によってはかなりの時間がかかります)");
    ImGui::TextUnformatted("※パック後のファイルが既に存在する場合は、事前に削除して下さい");
    // Each pack runs to its end within the frame.
    const bool together = PackButton("ファイルをパックする");
    const bool apart = PackButton("バラバラにファイルをパックする");
    if (together || apart) {
      PackFolderToArchive(DataFolderName(), kGameArchiveKeyString);
      PackFolderToArchive(kEngineFolder, kGameArchiveKeyString);
    }
    if (PackButton("KUVのみをパックする"))
      PackFolderToArchive(kEngineFolder, kGameArchiveKeyString);
    if (PackButton("UPDATEをパックする")) PackFolderToArchive(kUpdateFolder, kGameArchiveKeyString);
  }
  ImGui::End();
}
