// Test hooks of the movies: FFmpeg's libraries opened by other file names, to see a failed
// load, and decoders held back.
#include "kit/movie/movie_library_load.h"
#include "kit/movie/movie_shared.h"
#include "kit/testing.h"

bool KitTestOpenMovieLibraryAs(const char* library, const char* fileName) {
  return ReopenMovieLibraryAs(library, fileName);
}

const char* KitTestMovieLibrarySoname(const char* library) {
  return MovieLibrarySoname(library);
}

void KitTestHoldMovieDecoding(bool hold) {
  HoldMovieDecodeThreads(hold);
}
