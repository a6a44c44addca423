#include "base/files/path_utils.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

size_t LastSeparator(const std::string& path) {
  return path.find_last_of("\\/");
}

std::string g_currentFolder;

}  // namespace

std::string GetCurrentFolder() {
  if (g_currentFolder.empty()) {
    std::error_code error;
    g_currentFolder = std::filesystem::current_path(error).string();
    if (!g_currentFolder.empty() && !IsSeparator(g_currentFolder.back())) g_currentFolder += '\\';
  }
  return g_currentFolder;
}

std::string CopyPath(const std::string& path) {
  return path;
}

void StringToLower(std::string& text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

void StringToUpper(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

void StringToLower(char* text) {
  for (; text && *text; ++text) {
    if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text - 'A' + 'a');
  }
}

void StringToUpper(char* text) {
  for (; text && *text; ++text) {
    if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
  }
}

std::string GetFileName(const std::string& path) {
  size_t separator = LastSeparator(path);
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string GetFileExtension(const std::string& path) {
  std::string name = GetFileName(path);
  size_t dot = name.find('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string GetFolderName(const std::string& path) {
  size_t separator = LastSeparator(path);
  if (separator == std::string::npos) return {};
  std::string folder = path.substr(0, separator);
  if (folder.empty() || !IsSeparator(folder.back())) folder += '\\';
  return folder;
}

bool IsAbsolutePath(const std::string& path) {
  return !path.empty() && (IsSeparator(path[0]) || (path.size() >= 2 && path[1] == ':'));
}

bool LeavesItsFolder(const std::string& path) {
  if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
  int64_t depth = 0;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("\\/", start);
    if (end == std::string::npos) end = path.size();
    const std::string_view part(path.data() + start, end - start);
    if (part == "..") {
      if (--depth < 0) return true;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return false;
}

std::string ResolveLinks(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return {};
  std::string resolved = std::filesystem::weakly_canonical(absolute, error).string();
  if (error) return {};
  return resolved;
}

bool LiesBelow(const std::string& folder, const std::string& path) {
  if (folder.empty() || path.empty()) return false;
  const std::filesystem::path inside(folder), candidate(path);
  auto [f, p] = std::mismatch(inside.begin(), inside.end(), candidate.begin(), candidate.end());
  // A folder given with a trailing separator ends in an empty name, which matches nothing.
  if (f != inside.end() && f->empty() && std::next(f) == inside.end()) f = inside.end();
  return f == inside.end() && p != candidate.end() && !p->empty();
}
