// One used file copied into the copy folder, never outside it and never as a half file.
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "base/files/path_utils.h"
#include "debug/tools/file_tools.h"
#include "kit/file.h"

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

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

// The game folder: the one the copy folder stands in, links resolved.
std::string GameFolderOf(const std::string& usedFolder) {
  fs::path used = fs::absolute(usedFolder).lexically_normal();
  if (!used.has_filename()) used = used.parent_path();
  return ResolveLinks(used.parent_path().string());
}

// Why `path` may not be read or written: a link takes it out of the game folder. Empty when it
// may; `resolved` receives where it leads.
std::string LinkRefusalOf(const std::string& game, const fs::path& path, std::string* resolved) {
  if (game.empty()) return "the game folder cannot be resolved";
  *resolved = ResolveLinks(path.string());
  if (resolved->empty()) return "the path cannot be resolved: " + path.string();
  if (!LiesBelow(game, *resolved)) return "a link leads outside the game folder, to " + *resolved;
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
  const std::string game = GameFolderOf(ResolveDiskPath(usedFolder.c_str()));
  // The copy folder, or a folder below it, may be a link: nothing is written (no folder made)
  // where it would land outside the game folder.
  std::string resolvedTarget;
  reason = LinkRefusalOf(game, target, &resolvedTarget);
  if (!reason.empty()) {
    if (why) *why = reason;
    return UsedFileCopy::kLeadsOutside;
  }
  // Nor is anything read that a link (the file, or a folder on its way) takes outside.
  std::string resolvedSource;
  reason = LinkRefusalOf(game, source, &resolvedSource);
  if (!reason.empty()) {
    if (why) *why = reason;
    return UsedFileCopy::kReadsOutside;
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
  // From the place checked, so no link on the way is looked up again.
  fs::copy_file(resolvedSource, temporary, fs::copy_options::overwrite_existing, error);
  if (error) return fail(error);
  // The copy may be edited: it loses a read-only mark the original had.
  fs::permissions(temporary, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                  error);
  if (error) return fail(error);
  fs::rename(temporary, target, error);
  if (error) return fail(error);
  return UsedFileCopy::kCopied;
}
