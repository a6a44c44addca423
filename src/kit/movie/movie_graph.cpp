// Movie graphs: a graph whose pixel store is filled by a movie player.
#include "kit/movie/movie_graph.h"

#include <memory>
#include <string>
#include <vector>

#include "kit/draw/graph_store.h"
#include "kit/file.h"
#include "kit/movie/movie_decoder.h"
#include "kit/movie/movie_library.h"
#include "kit/movie/movie_player.h"
#include "kit/system.h"

namespace {

// Movies are read into memory whole (the file source serves the main thread only); larger
// files are refused.
constexpr int64_t kMaxMovieFileSize = int64_t{1} << 30;
// Audio kept from before the first frame, in floats (8 s of stereo at 48 kHz).
constexpr size_t kMaxEarlyAudio = 48000 * 2 * 8;

}  // namespace

int LoadMovieGraph(const char* path, bool rightHalfAlpha, bool premultiply) {
  // Without FFmpeg a movie fails as a file that cannot be decoded does (the cause was logged
  // once, the first time).
  const MovieLibrary* library = GetMovieLibrary();
  if (!library) {
    KitLog(kKitLogError, "LoadGraph: %s: movies cannot be decoded", path);
    return -1;
  }
  const int64_t size = GetKitFileSource().SizeOf(path);
  if (size < 0) {
    KitLog(kKitLogError, "LoadGraph: %s: cannot be read", path);
    return -1;
  }
  if (size > kMaxMovieFileSize) {
    KitLog(kKitLogError, "LoadGraph: %s: the movie is too large", path);
    return -1;
  }
  std::vector<uint8_t> bytes;
  if (!KitReadWholeFile(path, bytes)) {
    KitLog(kKitLogError, "LoadGraph: %s: cannot be read", path);
    return -1;
  }
  auto decoder = std::make_unique<MovieDecoder>(*library);
  std::string error;
  if (!decoder->Open(std::move(bytes), error)) {
    KitLog(kKitLogError, "LoadGraph: %s: %s", path, error.c_str());
    return -1;
  }
  // The first frame is decoded here, so a movie without a picture fails to load and a new graph
  // shows its first frame at once.
  MovieVideoFrame first;
  std::vector<float> earlyAudio, audio;
  for (;;) {
    int64_t audioTime = -1;
    const MovieDecoder::Step step = decoder->Next(first, audio, audioTime);
    if (step == MovieDecoder::Step::kVideo) break;
    if (step == MovieDecoder::Step::kAudio && earlyAudio.size() + audio.size() <= kMaxEarlyAudio) {
      earlyAudio.insert(earlyAudio.end(), audio.begin(), audio.end());
    }
    if (step == MovieDecoder::Step::kEnd) {
      error = decoder->TakeError();
      KitLog(kKitLogError, "LoadGraph: %s: no picture could be decoded%s%s", path,
             error.empty() ? "" : ": ", error.c_str());
      return -1;
    }
  }
  auto player = std::make_shared<MoviePlayer>(std::move(decoder), std::move(first),
                                              std::move(earlyAudio), rightHalfAlpha, premultiply);
  const int width = player->PictureWidth();
  const int height = player->PictureHeight();
  auto store = std::make_shared<PixelStore>();
  store->width = width;
  store->height = height;
  store->pixels.assign(static_cast<size_t>(width) * height, 0u);
  player->Attach(*store);
  store->source = player;
  auto graph = std::make_unique<Graph>();
  graph->store = std::move(store);
  graph->width = width;
  graph->height = height;
  return AddGraph(std::move(graph));
}

MoviePlayer* FindMoviePlayer(int graph) {
  const Graph* g = FindGraph(graph);
  if (!g || !g->store->source) return nullptr;
  return dynamic_cast<MoviePlayer*>(g->store->source.get());
}
