// Small path and string helpers. Paths use "\" or "/" as separators; names are UTF-8, whose
// multi-byte characters never contain a separator byte, so the helpers scan bytes.
#pragma once

#include <string>

// The process's current folder ending in a separator; asked once, then remembered.
std::string GetCurrentFolder();
std::string CopyPath(const std::string& path);
// ASCII letters only; every other byte stays.
void StringToLower(std::string& text);
void StringToUpper(std::string& text);
void StringToLower(char* text);
void StringToUpper(char* text);
// The part after the last separator (the whole path when there is none).
std::string GetFileName(const std::string& path);
// What follows the first "." of the file name ("b.png" for "a.b.png"); empty without one.
std::string GetFileExtension(const std::string& path);
// The part before the last separator, ending in a separator; empty when there is none.
std::string GetFolderName(const std::string& path);

// True for a relative name whose ".." steps climb above the folder it is read from
// ("data\..\..\x"); absolute names and names that stay inside are false.
bool LeavesItsFolder(const std::string& path);
// True for a name from the root ("/x", "\\x") or a drive ("c:x", "c:\\x").
bool IsAbsolutePath(const std::string& path);

// The disk path `path` (relative to the current folder) made absolute with every link in it
// followed; components that do not exist yet stay as given. Empty when it cannot be resolved.
std::string ResolveLinks(const std::string& path);
// True when `path` lies inside `folder`, below it rather than at it; both as ResolveLinks gives
// them.
bool LiesBelow(const std::string& folder, const std::string& path);
