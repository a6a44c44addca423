// The file and folder fields of the settings editors: the path shown read-only with a "..."
// button that opens the file dialog on the data folder; a chosen path is returned relative to
// the data folder (lower case, backslashes) or, outside it, whole.
#pragma once

#include <optional>
#include <string>

// The file dialog as the pickers call it every frame: `open` is true in the frame its button was
// pressed; it gives the chosen path in the frame the user confirms, else nothing. By default
// the kit's file dialog (one for files, one for folders); tests put their own in its place.
struct DebugPathDialogRequest {
  const char* id = "";
  bool open = false;
  std::string startFolder;
  bool folderMode = false;
  const char* title = "";
  float backgroundAlpha = 0.875f;
};
using DebugPathDialog = std::optional<std::string> (*)(const DebugPathDialogRequest& request);
extern DebugPathDialog g_debugPathDialog;

// The data folder as a whole path, ending in a separator.
std::string DataFolderFullPath();
// `chosen` lower-cased with backslashes; when it lies under `dataFolder` (compared without regard
// to letter case or separator kind), only the part below it.
std::string PathBelowDataFolder(const std::string& chosen, const std::string& dataFolder);

// The chosen path in the frame the user confirms, else an empty text.
std::string FilePickerField(const std::string& path);
std::string FolderPickerField(const std::string& path);
