// User folders, the temporary folder and the single-instance lock.
#pragma once

#include <string>

// The numbers are the folder ids the engine passes.
enum KitSpecialFolder : int { kFolderMyDocuments = 5, kFolderApplicationData = 26 };

// Application Data: $XDG_DATA_HOME, else ~/.local/share. My Documents: $XDG_DOCUMENTS_DIR,
// else ~/Documents. No trailing separator. False when there is no home folder to go by.
bool GetKitSpecialFolder(KitSpecialFolder folder, std::string* path);
// $TMPDIR, else /tmp; always ends in '/'.
std::string GetKitTempFolder();

// Lets one instance of the program run at a time: an advisory lock on
// <Application Data>/<name>.lock, held until ReleaseSingleInstanceLock or the process ends.
// False while another process holds it. When the lock file cannot be made, the run goes on
// (true) and the cause is logged.
bool AcquireSingleInstanceLock(const char* name = "kuv");
void ReleaseSingleInstanceLock();
