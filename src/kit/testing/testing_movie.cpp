// Test hooks for FFmpeg's load: libraries opened by other file names, to see a failed load.
#include "kit/movie/movie_library_load.h"
#include "kit/testing.h"

bool KitTestOpenMovieLibraryAs(const char* library, const char* fileName) {
  return ReopenMovieLibraryAs(library, fileName);
}

const char* KitTestMovieLibrarySoname(const char* library) {
  return MovieLibrarySoname(library);
}
