// Movies: a 1280 x 720, 30 fps MPEG-1 movie (made here) decoded and shown through a movie graph
// as fast as it goes, beside FFmpeg's own decode loop of the same bytes (decode and sws_scale to
// RGBA, nothing shown); and the share of one core that playing it at real time takes.
#include "kit/movie.h"

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "figure_reporter.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/system.h"
#include "kit/testing.h"
#include "support/movie_maker.h"

namespace {

// Ninety frames at 30 fps make three seconds of movie, the length of the window in
// BM_KitMovieRealTime. The two throughput benchmarks run past that end, so the graph plays in a
// loop and the FFmpeg side seeks back to the start.
constexpr int kWidth = 1280, kHeight = 720, kFps = 30, kFrames = 90;

// Moving bands and a gradient, so every frame has work for the decoder.
void PaintMoving(int index, std::vector<uint8_t>& rgb) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
      // The casts keep only the low byte, so the ramps wrap: x = 250 in frame 1 gives 258, stored
      // as 2. Red moves 8 pixels to the left per frame and green 2 rows down.
      p[0] = static_cast<uint8_t>(x + index * 8);
      p[1] = static_cast<uint8_t>(y * 2 - index * 4);
      // Squares of 40 pixels, 200 or 40 by parity; adding index flips the parity, so each square
      // changes its blue value from one frame to the next.
      p[2] = static_cast<uint8_t>(((x / 40 + y / 40 + index) & 1) ? 200 : 40);
    }
  }
}

const std::vector<uint8_t>& MovieBytes() {
  // Encoded once, at the first call, and kept until the program ends. MoviePath writes these bytes
  // to disk and BM_FfmpegDecode's Reader points at them, so both sides decode the same movie, and
  // the encoding stays out of the timed loops.
  static const std::vector<uint8_t> bytes = [] {
    MovieRecipe recipe;
    recipe.width = kWidth;
    recipe.height = kHeight;
    recipe.fps = kFps;
    recipe.frames = kFrames;
    recipe.maxBFrames = 2;
    recipe.paint = PaintMoving;
    return MakeMovie(recipe);
  }();
  return bytes;
}

// The movie as a file in the temporary folder, removed at exit.
const std::string& MoviePath() {
  static const std::string path = [] {
    // The process id in the name keeps two runs at the same time from writing to one file.
    const std::string p = (std::filesystem::temp_directory_path() /
                           ("kuv_bench_movie_" + std::to_string(getpid()) + ".mpg"))
                              .string();
    // The stream is a temporary, destroyed at the end of this statement, which flushes and closes
    // the file before its path is handed to LoadGraph.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(MovieBytes().data()),
               static_cast<std::streamsize>(MovieBytes().size()));
    std::atexit([] { std::filesystem::remove(MoviePath()); });
    return p;
  }();
  return path;
}

// Ours: the test clock moves one frame on and the graph is drawn into a screen of its size.
void BM_KitMovie(benchmark::State& state) {
  InitGraph();
  KitTestStartClock();
  const int screen = MakeScreen(kWidth, kHeight, false);
  const int graph = LoadGraph(MoviePath().c_str());
  if (graph == -1) return state.SkipWithError("the movie did not load");
  SetDrawScreen(screen);
  SetDrawBlendMode(kBlendNone, 255);
  PlayMovieToGraph(graph, kMoviePlayLoop);
  for (auto _ : state) {
    // Integer division gives 33,333 microseconds, a third of a microsecond under a frame: 90 steps
    // add up to 2,999,970, just short of the movie's three seconds.
    KitTestAdvanceClockMicroseconds(1000000 / kFps);
    DrawGraph(0, 0, graph, 1);
  }
  // Makes the library report items_per_second, which Rate picks up as frames per second;
  // UseRealTime below bases it on wall time, so work done on other threads doesn't distort it.
  state.SetItemsProcessed(state.iterations());
  DeleteGraph(graph);
  DeleteGraph(screen);
  KitTestStopClock();
}
BENCHMARK(BM_KitMovie)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// What FFmpeg gets as its opaque pointer: ReadBytes and SeekBytes share this one position. The
// bytes are borrowed and must outlive the AVIO context.
struct Reader {
  const std::vector<uint8_t>* bytes;
  int64_t position = 0;
};

// Copies what is left, up to size, and moves the position on. With 70,000 bytes and a buffer of
// 65,536, the calls return 65,536, then 4,464, then AVERROR_EOF; the end has to be told by that
// code, not by 0. A position past the end also gives AVERROR_EOF.
int ReadBytes(void* opaque, uint8_t* buffer, int size) {
  auto* r = static_cast<Reader*>(opaque);
  const int n = static_cast<int>(
      std::min<int64_t>(size, static_cast<int64_t>(r->bytes->size()) - r->position));
  if (n <= 0) return AVERROR_EOF;
  std::memcpy(buffer, r->bytes->data() + r->position, static_cast<size_t>(n));
  r->position += n;
  return n;
}

int64_t SeekBytes(void* opaque, int64_t offset, int whence) {
  auto* r = static_cast<Reader*>(opaque);
  // AVSEEK_SIZE only asks for the length, so the position must not move. AVSEEK_FORCE is a flag
  // that may be added to whence and is masked off before the comparisons below.
  if (whence & AVSEEK_SIZE) return static_cast<int64_t>(r->bytes->size());
  if ((whence & ~AVSEEK_FORCE) == SEEK_SET)
    r->position = offset;
  else if ((whence & ~AVSEEK_FORCE) == SEEK_CUR)
    r->position += offset;
  else
    r->position = static_cast<int64_t>(r->bytes->size()) + offset;
  return r->position;
}

// The peer: FFmpeg's decode loop, one frame per iteration, from the start again at the end.
void BM_FfmpegDecode(benchmark::State& state) {
  Reader reader{&MovieBytes()};
  // Must come from av_malloc, because FFmpeg may free this buffer and put another in its place.
  // For the same reason the cleanup frees io->buffer and not this pointer.
  auto* buffer = static_cast<uint8_t*>(av_malloc(65536));
  AVIOContext* io = avio_alloc_context(buffer, 65536, 0, &reader, ReadBytes, nullptr, SeekBytes);
  AVFormatContext* format = avformat_alloc_context();
  // Set before avformat_open_input, which then reads through these callbacks and needs no file
  // name.
  format->pb = io;
  avformat_open_input(&format, nullptr, nullptr, nullptr);
  avformat_find_stream_info(format, nullptr);
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const AVCodec* codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
  AVCodecContext* decoder = avcodec_alloc_context3(codec);
  decoder->thread_count = 1;
  avcodec_parameters_to_context(decoder, format->streams[index]->codecpar);
  avcodec_open2(decoder, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
  SwsContext* scaler = nullptr;
  for (auto _ : state) {
    for (;;) {
      // A finished frame is taken before another packet is read, since one packet doesn't always
      // yield one frame: B-frames are decoded out of display order.
      if (avcodec_receive_frame(decoder, frame) == 0) break;
      if (av_read_frame(format, packet) < 0) {
        // At the end of the bytes both halves go back: the demuxer seeks to the start, and the
        // decoder drops its reference frames and any frame it still holds, so the new pass doesn't
        // build on the old one.
        av_seek_frame(format, index, 0, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(decoder);
        continue;
      }
      if (packet->stream_index == index) avcodec_send_packet(decoder, packet);
      av_packet_unref(packet);
    }
    // Returns the same context while sizes and format stay the same, so the scaler is set up in
    // the first iteration and reused.
    scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                  static_cast<AVPixelFormat>(frame->format), kWidth, kHeight,
                                  AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    uint8_t* planes[4] = {rgba.data(), nullptr, nullptr, nullptr};
    int strides[4] = {kWidth * 4, 0, 0, 0};
    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    av_frame_unref(frame);
    benchmark::DoNotOptimize(rgba.data());
  }
  state.SetItemsProcessed(state.iterations());
  sws_freeContext(scaler);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  // The format context goes first, as it reads through io; it doesn't free an I/O context supplied
  // by the caller, so the buffer and io are released by hand.
  avformat_close_input(&format);
  av_freep(&io->buffer);
  avio_context_free(&io);
}
BENCHMARK(BM_FfmpegDecode)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// Real time: the kit clock runs, the graph is drawn every 16 ms for three seconds; the figure is
// the process's CPU time (every thread) over the wall time.
void BM_KitMovieRealTime(benchmark::State& state) {
  InitGraph();
  const int screen = MakeScreen(kWidth, kHeight, false);
  const int graph = LoadGraph(MoviePath().c_str());
  if (graph == -1) return state.SkipWithError("the movie did not load");
  SetDrawScreen(screen);
  SetDrawBlendMode(kBlendNone, 255);
  double share = 0;
  for (auto _ : state) {
    PlayMovieToGraph(graph, kMoviePlayLoop);
    const double cpu = CpuSeconds();
    const int start = GetNowCount();
    while (GetNowCount() - start < 3000) {
      DrawGraph(0, 0, graph, 1);
      Sleep(16);
    }
    // Divided by the time really elapsed, since the last draw and sleep can run past 3000 ms. For
    // example, 0.45 s of CPU over 3.0 s gives 0.15, printed as 15.0%.
    share = (CpuSeconds() - cpu) / ((GetNowCount() - start) / 1000.0);
    PauseMovieToGraph(graph);
  }
  state.counters["core_share"] = share;
  DeleteGraph(graph);
  DeleteGraph(screen);
}
BENCHMARK(BM_KitMovieRealTime)->Unit(benchmark::kMillisecond)->Iterations(1);

// Chooses the figure kept for a run: frames per second for the two throughput benchmarks, the core
// share for the real-time one, and 0 when a run has neither counter.
double Rate(const benchmark::BenchmarkReporter::Run& run) {
  const auto items = run.counters.find("items_per_second");
  if (items != run.counters.end()) return items->second.value;
  const auto share = run.counters.find("core_share");
  return share != run.counters.end() ? share->second.value : 0.0;
}

void PrintFigures(const FigureReporter& reporter) {
  // The names must match what the library builds from the registrations: MinTime(3.0), UseRealTime
  // and Iterations(1) each add a suffix. After a change there, the lookup finds nothing and the
  // line isn't printed.
  const auto ours = reporter.Figure("BM_KitMovie/min_time:3.000/real_time");
  const auto peer = reporter.Figure("BM_FfmpegDecode/min_time:3.000/real_time");
  if (ours && peer && *peer > 0) {
    std::printf(
        "1280x720 MPEG-1: movie graph %.1f fps, FFmpeg's loop %.1f fps: %.2fx (goal >= 0.8)\n",
        *ours, *peer, *ours / *peer);
  }
  if (const auto share = reporter.Figure("BM_KitMovieRealTime/iterations:1")) {
    std::printf("playing at real time takes %.1f%% of one core\n", *share * 100);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return RunAndPrintFigures(argc, argv, PrintFigures, Rate);
}
