// What pictures cost to decode, and how soon a stop takes effect.
//
// BM_KitJpeg/<case>/<side>: the kit's decode (DecodeImageData into straight RGBA, as the peer)
// of JPEGs of noise at quality 100, colours not subsampled, 512² and 4096²: /0 baseline, /1
// libjpeg's progressive script, /2 the same with a restart marker every MCU, /3 the dearest file
// of the kind encoders write that the cost bound accepts (the DC, then each component's whole
// band first short of seven bits and refined bit by bit: 7.5 passes), /4 the same with a restart
// marker every MCU (8.1 passes: refused after its header), /5 each component's whole band sent
// eight times over in full (11.6 passes: refused; no encoder writes the same band twice, so the
// scans are copied by hand), /6 arithmetic-coded (refused from its frame header). Beside them
// BM_PeerJpeg: libjpeg decoding the same files in a plain loop, no bound and no checks, refused
// files too: what a decode of each would cost.
// BM_KitPng/<side>: the kit's decode (straight RGBA) of an RGBA PNG of a soft picture with grain
// (1280x720: its image data inflated in one call; 4096²: in slices, asking between them whether
// to stop); BM_PeerPng: libpng's simplified reader on the same files.
// BM_KitPngLayout/<layout>: the kit's decode of a 4096² RGBA PNG of that picture, its rows
// deflated as zlib does and laid out: /0 in chunks of 8 KiB, /1 after 10 million empty chunks
// (refused by the weight of its chunks), /2 with 128 MiB more of image data after its rows,
// deflated zeros that would inflate to 128 GiB (decoded, the rest not read), /3 with a bad filter
// type in its last row (fails once).
// BM_StopLatency/<kind>: from a stop flag set 40 ms into a decode on another thread to the
// decode's return: /0 the dearest 4096² JPEG, /1 the 4096² PNG, /2 a 4096² uncompressed DDS.
// Goal: a stop within 10 ms.
#include "kit/image/image_decode.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "asset_drawing.h"
#include "figure_reporter.h"
#include "kit/image/decode_stop.h"
#include "support/dds_writing.h"
#include "support/jpeg_writing.h"
#include "support/png_chunks.h"

namespace {

std::vector<uint8_t> Noise(size_t bytes, uint32_t seed) {
  std::vector<uint8_t> out(bytes);
  for (uint8_t& b : out) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 16);
  }
  return out;
}

enum JpegCase {
  kBaseline,
  kLibjpegProgressive,
  kProgressiveRestarts,
  kDearest,
  kDearestRestarts,
  kBandEightTimes,
  kArithmetic,
  kJpegCases
};

// Where each scan's group of segments (its tables, then the scan header and its coded data)
// starts in a file, in order, and where the end marker lies (the last entry).
std::vector<size_t> ScanGroups(const std::vector<uint8_t>& file) {
  std::vector<size_t> starts;
  size_t groupStart = 0, at = 2;
  bool inScan = false;
  while (at + 1 < file.size()) {
    const uint8_t marker = file[at + 1];
    if (file[at] != 0xFF || marker == 0x00 || marker == 0xFF || (marker >= 0xD0 && marker <= 0xD7)) {
      at += file[at] == 0xFF && marker != 0xFF ? 2 : 1;
      continue;
    }
    if (inScan || groupStart == 0) groupStart = at;  // the first segment after coded data
    inScan = false;
    if (marker == 0xD9) break;
    if (marker == 0xDA) {
      starts.push_back(groupStart);
      groupStart = 0;
      inScan = true;
    }
    at += 2 + (size_t{file[at + 2]} << 8 | file[at + 3]);
  }
  starts.push_back(at);
  return starts;
}

// The DC of every component, then each component's whole band in one scan at full precision,
// that scan then repeated so that the band is sent `passes` times in all.
std::vector<uint8_t> RepeatedBands(int side, const std::vector<uint8_t>& rgb, int passes) {
  JpegLayout layout;
  layout.script = {{3, {0, 1, 2, 0}, 0, 0, 0, 0}};
  for (int c = 0; c < 3; ++c) layout.script.push_back({1, {c, 0, 0, 0}, 1, 63, 0, 0});
  const std::vector<uint8_t> once = EncodeJpeg(side, side, JCS_RGB, 3, rgb, kPlainJpeg, layout);
  const std::vector<size_t> groups = ScanGroups(once);  // DC, three bands, end
  std::vector<uint8_t> file(once.begin(), once.begin() + static_cast<long>(groups[1]));
  for (size_t band = 1; band <= 3; ++band) {
    for (int pass = 0; pass < passes; ++pass) {
      file.insert(file.end(), once.begin() + static_cast<long>(groups[band]),
                  once.begin() + static_cast<long>(groups[band + 1]));
    }
  }
  file.insert(file.end(), once.begin() + static_cast<long>(groups[4]), once.end());
  return file;
}

const std::vector<uint8_t>& JpegFile(int which, int side) {
  static std::vector<uint8_t> files[kJpegCases][2];
  std::vector<uint8_t>& file = files[which][side == 512 ? 0 : 1];
  if (file.empty()) {
    const std::vector<uint8_t> rgb = Noise(size_t(side) * side * 3, 7);
    JpegLayout layout;
    int scans = kPlainJpeg;
    switch (which) {
      case kProgressiveRestarts:
        layout.restartInterval = 1;
        [[fallthrough]];
      case kLibjpegProgressive:
        scans = kProgressiveJpeg;
        break;
      case kDearestRestarts:
        layout.restartInterval = 1;
        [[fallthrough]];
      case kDearest:
        layout.script = RefinedBandsScript(7);
        break;
      case kBandEightTimes:
        file = RepeatedBands(side, rgb, 8);
        return file;
      case kArithmetic:
        layout.arithmetic = true;
        break;
    }
    file = EncodeJpeg(side, side, JCS_RGB, 3, rgb, scans, layout);
  }
  return file;
}

// The kit's decode of `file` into straight RGBA, once an iteration; the label says how it ended.
void DecodeEachIteration(benchmark::State& state, const std::vector<uint8_t>& file) {
  std::string error;
  for (auto _ : state) {
    DecodedImage image;
    const bool ok = DecodeImageData(file.data(), file.size(), image, error);
    benchmark::DoNotOptimize(ok);
  }
  state.SetLabel(error.empty() ? "decoded" : error);
}

void BM_KitJpeg(benchmark::State& state) {
  const std::vector<uint8_t>& file =
      JpegFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  DecodeEachIteration(state, file);
  ImageHeader header;
  ReadImageHeader(file.data(), file.size(), &header);
  state.counters["passes"] = header.passes;
}
BENCHMARK(BM_KitJpeg)
    ->ArgsProduct({benchmark::CreateDenseRange(kBaseline, kArithmetic, 1), {512, 4096}})
    ->Unit(benchmark::kMillisecond);

void BM_PeerJpeg(benchmark::State& state) {
  const std::vector<uint8_t>& file = JpegFile(static_cast<int>(state.range(0)),
                                              static_cast<int>(state.range(1)));
  for (auto _ : state) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    std::vector<uint8_t> pixels(size_t(cinfo.output_width) * cinfo.output_height * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = pixels.data() + size_t(cinfo.output_scanline) * cinfo.output_width * 4;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_PeerJpeg)
    ->ArgsProduct({benchmark::CreateDenseRange(kBaseline, kBandEightTimes, 1), {512, 4096}})
    ->Unit(benchmark::kMillisecond);

// A soft gradient with a little grain, as painted backgrounds are.
const std::vector<uint8_t>& PngFile(int width, int height) {
  static std::vector<uint8_t> files[2];
  std::vector<uint8_t>& file = files[width == 4096 ? 1 : 0];
  if (file.empty()) {
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    const std::vector<uint8_t> grain = Noise(rgba.size(), 3);
    for (size_t i = 0; i < rgba.size(); i += 4) {
      const size_t x = i / 4 % width, y = i / 4 / width;
      rgba[i] = static_cast<uint8_t>(x * 255 / width + (grain[i] & 3));
      rgba[i + 1] = static_cast<uint8_t>(y * 255 / height + (grain[i + 1] & 3));
      rgba[i + 2] = static_cast<uint8_t>((x + y) * 127 / (width + height) + (grain[i + 2] & 3));
      rgba[i + 3] = 255;
    }
    file = EncodePixelsPng(width, height, rgba);
  }
  return file;
}

void BM_KitPng(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = width == 4096 ? 4096 : 720;
  DecodeEachIteration(state, PngFile(width, height));
}
BENCHMARK(BM_KitPng)->Arg(1280)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_PeerPng(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = width == 4096 ? 4096 : 720;
  const std::vector<uint8_t>& file = PngFile(width, height);
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, file.data(), file.size());
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_PeerPng)->Arg(1280)->Arg(4096)->Unit(benchmark::kMillisecond);

enum PngLayout { kEightKiBChunks, kEmptyChunks, kRunsOn, kLastRowFails, kPngLayouts };

const std::vector<uint8_t>& PngLayoutFile(int layout) {
  static std::vector<uint8_t> files[kPngLayouts];
  std::vector<uint8_t>& file = files[layout];
  if (!file.empty()) return file;
  constexpr int kSide = 4096;
  const std::vector<uint8_t> grain = Noise(size_t{kSide} * kSide * 4, 3);
  std::vector<uint8_t> raw;
  raw.reserve(size_t{kSide} * (kSide * 4 + 1));
  for (size_t y = 0; y < kSide; ++y) {
    raw.push_back(layout == kLastRowFails && y == kSide - 1 ? 5 : 0);
    for (size_t x = 0; x < kSide; ++x) {
      const uint8_t* g = grain.data() + (y * kSide + x) * 4;
      raw.insert(raw.end(), {static_cast<uint8_t>(x * 255 / kSide + (g[0] & 3)),
                             static_cast<uint8_t>(y * 255 / kSide + (g[1] & 3)),
                             static_cast<uint8_t>((x + y) * 127 / (2 * kSide) + (g[2] & 3)), 255});
    }
  }
  std::vector<uint8_t> stream = Deflated(raw, layout == kRunsOn ? Z_SYNC_FLUSH : Z_FINISH);
  if (layout == kRunsOn) {
    // 16 MiB of zeros deflated alone (starting with a literal, so self-contained), repeated.
    const std::vector<uint8_t> zeros = Deflated(std::vector<uint8_t>(16u << 20), Z_SYNC_FLUSH, -15);
    const size_t rows = stream.size();
    while (stream.size() - rows < (size_t{128} << 20)) {
      stream.insert(stream.end(), zeros.begin(), zeros.end());
    }
  }
  std::vector<std::vector<uint8_t>> chunks = PngImageData(stream, 8192);
  chunks.insert(chunks.begin(), PngHeader(kSide, kSide, 6));
  file = PngFileOf(chunks);
  if (layout == kEmptyChunks) {
    std::vector<uint8_t> empty;
    for (int i = 0; i < 10000000; ++i) AppendPngChunk(empty, "IDAT", nullptr, 0);
    file.insert(file.begin() + 8 + 25, empty.begin(), empty.end());
  }
  return file;
}

void BM_KitPngLayout(benchmark::State& state) {
  DecodeEachIteration(state, PngLayoutFile(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_KitPngLayout)->DenseRange(0, kPngLayouts - 1)->Unit(benchmark::kMillisecond);

const std::vector<uint8_t>& DdsFile() {
  static const std::vector<uint8_t> file =
      Dds(4096, 4096, DdsFormat{0x41u, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000u}},
          Noise(size_t{4096} * 4096 * 4, 5));
  return file;
}

void BM_StopLatency(benchmark::State& state) {
  const std::vector<uint8_t>& file = state.range(0) == 0   ? JpegFile(kDearest, 4096)
                                     : state.range(0) == 1 ? PngFile(4096, 4096)
                                                           : DdsFile();
  for (auto _ : state) {
    std::atomic<bool> stop{false};
    std::chrono::steady_clock::time_point returned;
    bool stopped = false;
    std::thread worker([&] {
      ScopedDecodeStop scope(&stop);
      DecodedImage image;
      std::string error;
      DecodeImageData(file.data(), file.size(), image, error);
      returned = std::chrono::steady_clock::now();
      stopped = IsDecodeStoppedReason(error);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    const auto set = std::chrono::steady_clock::now();
    stop = true;
    worker.join();
    if (!stopped) state.SkipWithError("the decode ended before the stop");
    state.SetIterationTime(std::chrono::duration<double>(returned - set).count());
  }
}
BENCHMARK(BM_StopLatency)
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunAndPrintFigures(argc, argv, [](const FigureReporter& figures) {
    for (const int side : {512, 4096}) {
      for (const int which : {kBaseline, kLibjpegProgressive, kProgressiveRestarts, kDearest}) {
        static const char* const kNames[] = {"baseline", "libjpeg progressive",
                                             "libjpeg progressive, restarts", "dearest"};
        const std::string args = "/" + std::to_string(which) + "/" + std::to_string(side);
        const std::string what = std::string("JPEG ") + kNames[which] + " " +
                                 std::to_string(side);
        PrintTimeRatio(figures, what.c_str(), ("BM_PeerJpeg" + args).c_str(),
                       ("BM_KitJpeg" + args).c_str(), "at least 0.9");
      }
      // The dearest file accepted against a baseline decode of the same picture.
      const std::string dearest =
          "BM_PeerJpeg/" + std::to_string(kDearest) + "/" + std::to_string(side);
      const std::string baseline = "BM_PeerJpeg/0/" + std::to_string(side);
      PrintTimeRatio(figures,
                     ("JPEG dearest accepted against baseline " + std::to_string(side)).c_str(),
                     baseline.c_str(), dearest.c_str(), "about 1/8");
    }
    PrintTimeRatio(figures, "PNG 1280x720", "BM_PeerPng/1280", "BM_KitPng/1280", "at least 1.0");
    PrintTimeRatio(figures, "PNG 4096x4096", "BM_PeerPng/4096", "BM_KitPng/4096", "at least 1.0");
    static const char* const kLayouts[] = {nullptr, "PNG 4096x4096 after 10 million empty chunks",
                                           "PNG 4096x4096 running on 128 MiB",
                                           "PNG 4096x4096 failing in its last row"};
    for (int layout = kEmptyChunks; layout < kPngLayouts; ++layout) {
      PrintTimeRatio(figures, kLayouts[layout], "BM_KitPngLayout/0",
                     ("BM_KitPngLayout/" + std::to_string(layout)).c_str(), "at least 1.0");
    }
  });
}
