// A dialog for choosing a file or a folder, on std::filesystem: a browser over one folder at a
// time (the model, usable without drawing) and an ImGui window that shows it. The dialog is
// called every frame and yields the chosen path once, in the frame the choice is confirmed.
#pragma once

#include <functional>
#include <string>
#include <vector>

// What a file is, for its icon: the icon providers receive these numbers.
enum KitFileKind : int {
  kFileKindOther = 0,
  kFileKindHeader = 1,      // .h .hpp
  kFileKindSource = 2,      // .c .cpp .cc .cxx
  kFileKindImage = 3,       // .png .jpg .jpeg .bmp .gif .tga .webp .dds
  kFileKindPdf = 4,         // .pdf
  kFileKindDocument = 5,    // .doc .docx .odt .rtf
  kFileKindText = 6,        // .txt .md .log
  kFileKindData = 7,        // .bin .dat .db .sqlite .kuvsettings
  kFileKindSheet = 8,       // .xls .xlsx .ods .csv
  kFileKindSlides = 9,      // .ppt .pptx .odp
  kFileKindArchive = 10,    // .zip .7z .rar .gz .tar .xz .bz2
  kFileKindAudio = 11,      // .wav .ogg .mp3 .opus .flac
  kFileKindVideo = 12,      // .mp4 .ogv .mpg .mpeg .avi .webm .mkv
  kFileKindMarkup = 13,     // .xml .json .html .ini .atlas
  kFileKindScript = 14,     // .s .lua .py .js .sh
  kFileKindCount = 15,
};

// The kind of a file by its extension, in any letter case.
int KitFileKindOf(const std::string& name);

// Icon providers: each writes the glyph (UTF-8) for a file kind, or for a folder open or closed,
// into `glyph` (or draws it as ImGui text when `glyph` is null) and returns whether it gave one.
using KitFileIconProvider = std::function<bool(int kind, std::string* glyph)>;
using KitFolderIconProvider = std::function<bool(bool open, std::string* glyph)>;
// Shared by every dialog; empty providers (the default) show names without icons.
void SetKitFileDialogIconProviders(KitFileIconProvider file, KitFolderIconProvider folder);
// The glyph a dialog shows before a file or folder name: empty without a provider.
std::string KitFileDialogFileGlyph(int kind);
std::string KitFileDialogFolderGlyph(bool open);

struct KitFileEntry {
  std::string name;
  bool folder = false;
};

// The browser: one folder's listing (folders first, then files, each by name ignoring letter
// case; names starting with "." left out), the entry chosen in it, and confirmation.
class KitFileBrowser {
 public:
  // In folder mode the listing holds folders only and a confirmation yields a folder.
  void SetFolderMode(bool folderMode) { folderMode_ = folderMode; }
  bool FolderMode() const { return folderMode_; }
  // Extensions shown in file mode, as ".png,.jpg" (any letter case); empty shows every file.
  void SetFilter(const std::string& filter);

  // Opens a folder: the nearest existing one along its parents, else the current folder. The
  // selection is dropped. False when nothing could be listed.
  bool Open(const std::string& folder);
  // Re-reads the current folder.
  bool Refresh();
  const std::string& CurrentFolder() const { return folder_; }
  const std::vector<KitFileEntry>& Entries() const { return entries_; }
  // Goes into a listed folder, or up to the parent folder.
  bool Enter(const std::string& name);
  bool Up();

  // Chooses an entry of the listing by name; false when it is not listed.
  bool Select(const std::string& name);
  const std::string& Selected() const { return selected_; }
  // The path a confirmation yields now: the chosen file in file mode (empty without one); in
  // folder mode the chosen folder, else the current one.
  std::string Choice() const;

 private:
  bool folderMode_ = false;
  std::vector<std::string> extensions_;
  std::string folder_;
  std::vector<KitFileEntry> entries_;
  std::string selected_;
};

struct KitFileDialogOptions {
  bool folderMode = false;
  std::string startFolder;
  // An empty title gives the dialog's own.
  std::string title;
  std::string filter;
  // Size and position on first use; -1 leaves them to the dialog.
  float width = -1.0f, height = -1.0f;
  float x = -1.0f, y = -1.0f;
  float backgroundAlpha = 0.875f;
};

class KitFileDialog {
 public:
  // Call every frame inside an ImGui frame. `open` (re)opens the dialog at the start folder.
  // Returns true, with the path in *chosen, only in the frame the user confirms a choice ("OK",
  // or a double click on a file); false in every other frame, and after a cancel ("Cancel" or
  // the close box).
  bool Show(bool open, const KitFileDialogOptions& options, std::string* chosen);
  bool IsOpen() const { return open_; }
  KitFileBrowser& Browser() { return browser_; }

 private:
  KitFileBrowser browser_;
  bool open_ = false;
};
