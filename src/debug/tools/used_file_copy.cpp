// One used file copied into the copy folder, never outside it and never as a half file.
#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "debug/tools/file_tools.h"
#include "kit/file.h"

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Why the name may not be copied, or empty when it may.
std::string RefusalOf(std::string_view name) {
  if (name.find(':') != std::string_view::npos) return "a drive or stream name";
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    if (name.substr(start, end - start) == "..") return "a \"..\" part leaves the folder";
    start = end + 1;
  }
  return {};
}

// True when `path` lies below `folder`; both have their links resolved.
bool IsBelow(const fs::path& folder, const fs::path& path) {
  const auto [inFolder, inPath] =
      std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return inFolder == folder.end() && inPath != path.end();
}

// Why the copy may not be written at `target`: a link (the copy folder, or a folder below it)
// takes it out of the game folder, the folder the copy folder stands in. Empty when it may.
std::string LinkRefusalOf(const fs::path& usedFolder, const fs::path& target) {
  fs::path used = fs::absolute(usedFolder).lexically_normal();
  if (!used.has_filename()) used = used.parent_path();
  std::error_code error;
  const fs::path game = fs::weakly_canonical(used.parent_path(), error);
  if (error) return "the game folder cannot be resolved: " + error.message();
  const fs::path resolved = fs::weakly_canonical(fs::absolute(target), error);
  if (error) return "the copy cannot be resolved: " + error.message();
  if (!IsBelow(game, resolved)) {
    return "a link leads outside the game folder, to " + resolved.string();
  }
  return {};
}

}  // namespace

std::vector<std::string> UniqueNames(const std::vector<std::string>& names) {
  std::vector<std::string> unique;
  std::unordered_set<std::string_view> seen;
  for (const std::string& name : names) {
    if (seen.insert(name).second) unique.push_back(name);
  }
  return unique;
}

UsedFileCopy CopyUsedFile(const std::string& dataFolder, const std::string& usedFolder,
                          const std::string& name, std::string* why) {
  std::string reason = RefusalOf(name);
  std::string_view relative = name;
  while (!relative.empty() && IsSeparator(relative.front())) relative.remove_prefix(1);
  if (reason.empty() && relative.empty()) reason = "no file name";
  if (!reason.empty()) {
    if (why) *why = reason;
    return UsedFileCopy::kRefused;
  }
  const fs::path source = ResolveDiskPath((dataFolder + std::string(relative)).c_str());
  const fs::path target = ResolveDiskPath((usedFolder + std::string(relative)).c_str());
  // The copy folder, or a folder below it, may be a link: nothing is written (no folder made)
  // where it would land outside the game folder.
  reason = LinkRefusalOf(ResolveDiskPath(usedFolder.c_str()), target);
  if (!reason.empty()) {
    if (why) *why = reason;
    return UsedFileCopy::kLeadsOutside;
  }
  std::error_code error;
  if (fs::exists(fs::symlink_status(target, error))) return UsedFileCopy::kAlreadyThere;

  const fs::path temporary = target.string() + ".kuvcopy";
  // A temporary left by an earlier run goes first: were it a link, the copy would follow it.
  fs::remove(temporary, error);
  if (error) {
    if (why) *why = error.message();
    return UsedFileCopy::kFailed;
  }
  auto fail = [&](const std::error_code& cause) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    if (why) *why = cause.message();
    return UsedFileCopy::kFailed;
  };
  if (target.has_parent_path()) {
    fs::create_directories(target.parent_path(), error);
    if (error) return fail(error);
  }
  fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, error);
  if (error) return fail(error);
  // The copy may be edited: it loses a read-only mark the original had.
  fs::permissions(temporary, fs::perms::owner_read | fs::perms::owner_write,
                  fs::perm_options::add, error);
  if (error) return fail(error);
  fs::rename(temporary, target, error);
  if (error) return fail(error);
  return UsedFileCopy::kCopied;
}
