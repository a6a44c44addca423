// The file check and the used-file copy: both walk the files the scripts use, a few a frame,
// while their windows are open, with a progress window.
#include <imgui.h>

#include <cstdint>
#include <string>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "base/files/folders.h"
#include "base/files/path_utils.h"
#include "base/files/resource_lookup.h"
#include "base/log.h"
#include "debug/debug_system.h"
#include "debug/tools/file_tools.h"
#include "kit/file.h"

namespace {

// With 12 names the check takes frames of 5, 5 and 2, and a fourth frame writes the closing line.
constexpr size_t kChecksPerFrame = 5;
// The trailing separator is needed because CopyUsedFile puts the name straight after the folder.
constexpr char kUsedFolder[] = "used\\";

std::string LowerAscii(std::string text) {
  StringToLower(text);
  return text;
}

void DrawProgressWindow(float fraction) {
  const ImGuiIO& io = ImGui::GetIO();
  // 480 from the right edge with a width of 450 leaves a margin of 30.
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - 480.0f, 60.0f), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(450.0f, 120.0f), ImGuiCond_FirstUseEver);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                 ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
  if (ImGui::Begin("Progress Window", nullptr, flags)) {
    ImGui::TextUnformatted("Progress...");
    ImGui::Separator();
    ImGui::ProgressBar(fraction, ImVec2(-1.0f, 0.0f));
  }
  // ImGui wants End after every Begin, even one that returned false.
  ImGui::End();
}

// The used-file list, made again whenever the script pass's list has changed.
void RefreshUsedFiles(std::vector<std::string>& usedFiles, size_t& source) {
  const CAdvScript* host = g_advMain.script ? *g_advMain.script : nullptr;
  const std::vector<std::string>* referenced = host ? &host->debugReferencedFiles : nullptr;
  const size_t size = referenced ? referenced->size() : 0;
  // `source` holds the length of the raw list, repeats included, not the number of unique names.
  // Ten references with three repeats give a source of 10 and seven names, so comparing with
  // usedFiles.size() would rebuild the list on every call.
  if (size == source && (size == 0 || !usedFiles.empty())) return;
  usedFiles = referenced ? UniqueNames(*referenced) : std::vector<std::string>{};
  source = size;
}

}  // namespace

// checkIndex is both position and state: below the total there are names left, at the total the
// closing line is written once, and one past it later calls return early. An empty list goes
// straight to the closing line.
void CDebugSystem::CheckUsedFiles() {
  RefreshUsedFiles(usedFiles, usedFilesSource);
  const size_t total = usedFiles.size();
  if (checkIndex > total) return;
  if (checkIndex == total) {
    fileCheckInfoPanel.AppendText("check finished.\n");
    ++checkIndex;
    return;
  }
  for (size_t n = 0; n < kChecksPerFrame && checkIndex < total; ++n, ++checkIndex) {
    const std::string path = g_dataFolder + usedFiles[checkIndex];
    const std::string found = GetImageCache(path);
    if (FileRead_size(found.c_str()) == -1) {
      fileCheckInfoPanel.AddLog("[%s] error!\n", path.c_str());
    } else {
      // The lookup may give the name in other letter case; only another place is shown.
      const bool same = LowerAscii(found) == LowerAscii(path);
      fileCheckInfoPanel.AddLog("[%s] ok.\n", same ? path.c_str() : found.c_str());
    }
  }
  // Reaching this point means checkIndex was below the total on entry, so the total is at least 1
  // and the division is sound.
  DrawProgressWindow(static_cast<float>(checkIndex) / static_cast<float>(total));
}

// Handles one name per call and steps copyIndex through the same states as checkIndex. The name
// list is shared with the check, the position is not.
void CDebugSystem::CopyUsedFiles() {
  RefreshUsedFiles(usedFiles, usedFilesSource);
  const size_t total = usedFiles.size();
  if (copyIndex > total) return;
  if (copyIndex == total) {
    fileCopyPanel.AppendText("finished.");
    ++copyIndex;
    return;
  }
  const std::string& name = usedFiles[copyIndex];
  std::string why;
  switch (CopyUsedFile(g_dataFolder, kUsedFolder, name, &why)) {
    case UsedFileCopy::kCopied:
    case UsedFileCopy::kAlreadyThere:
      fileCopyPanel.AddLog("copy... [%s]\n", name.c_str());
      break;
    case UsedFileCopy::kRefused:
      fileCopyPanel.AddLog("copy refused... [%s] (%s)\n", name.c_str(), why.c_str());
      break;
    case UsedFileCopy::kLeadsOutside:
      fileCopyPanel.AddLog("copy refused... [%s] (%s)\n", name.c_str(), why.c_str());
      // Every later file would be refused for the same link: the log hears of it once.
      if (!copyLeadOutsideLogged) {
        copyLeadOutsideLogged = true;
        LogError("FILE COPY: %s%s is not written: %s", kUsedFolder, name.c_str(), why.c_str());
      }
      break;
    case UsedFileCopy::kReadsOutside:
      fileCopyPanel.AddLog("copy refused... [%s] (%s)\n", name.c_str(), why.c_str());
      // Logged for each file, unlike the case above, since the link may lie on the way to this one
      // file only.
      LogError("FILE COPY: %s%s is not copied: %s", g_dataFolder.c_str(), name.c_str(),
               why.c_str());
      break;
    case UsedFileCopy::kFailed:
      fileCopyPanel.AddLog("copy failed... [%s] (%s)\n", name.c_str(), why.c_str());
      break;
  }
  // The index moves on whatever the outcome, so a refused or failed file is not tried again and
  // cannot hold up the rest.
  ++copyIndex;
  DrawProgressWindow(static_cast<float>(copyIndex) / static_cast<float>(total));
}

// Each open window has its work done before its panel is drawn, so new lines show in the same
// frame. A closed window gets no work, and its walk goes on from the kept index when it is opened
// again.
void CDebugSystem::DrawFileTools() {
  if (galleryInfoWindowOpen) {
    BuildGalleryData();
    galleryInfoPanel.Draw("GALLERY INFO WINDOW", &galleryInfoWindowOpen);
  }
  if (sceneInfoWindowOpen) {
    BuildSceneData();
    sceneInfoPanel.Draw("SCENE INFO WINDOW", &sceneInfoWindowOpen);
  }
  if (fileCheckInfoWindowOpen) {
    CheckUsedFiles();
    fileCheckInfoPanel.Draw("FILE CHECK INFO WINDOW", &fileCheckInfoWindowOpen);
  }
  if (fileCopyWindowOpen) {
    CopyUsedFiles();
    fileCopyPanel.Draw("FILE COPY WINDOW", &fileCopyWindowOpen);
  }
  DrawFilePackWindow();
}
