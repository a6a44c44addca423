// A 64 MiB file fetched from a loopback server to disk: CNetwork::DownloadFile (side file, CRC-32
// of the written bytes, the window pumped between blocks, the checked rename) beside libcurl
// writing the same file.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "base/crc32.h"
#include "figure_reporter.h"
#include "kit/graph.h"
#include "kit/window.h"
#include "net/loopback_server.h"
#include "net/net_limits.h"
#include "net/network.h"

namespace {

namespace fs = std::filesystem;

// Compares the download rate of CNetwork::DownloadFile with bare libcurl, both fetching the same
// 64 MiB from one loopback server into one temporary folder. main starts the kit and libcurl,
// builds the shared Setup, runs both benchmarks through a reporter that keeps bytes per second,
// and prints the ratio. Setup must be released before KitEnd, so main resets it explicitly.
constexpr std::size_t kFileBytes = 64u << 20;

struct Setup {
  Setup() {
    std::string bytes(kFileBytes, '\0');
    uint32_t x = 12345;
    for (char& c : bytes) {
      // A fixed seed gives the same bytes on every run, and unsigned overflow simply wraps. The
      // top byte is used because the low bits of such a generator repeat after short periods.
      x = x * 1103515245u + 12345u;
      c = static_cast<char>(x >> 24);
    }
    char side[32];
    // The side file holds the CRC as eight hex digits, a space and the length, 67108864 here. It
    // must describe exactly the bytes served as /big.bin.
    std::snprintf(side, sizeof side, "%08x %zu", Crc32(bytes.data(), bytes.size()), bytes.size());
    server.Set("/big.bin.crc", LoopbackServer::Ok(side));
    server.Set("/big.bin", LoopbackServer::Ok(bytes));
    SetNetTestPort(server.Port());
    folder = fs::temp_directory_path() / ("kuv_bench_download_" + std::to_string(getpid()));
    fs::create_directories(folder);
  }
  ~Setup() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  LoopbackServer server;
  fs::path folder;
};

// The server and the folder end in main, before the kit and the program's statics do.
std::unique_ptr<Setup>& SetupSlot() {
  static std::unique_ptr<Setup> setup;
  return setup;
}

Setup& TheSetup() {
  if (!SetupSlot()) SetupSlot() = std::make_unique<Setup>();
  return *SetupSlot();
}

std::string Url() {
  return "http://127.0.0.1:" + std::to_string(TheSetup().server.Port()) + "/big.bin";
}

void BM_DownloadFile(benchmark::State& state) {
  Setup& setup = TheSetup();
  const std::string file = (setup.folder / "ours.bin").string();
  for (auto _ : state) {
    // Without its side file the file counts as changed and is fetched whole.
    fs::remove(file + ".crc");
    // This address carries no port, unlike Url(); the server's port was handed over through
    // SetNetTestPort.
    if (!CNetwork().DownloadFile("http://127.0.0.1/big.bin", file)) {
      state.SkipWithError("download failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}

size_t WriteToFile(char* data, size_t size, size_t count, void* file) {
  // fwrite returns items, while libcurl expects bytes and aborts the transfer if the result
  // differs from size * count.
  return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

void BM_CurlToFile(benchmark::State& state) {
  Setup& setup = TheSetup();
  const std::string file = (setup.folder / "curl.bin").string();
  CURL* curl = curl_easy_init();
  for (auto _ : state) {
    FILE* out = std::fopen(file.c_str(), "wb");
    curl_easy_setopt(curl, CURLOPT_URL, Url().c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);
    const CURLcode result = curl_easy_perform(curl);
    // Closed before the result is checked, so a failed transfer also releases the file, and the
    // final flush is part of the measured time.
    std::fclose(out);
    if (result != CURLE_OK) {
      state.SkipWithError("curl failed");
      break;
    }
  }
  curl_easy_cleanup(curl);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}

// Wall time also counts waiting for the server. Both settings become part of the benchmark's name,
// which main looks up literally: change them there too.
BENCHMARK(BM_DownloadFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CurlToFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

double BytesPerSecond(const benchmark::BenchmarkReporter::Run& run) {
  const auto c = run.counters.find("bytes_per_second");
  return c == run.counters.end() ? 0.0 : static_cast<double>(c->second);
}

}  // namespace

int main(int argc, char** argv) {
  // The copy pumps the window between blocks: a headless kit answers.
  setenv("KUV_HEADLESS", "1", 1);
  SetGraphMode(320, 240, 32);
  if (KitInit() != 0) return 1;
  curl_global_init(CURL_GLOBAL_DEFAULT);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Built ahead of the run so that generating the payload is not timed.
  TheSetup();
  FigureReporter reporter(BytesPerSecond);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto ours = reporter.Figure("BM_DownloadFile/min_time:2.000/real_time");
  const auto peer = reporter.Figure("BM_CurlToFile/min_time:2.000/real_time");
  // A filter that leaves out either benchmark gives no ratio, and a zero rate is never divided by.
  if (ours && peer && *peer > 0) {
    std::printf("DownloadFile %.0f MiB/s, curl %.0f MiB/s: ratio %.2f (goal >= 0.8)\n",
                *ours / (1 << 20), *peer / (1 << 20), *ours / *peer);
  }
  SetupSlot().reset();
  benchmark::Shutdown();
  curl_global_cleanup();
  KitEnd();
  return 0;
}
