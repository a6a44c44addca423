// kuvpack: packs a data folder into an archive the engine reads in the folder's place.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/archive/archive_packer.h"
#include "base/log.h"

namespace {

void PrintUsage(std::FILE* out) {
  std::fputs(
      "usage: kuvpack <folder> [<output.bin>] [--key <key-string>] [--quiet]\n"
      "\n"
      "Packs the entries of <folder> into an archive (default: <folder>.bin).\n"
      "  --key <key-string>  archive key string (the default key when left out)\n"
      "  --quiet             no progress line\n"
      "  --help              this text\n",
      out);
}

int Usage(const char* problem) {
  std::fprintf(stderr, "kuvpack: %s\n", problem);
  PrintUsage(stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder, output;
  const char* key = nullptr;
  bool quiet = false;
  bool namesOnly = false;  // after "--", names may begin with "-"
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!namesOnly && arg == "--help") {
      PrintUsage(stdout);
      return 0;
    } else if (!namesOnly && arg == "--quiet") {
      quiet = true;
    } else if (!namesOnly && arg == "--key") {
      if (++i == argc) return Usage("--key needs a key string");
      key = argv[i];
    } else if (!namesOnly && arg == "--") {
      namesOnly = true;
    } else if (!namesOnly && arg.size() > 1 && arg[0] == '-') {
      return Usage(("unknown option " + arg).c_str());
    } else if (folder.empty()) {
      folder = arg;
    } else if (output.empty()) {
      output = arg;
    } else {
      return Usage("too many arguments");
    }
  }
  if (folder.empty()) return Usage("no folder given");
  if (output.empty()) {
    // "data/" packs to "data.bin", beside the folder.
    std::string base = folder;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    output = base + ".bin";
  }

  const int result = PackFolder(output, folder, key, !quiet);
  if (!quiet) std::fputc('\n', stdout);
  if (result != 0) {
    std::fputs(g_pendingLogText.c_str(), stderr);
    std::fprintf(stderr, "kuvpack: packing %s into %s failed\n", folder.c_str(), output.c_str());
    return 1;
  }
  if (!quiet) std::printf("packed %s into %s\n", folder.c_str(), output.c_str());
  return 0;
}
