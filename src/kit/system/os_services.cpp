/*
 * Finds the user's data, documents and temporary folders from the environment, and lets a program
 * detect that another instance is running through a record lock on a file in the data folder. Only
 * a lock held by another process makes the acquire call return false; when the check itself can't
 * be done, it warns and lets the start go on.
 */
#include "kit/os_services.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "kit/system.h"

namespace {

// Open descriptor that carries the lock, or -1. Closing any descriptor of the same file in this
// process drops a record lock, so the lock file must not be opened and closed elsewhere.
int g_instanceLock = -1;

// Drops trailing slashes, keeping "/" itself.
void TrimTrailingSlashes(std::string* path) {
  while (path->size() > 1 && path->back() == '/') path->pop_back();
}

// An XDG variable counts only when it holds an absolute path.
bool AbsoluteFromEnvironment(const char* name, std::string* path) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return false;
  *path = value;
  TrimTrailingSlashes(path);
  return true;
}

bool HomeFolder(std::string* path) {
  // A HOME that is unset or relative is passed over for the user database entry.
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') {
    *path = home;
  } else {
    const passwd* entry = getpwuid(getuid());
    if (!entry || !entry->pw_dir || entry->pw_dir[0] != '/') return false;
    *path = entry->pw_dir;
  }
  TrimTrailingSlashes(path);
  return true;
}

bool MakeFolders(const std::string& path) {
  // Makes each parent in turn: "/home/u/.local" gives "/home", "/home/u", then the whole path,
  // when no slash is left. Starting at 1 skips the root.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

}  // namespace

bool GetKitSpecialFolder(KitSpecialFolder folder, std::string* path) {
  const char* variable = folder == kFolderApplicationData ? "XDG_DATA_HOME" : "XDG_DOCUMENTS_DIR";
  if (folder != kFolderApplicationData && folder != kFolderMyDocuments) return false;
  if (AbsoluteFromEnvironment(variable, path)) return true;
  std::string home;
  if (!HomeFolder(&home)) return false;
  *path = home + (folder == kFolderApplicationData ? "/.local/share" : "/Documents");
  return true;
}

std::string GetKitTempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = tmp && *tmp ? tmp : "/tmp";
  // Ends in a slash, so a file name can be appended directly, unlike the special folders.
  if (folder.back() != '/') folder += '/';
  return folder;
}

bool AcquireSingleInstanceLock(const char* name) {
  if (g_instanceLock >= 0) return true;
  std::string folder;
  if (!GetKitSpecialFolder(kFolderApplicationData, &folder) || !MakeFolders(folder)) {
    KitLog(kKitLogWarning, "single instance: no user data folder; not checked");
    return true;
  }
  const std::string path = folder + "/" + (name && *name ? name : "kuv") + ".lock";
  // Close-on-exec: programs started from here must not keep the lock alive.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    KitLog(kKitLogWarning, "single instance: cannot open %s: %s; not checked", path.c_str(),
           std::strerror(errno));
    return true;
  }
  // A record lock belongs to this process alone: a child forked without exec (the error box's
  // helper) does not inherit it, so a box left open cannot keep the next start out.
  struct flock whole = {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  int result;
  do {
    result = fcntl(fd, F_SETLK, &whole);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    // POSIX allows either code for a lock that another process holds.
    const bool held = errno == EACCES || errno == EAGAIN;
    if (!held) {
      KitLog(kKitLogWarning, "single instance: cannot lock %s: %s; not checked", path.c_str(),
             std::strerror(errno));
    }
    close(fd);
    return !held;
  }
  g_instanceLock = fd;
  return true;
}

void ReleaseSingleInstanceLock() {
  if (g_instanceLock < 0) return;
  // Closing gives up the lock; the file itself stays on disk.
  close(g_instanceLock);
  g_instanceLock = -1;
}
