// FFmpeg's libraries opened with dlopen by their sonames, and their calls looked up, on a thread
// started with the kit; the first movie joins it.
#include "kit/movie/movie_library.h"

#include <dlfcn.h>

#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

extern "C" {
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/macros.h>
#include <libavutil/version.h>
#include <libswresample/version.h>
#include <libswscale/version.h>
}

#include "kit/system.h"
#include "kit/system/leak_check.h"

namespace {

struct LibraryFile {
  const char* name;
  const char* soname;
};

// The sonames follow the headers' major versions, so the calls found have the types compiled
// against.
constexpr LibraryFile kLibraryFiles[kMovieLibraryFileCount] = {
    {"avutil", "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR)},
    {"avcodec", "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR)},
    {"avformat", "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR)},
    {"swscale", "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR)},
    {"swresample", "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR)},
};

// One load: the files it opens and what it found there.
struct Load {
  std::string fileNames[kMovieLibraryFileCount];
  MovieLibrary calls;
  std::string error;  // empty when every library and call was found
};

template <typename Call>
bool FindCall(void* const* handles, Load& load, MovieLibraryFile file, const char* name,
              Call& call) {
  call = reinterpret_cast<Call>(dlsym(handles[file], name));
  if (call) return true;
  load.error = load.fileNames[file] + " has no " + name;
  return false;
}

// Runs on the loader thread: it never logs.
void OpenLibraries(Load& load) {
#ifdef KUV_LEAK_CHECKED
  // What the libraries' start-up code keeps for the thread that opens them (libsrt's error
  // record, in a thread-specific slot) is theirs to free when that thread ends, not a leak here.
  __lsan::ScopedDisabler startUpKeepsItsOwn;
#endif
  void* handles[kMovieLibraryFileCount] = {};
  for (int i = 0; i < kMovieLibraryFileCount && load.error.empty(); ++i) {
    handles[i] = dlopen(load.fileNames[i].c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handles[i]) {
      const char* why = dlerror();
      load.error = why ? why : load.fileNames[i] + ": cannot be opened";
    }
  }
  if (load.error.empty()) {
#define KUV_MOVIE_LIBRARY_FIND(file, name) &&FindCall(handles, load, file, #name, load.calls.name)
    [[maybe_unused]] const bool found = true KUV_MOVIE_LIBRARY_CALLS(KUV_MOVIE_LIBRARY_FIND);
#undef KUV_MOVIE_LIBRARY_FIND
  }
  if (load.error.empty()) return;  // the libraries stay open for the rest of the run
  load.calls = MovieLibrary{};
  for (void* handle : handles) {
    if (handle) dlclose(handle);
  }
}

// Touched by the main thread only, but for `load` while `thread` runs.
struct Loader {
  std::string fileNames[kMovieLibraryFileCount];  // empty: the library's own soname
  std::unique_ptr<Load> load;
  std::thread thread;
  bool finished = false;
  bool reported = false;

  ~Loader() { Join(); }

  void Start() {
    if (load) return;
    load = std::make_unique<Load>();
    for (int i = 0; i < kMovieLibraryFileCount; ++i) {
      load->fileNames[i] = fileNames[i].empty() ? kLibraryFiles[i].soname : fileNames[i];
    }
    try {
      thread = std::thread([target = load.get()] { OpenLibraries(*target); });
    } catch (const std::system_error&) {
      OpenLibraries(*load);  // no thread to spare: the caller waits for it here
    }
  }

  void Join() {
    if (thread.joinable()) thread.join();
  }
};

Loader& TheLoader() {
  static Loader loader;
  return loader;
}

int FileByName(const char* name) {
  for (int i = 0; i < kMovieLibraryFileCount; ++i) {
    if (name && std::strcmp(kLibraryFiles[i].name, name) == 0) return i;
  }
  return -1;
}

}  // namespace

void StartMovieLibraryLoad() {
  TheLoader().Start();
}

const MovieLibrary* GetMovieLibrary() {
  Loader& loader = TheLoader();
  loader.Start();
  if (!loader.finished) {
    loader.Join();
    loader.finished = true;
  }
  const Load& load = *loader.load;
  if (load.error.empty()) return &load.calls;
  if (!loader.reported) {
    loader.reported = true;
    KitLog(kKitLogError, "movie: FFmpeg could not be loaded, so no movie can play: %s",
           load.error.c_str());
  }
  return nullptr;
}

const char* MovieLibrarySoname(const char* library) {
  const int file = FileByName(library);
  return file < 0 ? nullptr : kLibraryFiles[file].soname;
}

bool ReopenMovieLibraryAs(const char* library, const char* fileName) {
  const int file = FileByName(library);
  if (file < 0) return false;
  Loader& loader = TheLoader();
  loader.Join();
  loader.fileNames[file] = fileName ? fileName : "";
  loader.load.reset();
  loader.finished = false;
  loader.reported = false;
  return true;
}
