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

}  // namespace

int LoadGraph(const char* path) {
  KitLogCall(KitCall::LoadGraph, {});
  if (!path) return -1;
  if (HasMovieExtension(path)) {
    return LoadMovieGraph(path, GetMovieRightImageAlphaFlag() != 0, CurrentDrawState().premulLoad);
  }
  DecodedImage image;
  std::string error;
  if (!ReadImageFile(path, image, error, LoadedLayout())) {
    LogImageLoadFailure("LoadGraph", path, error);
    return -1;
  }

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
