/*
 * Draws a read-only path field with a button and runs the file dialog behind it. Both public
 * fields go through one helper, which calls the dialog through a replaceable function pointer and
 * shortens a confirmed path to the part below the data folder. An empty result means that nothing
 * was chosen in this frame, so callers must not store it. The ids come from the row counter shared
 * with the settings rows.
 */
#include "debug/editors/path_picker.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/files/folders.h"
#include "debug/editors/settings_rows.h"
#include "kit/imgui_addons/file_dialog.h"
#include "kit/imgui_items.h"

namespace {

// The file and the folder dialog of the pickers: made on first use, kept for the run.
std::optional<std::string> ShowKitFileDialog(const DebugPathDialogRequest& request) {
  static KitFileDialog fileDialog;
  static KitFileDialog folderDialog;
  // Each mode has its own dialog object, so what the folder dialog remembers does not mix with the
  // file dialog.
  KitFileDialog* dialog = request.folderMode ? &folderDialog : &fileDialog;
  KitFileDialogOptions options;
  options.folderMode = request.folderMode;
  options.startFolder = request.startFolder;
  options.title = request.title;
  options.backgroundAlpha = request.backgroundAlpha;
  std::string chosen;
  if (!dialog->Show(request.open, options, &chosen)) return std::nullopt;
  return chosen;
}

}  // namespace

DebugPathDialog g_debugPathDialog = ShowKitFileDialog;

namespace {

constexpr size_t kFieldBuffer = 4096;

std::string LowerWithBackslashes(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
    // The cast matters: bytes of Japanese names can be negative as char, and tolower is undefined
    // for such values.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return path;
}

std::string PickerField(const std::string& path, bool folderMode) {
  ImGui::PushID(g_settingsRowId);
  char shown[kFieldBuffer];
  // Only the displayed text is cut, to 4095 bytes; the caller's path is not changed.
  const size_t length = std::min(path.size(), kFieldBuffer - 1);
  std::memcpy(shown, path.data(), length);
  shown[length] = '\0';
  ImGui::InputText("###fsdlg", shown, sizeof shown, ImGuiInputTextFlags_ReadOnly);
  ImGui::SameLine();
  const bool open = ImGui::Button("...##fsdlg");
  KitImGuiNoteItem("...##fsdlg");

  DebugPathDialogRequest request;
  request.id = folderMode ? "folder" : "file";
  request.open = open;
  request.startFolder = DataFolderFullPath();
  request.folderMode = folderMode;
  request.title = folderMode ? "" : "ファイルを選択してください";
  std::optional<std::string> chosen;
  // Called in each frame and not just on a press, because the user confirms many frames later. A
  // null pointer counts as no choice.
  if (g_debugPathDialog) chosen = g_debugPathDialog(request);
  HelpMarker(folderMode ? "フォルダを指定します" : "ファイルを指定します");
  ImGui::PopID();
  // A picker uses up a number of its own inside its row. If a row starts at 7, the picker leaves 8
  // and the row's end leaves 9.
  ++g_settingsRowId;
  if (!chosen || chosen->empty()) return {};
  return PathBelowDataFolder(*chosen, request.startFolder);
}

}  // namespace

std::string DataFolderFullPath() {
  std::string folder = g_dataFolder;
  std::replace(folder.begin(), folder.end(), '\\', '/');
  std::error_code error;
  // An empty folder name stands for the current directory. The error code keeps a failure from
  // throwing; the path is then used as it was given.
  std::filesystem::path full = std::filesystem::absolute(folder.empty() ? "." : folder, error);
  if (error) full = folder;
  std::string text = full.lexically_normal().string();
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

std::string PathBelowDataFolder(const std::string& chosen, const std::string& dataFolder) {
  const std::string path = LowerWithBackslashes(chosen);
  std::string folder = LowerWithBackslashes(dataFolder);
  // The closing backslash makes the comparison stop at a folder's edge: "c:\data" must not match
  // "c:\database\a.png". With the folder "C:/Game/Data", the choice "C:/Game/Data/CG/A.png" gives
  // "cg\a.png". The data folder itself has nothing below it and comes back whole.
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  // Only a leading folder is taken off: the same names deeper in an outside path stay.
  if (!folder.empty() && path.size() > folder.size() &&
      path.compare(0, folder.size(), folder) == 0) {
    return path.substr(folder.size());
  }
  return path;
}

std::string FilePickerField(const std::string& path) {
  return PickerField(path, false);
}

std::string FolderPickerField(const std::string& path) {
  return PickerField(path, true);
}
