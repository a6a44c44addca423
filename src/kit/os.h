// Operating-system services: folders, starting programs, the desktop's "open".
#pragma once

#include <string>
#include <vector>

// Creates one folder (its parent must exist); "\" and "/" both separate. True when the folder
// exists afterwards, including when it existed before.
bool CreateKitFolder(const char* path);
// How a folder stands as a place for the user's private files.
enum class KitFolderOwner { kOwn, kCannotMake, kNotAFolder, kOtherOwner, kWritableByOthers };
// Makes one folder (its parent must exist) for the user alone (mode 0700), unless something is
// there already, and tells whether it is the user's own: a folder, not a link, owned by the
// user and writable by no one else. Nothing planted by another user passes.
KitFolderOwner MakeKitPrivateFolder(const char* path);
// Starts a program without arguments, with `workingFolder` as its working folder. True when
// the program started; the kit collects its exit on its own.
bool StartKitProgram(const char* programPath, const char* workingFolder);
// Tests: while recording, a program start is kept (program path and working folder, "/"
// separated) and reported as started, and nothing is run.
void KitOsRecordProgramStarts(bool record);
struct KitProgramStart {
  std::string program;
  std::string folder;
};
const std::vector<KitProgramStart>& KitOsRecordedProgramStarts();
// Hands a file or address to the desktop's default handler (xdg-open). True when handed over.
bool OpenKitShell(const char* target);
