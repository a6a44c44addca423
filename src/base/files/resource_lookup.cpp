#include "base/files/resource_lookup.h"

#include <sys/stat.h>

#include <filesystem>
#include <string_view>
#include <system_error>

#include "base/files/file_access.h"
#include "base/files/folders.h"
#include "base/files/path_utils.h"
#include "base/log.h"
#include "base/text_helpers.h"
#include "kit/file.h"

namespace {

const int32_t* g_resourceLanguage = nullptr;

bool SameSeparatorOrLetter(char a, char b) {
  auto fold = [](char c) {
    if (c == '/') return '\\';
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return fold(a) == fold(b);
}

// The length of the data folder at the start of `name`, 0 when the name does not start with it.
// Only the leading folder counts: "data\userdata\x" must not turn into "update\userupdate\x".
size_t DataFolderPrefix(const std::string& name) {
  const std::string& folder = g_dataFolder;
  if (folder.empty() || name.size() < folder.size()) return 0;
  for (size_t i = 0; i < folder.size(); ++i) {
    if (!SameSeparatorOrLetter(name[i], folder[i])) return 0;
  }
  return folder.size();
}

std::string Variant(std::string name, std::string_view from, std::string_view to) {
  ReplaceAll(name, from, to, false);
  return name;
}

struct Candidates {
  std::string inUpdate;      // the update folder beside the data folder
  std::string inDataUpdate;  // the data folder's own update folder
  std::string name;          // lower-cased and localised
  std::string cache;         // the data folder moved under the cache folder
};

Candidates BuildCandidates(const std::string& given) {
  Candidates c;
  c.name = given;
  StringToLower(c.name);
  c.name = LocalizePath(c.name);
  c.inUpdate = c.inDataUpdate = c.cache = c.name;
  if (size_t prefix = DataFolderPrefix(c.name)) {
    std::string rest = c.name.substr(prefix);
    c.inUpdate = g_updateFolderName + rest;
    // Before start-up sets the update folder there is no second update candidate.
    c.inDataUpdate = g_updateFolder.empty() ? c.inUpdate : g_updateFolder + rest;
    c.cache = g_cacheFolder + c.name;
  }
  return c;
}

// `folder` on disk with its links followed. The last answer is kept while the current folder
// stays the same, so a lookup resolves only the file's own path.
std::string ResolvedFolder(const std::string& folder) {
  thread_local std::string lastFolder, lastCurrent, lastResolved;
  std::error_code error;
  std::string current = std::filesystem::current_path(error).string();
  if (error) return {};
  if (folder != lastFolder || current != lastCurrent) {
    lastResolved = ResolveLinks(ResolveDiskPath(folder.c_str()));
    lastFolder = folder;
    lastCurrent = std::move(current);
  }
  return lastResolved;
}

// True when a component of `disk` from `start` on is a link. Components are looked at until one
// is missing (the rest can only be inside an archive).
bool PassesThroughLink(const std::string& disk, size_t start) {
  std::string prefix;
  prefix.reserve(disk.size());
  size_t pos = start;
  while (pos < disk.size()) {
    size_t end = disk.find('/', pos);
    if (end == std::string::npos) end = disk.size();
    if (end > pos) {
      prefix.assign(disk, 0, end);
      struct stat info;
      if (lstat(prefix.c_str(), &info) != 0) return false;
      if (S_ISLNK(info.st_mode)) return true;
    }
    pos = end + 1;
  }
  return false;
}

// A name of the game folder (or of the data folder, when that is given from the root) whose disk
// file lies elsewhere once links are followed is not game data: it is logged and passed over.
// Names of the engine's own folders (the player's files, the cache) are not game data either way.
// Only a name that passes through a link is resolved whole, so a plain lookup costs a few lstat.
bool LinksOutOfItsFolder(const std::string& name) {
  std::string folder = ".";
  size_t start = 0;
  if (IsAbsolutePath(name)) {
    start = DataFolderPrefix(name);
    if (start == 0) return false;
    folder = name.substr(0, start);
  }
  const std::string disk = ResolveDiskPath(name.c_str());
  // Matching letter case keeps every length, so the folder's part of `disk` ends where it did.
  if (disk.size() == name.size() && !PassesThroughLink(disk, start)) return false;
  const std::string inside = ResolvedFolder(folder);
  const std::string resolved = ResolveLinks(disk);
  if (!inside.empty() && LiesBelow(inside, resolved)) return false;
  // A game may link a face of the system's fonts in place of its own (the sample does); those
  // folders hold nothing of the player's.
  for (const char* fonts : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
    if (LiesBelow(fonts, resolved)) return false;
  }
  LogError("%s: a link leads out of the game folder, to %s; it is not read", name.c_str(),
           resolved.empty() ? "a place that cannot be told" : resolved.c_str());
  return true;
}

// The first name in `order` that exists, or empty. Asking whether a file exists opens nothing,
// so a file a link leads to outside the game folder is never opened.
template <size_t N>
std::string FirstExisting(const std::string (&order)[N]) {
  for (size_t i = 0; i < N; ++i) {
    bool tested = false;
    for (size_t j = 0; j < i && !tested; ++j) tested = order[j] == order[i];
    if (!tested && !order[i].empty() && FileExists(order[i], false) &&
        !LinksOutOfItsFolder(order[i])) {
      return order[i];
    }
  }
  return {};
}

// A data name that climbs out of the game folder is never read: it is logged and found nowhere.
bool Refused(const std::string& name) {
  if (!LeavesItsFolder(name)) return false;
  LogError("%s: the name leads out of the game folder and is not read", name.c_str());
  return true;
}

}  // namespace

bool InDataFolder(const std::string& name) {
  return DataFolderPrefix(name) > 0;
}

bool LeadsOutOfGameFolder(const std::string& name) {
  if (!IsAbsolutePath(name)) return LeavesItsFolder(name);
  const size_t prefix = DataFolderPrefix(name);
  return prefix == 0 || LeavesItsFolder(name.substr(prefix));
}

void SetResourceLanguage(const int32_t* languageMode) {
  g_resourceLanguage = languageMode;
}

std::string LocalizePath(const std::string& name) {
  if (!g_resourceLanguage || name.empty()) return name;
  const char* code = nullptr;
  switch (*g_resourceLanguage) {
    case 1:
      code = "en_us";
      break;
    case 2:
      code = "zh_cn";
      break;
    case 3:
      code = "zh_tw";
      break;
    default:
      return name;
  }
  std::string localized = name;
  ReplaceAll(localized, "ja_jp", code, false);
  return localized;
}

std::string GetImageCache(const std::string& name) {
  if (Refused(name)) return {};
  Candidates c = BuildCandidates(name);
  auto variant = [](const std::string& x) { return Variant(x, ".png", ".jpg"); };
  const std::string order[] = {
      c.inUpdate, c.inDataUpdate, variant(c.inUpdate), variant(c.inDataUpdate), variant(c.name),
      c.name,     c.cache,        variant(c.cache)};
  return FirstExisting(order);
}

std::string FindSoundFile(const std::string& name) {
  if (name.empty() || Refused(name)) return {};
  Candidates c = BuildCandidates(name);
  auto variant = [](const std::string& x) { return Variant(x, ".ogg", ".opus"); };
  const std::string order[] = {
      c.inUpdate,      c.inDataUpdate, variant(c.inUpdate), variant(c.inDataUpdate), c.name,
      variant(c.name), c.cache,        variant(c.cache)};
  return FirstExisting(order);
}

std::string GetSoundCache(const std::string& name) {
  if (name.empty()) return {};
  std::string found = FindSoundFile(name);
  if (found.empty()) {
    if (LeavesItsFolder(name)) return {};
    LogError("GetSoundCache:[%s]が見つかりません", name.c_str());
    return BuildCandidates(name).cache;
  }
  return found;
}
