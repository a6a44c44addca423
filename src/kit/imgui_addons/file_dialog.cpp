/*
 * Lets the user browse the disk one folder at a time and pick a path, through a model that does
 * the reading and an ImGui window that draws it. Show() sets the mode and filter, opens the start
 * folder, then each frame turns clicks into Up, Enter, Select and Choice calls on the browser.
 * Whatever changes the folder ends in Refresh, which rebuilds the listing and drops the selection.
 * Choice derives the result from folder, selection and mode, so the OK button and a double click
 * agree on it. Icons come from two providers shared by all dialogs.
 */
#include "kit/imgui_addons/file_dialog.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "kit/imgui_items.h"

namespace fs = std::filesystem;

namespace {

// Built on the first call, so providers can be set from another file's static initialiser without
// depending on initialisation order. The reference lets the setter replace the one shared object.
KitFileIconProvider& FileProvider() {
  static KitFileIconProvider provider;
  return provider;
}

KitFolderIconProvider& FolderProvider() {
  static KitFolderIconProvider provider;
  return provider;
}

// Folds ASCII letters only. Bytes of multi-byte UTF-8 characters lie above 0x7F and pass
// unchanged, and the locale has no influence.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Takes the part from the last dot on, dot included: "a.tar.GZ" gives ".gz". A name without a dot,
// or with its only dot in front as in ".profile", has no extension and gives an empty string.
std::string ExtensionOf(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : Lower(name.substr(dot));
}

}  // namespace

int KitFileKindOf(const std::string& name) {
  static const std::pair<const char*, int> kKinds[] = {
      {".h", kFileKindHeader},      {".hpp", kFileKindHeader},    {".c", kFileKindSource},
      {".cpp", kFileKindSource},    {".cc", kFileKindSource},     {".cxx", kFileKindSource},
      {".png", kFileKindImage},     {".jpg", kFileKindImage},     {".jpeg", kFileKindImage},
      {".bmp", kFileKindImage},     {".gif", kFileKindImage},     {".tga", kFileKindImage},
      {".webp", kFileKindImage},    {".dds", kFileKindImage},     {".pdf", kFileKindPdf},
      {".doc", kFileKindDocument},  {".docx", kFileKindDocument}, {".odt", kFileKindDocument},
      {".rtf", kFileKindDocument},  {".txt", kFileKindText},      {".md", kFileKindText},
      {".log", kFileKindText},      {".bin", kFileKindData},      {".dat", kFileKindData},
      {".db", kFileKindData},       {".sqlite", kFileKindData},   {".kuvsettings", kFileKindData},
      {".xls", kFileKindSheet},     {".xlsx", kFileKindSheet},    {".ods", kFileKindSheet},
      {".csv", kFileKindSheet},     {".ppt", kFileKindSlides},    {".pptx", kFileKindSlides},
      {".odp", kFileKindSlides},    {".zip", kFileKindArchive},   {".7z", kFileKindArchive},
      {".rar", kFileKindArchive},   {".gz", kFileKindArchive},    {".tar", kFileKindArchive},
      {".xz", kFileKindArchive},    {".bz2", kFileKindArchive},   {".wav", kFileKindAudio},
      {".ogg", kFileKindAudio},     {".mp3", kFileKindAudio},     {".opus", kFileKindAudio},
      {".flac", kFileKindAudio},    {".mp4", kFileKindVideo},     {".ogv", kFileKindVideo},
      {".mpg", kFileKindVideo},     {".mpeg", kFileKindVideo},    {".avi", kFileKindVideo},
      {".webm", kFileKindVideo},    {".mkv", kFileKindVideo},     {".xml", kFileKindMarkup},
      {".json", kFileKindMarkup},   {".html", kFileKindMarkup},   {".ini", kFileKindMarkup},
      {".atlas", kFileKindMarkup},  {".s", kFileKindScript},      {".lua", kFileKindScript},
      {".py", kFileKindScript},     {".js", kFileKindScript},     {".sh", kFileKindScript}};
  const std::string extension = ExtensionOf(name);
  // The table must hold lower-case extensions with their dot, because ExtensionOf returns that
  // form and the comparison is exact.
  for (const auto& [ext, kind] : kKinds) {
    if (extension == ext) return kind;
  }
  return kFileKindOther;
}

void SetKitFileDialogIconProviders(KitFileIconProvider file, KitFolderIconProvider folder) {
  FileProvider() = std::move(file);
  FolderProvider() = std::move(folder);
}

std::string KitFileDialogFileGlyph(int kind) {
  std::string glyph;
  // A provider that returns false may already have written something; clearing drops it, so the
  // caller sees an empty string whenever there is no icon.
  if (FileProvider() && !FileProvider()(kind, &glyph)) glyph.clear();
  return glyph;
}

std::string KitFileDialogFolderGlyph(bool open) {
  std::string glyph;
  if (FolderProvider() && !FolderProvider()(open, &glyph)) glyph.clear();
  return glyph;
}

// Replaces the earlier list but leaves the current listing as it is; the new filter shows from the
// next Refresh. " .PNG, jpg," becomes ".png" and ".jpg".
void KitFileBrowser::SetFilter(const std::string& filter) {
  extensions_.clear();
  size_t start = 0;
  // The bound includes size() so that a trailing comma ends in one empty item, which is skipped.
  // On the last item end becomes size(), so start moves to size() + 1 and the loop stops.
  while (start <= filter.size()) {
    size_t end = filter.find(',', start);
    if (end == std::string::npos) end = filter.size();
    std::string item = filter.substr(start, end - start);
    // For an item of blanks alone the search gives npos and the whole item is erased. The next
    // line then gets npos + 1, which wraps to 0, and erases nothing from an empty string.
    item.erase(0, item.find_first_not_of(" \t"));
    item.erase(item.find_last_not_of(" \t") + 1);
    if (!item.empty()) extensions_.push_back(Lower(item[0] == '.' ? item : "." + item));
    start = end + 1;
  }
}

bool KitFileBrowser::Open(const std::string& folder) {
  std::error_code error;
  fs::path path = folder.empty() ? fs::current_path(error) : fs::path(folder);
  // Made absolute and stripped of "." and ".." first, so that taking parents below climbs real
  // levels and stops at the root. With just "/data" present, "/data/a/b" ends at "/data".
  path = fs::absolute(path, error).lexically_normal();
  while (!fs::is_directory(path, error) && path.has_relative_path()) path = path.parent_path();
  // Reached with a non-folder when even the root can't be used, for example a drive that is not
  // there.
  if (!fs::is_directory(path, error)) path = fs::current_path(error);
  std::string text = path.string();
  // A trailing slash would make the first parent_path() strip the slash alone, so Up would seem to
  // do nothing. The size test keeps the root "/" whole.
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  folder_ = text;
  return Refresh();
}

// Clears before reading, so a folder that can't be opened leaves an empty listing and no
// selection, while folder_ keeps the new path. An error partway through keeps the entries read so
// far and still returns true.
bool KitFileBrowser::Refresh() {
  entries_.clear();
  selected_.clear();
  std::error_code error;
  fs::directory_iterator it(folder_, fs::directory_options::skip_permission_denied, error);
  if (error) return false;
  for (const fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) break;
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code kindError;
    // Follows symbolic links, so a link to a folder is listed as one. An entry whose type can't be
    // read gives false here and is treated as a file.
    const bool folder = it->is_directory(kindError);
    if (folderMode_ && !folder) continue;
    // Folders skip the extension test; otherwise a filter would hide the way into them.
    if (!folder && !extensions_.empty() &&
        std::find(extensions_.begin(), extensions_.end(), ExtensionOf(name)) == extensions_.end()) {
      continue;
    }
    entries_.push_back({name, folder});
  }
  // Names equal but for letter case are ordered by their bytes, "A.txt" before "a.txt", which
  // keeps the order the same on each refresh although std::sort is not stable.
  std::sort(entries_.begin(), entries_.end(), [](const KitFileEntry& a, const KitFileEntry& b) {
    if (a.folder != b.folder) return a.folder;
    const std::string la = Lower(a.name), lb = Lower(b.name);
    return la != lb ? la < lb : a.name < b.name;
  });
  return true;
}

// Accepts only a folder in the current listing. It must return straight after Refresh, which
// empties the vector this loop is walking.
bool KitFileBrowser::Enter(const std::string& name) {
  for (const KitFileEntry& entry : entries_) {
    if (entry.folder && entry.name == name) {
      folder_ = (fs::path(folder_) / name).string();
      return Refresh();
    }
  }
  return false;
}

bool KitFileBrowser::Up() {
  const fs::path path(folder_);
  // At the root there is no relative part left, and a root's parent is itself, so the listing and
  // selection stay untouched.
  if (!path.has_relative_path()) return false;
  folder_ = path.parent_path().string();
  return Refresh();
}

bool KitFileBrowser::Select(const std::string& name) {
  for (const KitFileEntry& entry : entries_) {
    if (entry.name == name) {
      selected_ = name;
      return true;
    }
  }
  return false;
}

// The selection counts only if its type fits the mode. A folder selected in file mode therefore
// gives an empty path, which greys out OK.
std::string KitFileBrowser::Choice() const {
  if (!selected_.empty()) {
    for (const KitFileEntry& entry : entries_) {
      if (entry.name == selected_ && entry.folder == folderMode_) {
        return (fs::path(folder_) / selected_).string();
      }
    }
  }
  return folderMode_ ? folder_ : std::string();
}

bool KitFileDialog::Show(bool open, const KitFileDialogOptions& options, std::string* chosen) {
  if (open) {
    // Mode and filter have to be set before Open, because Open reads the folder with both of them.
    browser_.SetFolderMode(options.folderMode);
    browser_.SetFilter(options.folderMode ? std::string() : options.filter);
    browser_.Open(options.startFolder);
    open_ = true;
  }
  if (!open_) return false;

  std::string title = options.title;
  if (title.empty()) {
    title = options.folderMode ? "フォルダを選択してください" : "ファイルを選択してください";
  }
  char id[48];
  // ImGui takes the window's identity from "###" onward, so the title can change without making a
  // new window, and the object's address keeps two dialogs apart.
  std::snprintf(id, sizeof id, "###kit_file_dialog_%p", static_cast<void*>(this));
  title += id;

  // On the opening frame size and position are forced; on later frames they apply only to a window
  // ImGui has no settings for, so the user can resize and move it.
  const ImGuiCond cond = open ? ImGuiCond_Always : ImGuiCond_FirstUseEver;
  ImGui::SetNextWindowSize(ImVec2(options.width > 0.0f ? options.width : 640.0f,
                                  options.height > 0.0f ? options.height : 420.0f),
                           cond);
  if (options.x >= 0.0f && options.y >= 0.0f) {
    ImGui::SetNextWindowPos(ImVec2(options.x, options.y), cond);
  } else if (open) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
  }
  ImGui::SetNextWindowBgAlpha(options.backgroundAlpha);
  if (open) ImGui::SetNextWindowFocus();

  bool keepOpen = true;
  bool confirmed = false;
  std::string choice;
  if (ImGui::Begin(title.c_str(), &keepOpen, ImGuiWindowFlags_NoCollapse)) {
    if (ImGui::Button("..")) browser_.Up();
    KitImGuiNoteItem("..");
    ImGui::SameLine();
    ImGui::TextUnformatted(browser_.CurrentFolder().c_str());
    ImGui::Separator();

    // Height kept below the list for two rows: the pending path and the buttons.
    const float footer = ImGui::GetFrameHeightWithSpacing() * 2.0f;
    if (ImGui::BeginChild("##kit_file_list", ImVec2(0.0f, -footer), true)) {
      // Entering a folder replaces the listing: walk a copy.
      const std::vector<KitFileEntry> entries = browser_.Entries();
      std::string enter;
      for (const KitFileEntry& entry : entries) {
        const std::string glyph = entry.folder ? KitFileDialogFolderGlyph(false)
                                               : KitFileDialogFileGlyph(KitFileKindOf(entry.name));
        const std::string label = (glyph.empty() ? std::string() : glyph + " ") + entry.name;
        const bool selected = browser_.Selected() == entry.name;
        if (ImGui::Selectable(label.c_str(), selected, ImGuiSelectableFlags_AllowDoubleClick)) {
          // Selecting comes first because Choice, used for a double click below, reads the
          // selection.
          browser_.Select(entry.name);
          if (ImGui::IsMouseDoubleClicked(0)) {
            if (entry.folder) {
              enter = entry.name;
            } else if (!browser_.FolderMode()) {
              choice = browser_.Choice();
              confirmed = !choice.empty();
            }
          }
        }
        KitImGuiNoteItem(entry.name.c_str());
      }
      // Done after the loop, so the remaining rows still match the listing they came from. The
      // pending path below is then already that of the new folder.
      if (!enter.empty()) browser_.Enter(enter);
    }
    ImGui::EndChild();

    // Held in one constant, so BeginDisabled and EndDisabled depend on the same value and stay
    // paired.
    const std::string pending = browser_.Choice();
    ImGui::TextUnformatted(pending.c_str());
    if (pending.empty()) ImGui::BeginDisabled();
    // A file confirmed by double click keeps its choice.
    if (ImGui::Button("OK") && !confirmed) {
      choice = pending;
      confirmed = true;
    }
    if (pending.empty()) ImGui::EndDisabled();
    KitImGuiNoteItem("OK");
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) keepOpen = false;
    KitImGuiNoteItem("Cancel");
  }
  // ImGui needs End even when Begin returned false.
  ImGui::End();

  // Closing here is what makes the path come out once: the next call without `open` returns at the
  // top.
  if (confirmed) {
    open_ = false;
    if (chosen) *chosen = choice;
    return true;
  }
  if (!keepOpen) open_ = false;
  return false;
}
