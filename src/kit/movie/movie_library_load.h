// Inside the kit: the load of FFmpeg's libraries, started with the kit so that they are open
// before the first movie asks for them, and made anew with other file names by tests.
#pragma once

// Starts opening the libraries on a thread of its own; does nothing once a load has started.
void StartMovieLibraryLoad();

// For tests, by the library's short name ("avutil", "avcodec", "avformat", "swscale",
// "swresample"): the file it is opened by when nobody renamed it (its soname for the major
// version of the headers compiled against, libavformat.so.59 and so on), or null for no such
// library.
const char* MovieLibrarySoname(const char* library);
// For tests: the next movie opens FFmpeg anew, with `fileName` in place of the library's own
// soname (null: its own again). Libraries already open stay open for the movies that use them.
// False for no such library.
bool ReopenMovieLibraryAs(const char* library, const char* fileName);
