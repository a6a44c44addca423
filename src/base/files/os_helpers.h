// Folder creation, program start and the desktop's "open", as the engine uses them.
#pragma once

// Creates every level of `path` ("\" or "/" separated; a separator right after ":" or at the
// start is not a level). Paths of 260 bytes or more are refused with a logged error. True when
// the whole path exists as a folder afterwards.
bool CreateFolders(const char* path);
// Starts folder + "\" + program (at most 255 characters) with the folder as working folder.
bool RunProgram(const char* folder, const char* program);
// Opens a file or an address with the desktop's default handler.
bool OpenWithShell(const char* target);
