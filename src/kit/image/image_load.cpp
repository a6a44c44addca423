// LoadGraph: images read through the kit's file source into new graphs.
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kit/draw/graph_store.h"
#include "kit/graph.h"
#include "kit/image/decode_stop.h"
#include "kit/image/image_decode.h"
#include "kit/movie.h"
#include "kit/movie/movie_graph.h"
#include "kit/system.h"
#include "kit/system/call_log.h"
#include "kit/system/work_beside_frame.h"

namespace {

bool HasMovieExtension(const char* path) {
  const char* dot = std::strrchr(path, '.');
  if (!dot || std::strpbrk(dot, "/\\")) return false;
  std::string extension;
  for (const char* c = dot + 1; *c; ++c) {
    extension += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  }
  for (const char* movie : {"ogv", "mpg", "mpeg", "mp4", "webm", "avi", "wmv"}) {
    if (extension == movie) return true;
  }
  return false;
}

// Loaded pictures are premultiplied as they are decoded when the caller asked for that.
PixelLayout LoadedLayout() {
  return CurrentDrawState().premulLoad ? PixelLayout::kPremultipliedArgb : PixelLayout::kArgb;
}

// A picture's read and decode, which may outlive the call that asked for it (a game ending
// meanwhile leaves it to end by itself), so it holds all it uses.
struct PictureRead {
  std::string path;
  PixelLayout layout = PixelLayout::kArgb;
  DecodedImage image;
  std::string error;
  bool read = false;
};

// Reads taking this long are said in an information line, with the window's presents meanwhile.
constexpr int64_t kLongReadMilliseconds = 100;

}  // namespace

bool LoadImageFile(const char* call, const char* path, DecodedImage& out, PixelLayout layout) {
  auto job = std::make_shared<PictureRead>();
  job->path = path;
  job->layout = layout;
  BesideFrameWait wait;
  const bool ended = RunBesideFrame(
      [job] { job->read = ReadImageFile(job->path.c_str(), job->image, job->error, job->layout); },
      &wait);
  if (wait.milliseconds >= kLongReadMilliseconds) {
    KitLog(kKitLogInfo,
           "%s: %s: read beside the frame in %lld ms, the window presented %d times, at most "
           "%lld ms apart",
           call, path, static_cast<long long>(wait.milliseconds), wait.presents,
           static_cast<long long>(wait.longestGapMilliseconds));
  }
  if (!ended) return false;
  if (!job->read) {
    LogImageLoadFailure(call, path, job->error);
    return false;
  }
  out = std::move(job->image);
  return true;
}

int LoadGraph(const char* path) {
  KitLogCall(KitCall::LoadGraph, {});
  if (!path) return -1;
  if (HasMovieExtension(path)) {
    return LoadMovieGraph(path, GetMovieRightImageAlphaFlag() != 0, CurrentDrawState().premulLoad);
  }
  DecodedImage image;
  if (!LoadImageFile("LoadGraph", path, image, LoadedLayout())) return -1;
  return AddPictureGraph(image.width, image.height, std::move(image.pixels), false);
}

int MakeGraphOfImageData(const uint8_t* data, size_t size, std::string& error) {
  DecodedImage image;
  if (!DecodeImageData(data, size, image, error, LoadedLayout())) return -1;
  return AddPictureGraph(image.width, image.height, std::move(image.pixels), false);
}

bool PictureLoadsStopped() {
  return DecodeStopRequested();
}

int SetUsePremulAlphaConvertLoad(bool on) {
  CurrentDrawState().premulLoad = on;
  return 0;
}
