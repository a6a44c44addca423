/*
 * Makes folders and starts other programs through POSIX calls. Folder and program paths may come
 * with backslashes, which become forward slashes before use. Both ways of starting something end
 * in Spawn, which reports a failure to the log and leaves a detached thread to wait for the child.
 * While recording is on, StartKitProgram only notes the request, but OpenKitShell still spawns.
 */
#include "kit/os.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "kit/system.h"

namespace {

bool g_recordProgramStarts = false;
std::vector<KitProgramStart> g_programStarts;

std::string NativePath(const char* path) {
  std::string native = path;
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Waits for the child in the background so it leaves no zombie behind.
void CollectExit(pid_t pid) {
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

bool Spawn(const char* file, char* const argv[], const char* workingFolder, bool searchPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string folder;
  if (workingFolder != nullptr && workingFolder[0] != '\0') {
    folder = NativePath(workingFolder);
    // The child changes folder before it executes the file, so the caller's own folder stays put
    // and a relative program path is looked up from workingFolder.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  }
  pid_t pid = 0;
  const int error = searchPath ? posix_spawnp(&pid, file, &actions, nullptr, argv, environ)
                               : posix_spawn(&pid, file, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The spawn calls return the error number themselves; errno is not the place to look.
  if (error != 0) {
    KitLog(kKitLogError, "cannot start %s (error %d)", file, error);
    return false;
  }
  CollectExit(pid);
  return true;
}

}  // namespace

bool CreateKitFolder(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  const std::string native = NativePath(path);
  if (mkdir(native.c_str(), 0777) == 0) return true;
  // EEXIST also comes back for a plain file, hence the folder test. A missing parent folder is a
  // failure, as only the last part is made.
  return errno == EEXIST && IsFolder(native);
}

KitFolderOwner MakeKitPrivateFolder(const char* path) {
  if (path == nullptr || path[0] == '\0') return KitFolderOwner::kCannotMake;
  std::string native = NativePath(path);
  // A trailing "/" would make lstat follow a link.
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  if (mkdir(native.c_str(), 0700) != 0 && errno != EEXIST) return KitFolderOwner::kCannotMake;
  struct stat info;
  if (lstat(native.c_str(), &info) != 0) return KitFolderOwner::kCannotMake;
  if (!S_ISDIR(info.st_mode)) return KitFolderOwner::kNotAFolder;
  if (info.st_uid != geteuid()) return KitFolderOwner::kOtherOwner;
  // Mode 0700 applies only to a folder made just now; one that was there keeps its own mode. So
  // 0755 passes, while 0775 has the group's write bit and is turned down.
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return KitFolderOwner::kWritableByOthers;
  return KitFolderOwner::kOwn;
}

bool StartKitProgram(const char* programPath, const char* workingFolder) {
  if (programPath == nullptr || programPath[0] == '\0') return false;
  std::string program = NativePath(programPath);
  if (g_recordProgramStarts) {
    g_programStarts.push_back({program, workingFolder != nullptr ? NativePath(workingFolder) : ""});
    return true;
  }
  char* const argv[] = {program.data(), nullptr};
  return Spawn(program.c_str(), argv, workingFolder, false);
}

void KitOsRecordProgramStarts(bool record) {
  g_recordProgramStarts = record;
  // Cleared on switching off as well, so read the recorded starts before that.
  g_programStarts.clear();
}

const std::vector<KitProgramStart>& KitOsRecordedProgramStarts() {
  return g_programStarts;
}

bool OpenKitShell(const char* target) {
  if (target == nullptr || target[0] == '\0') return false;
  std::string opener = "xdg-open";
  // Passed on unchanged as a single argument; no command shell splits or expands it.
  std::string argument = target;
  char* const argv[] = {opener.data(), argument.data(), nullptr};
  return Spawn(opener.c_str(), argv, nullptr, true);
}
