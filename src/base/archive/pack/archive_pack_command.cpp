/*
 * Reads the arguments in one left-to-right pass, then makes a single PackFolder call with what it
 * gathered. A wrong argument ends the run before packing starts, through Usage, whose return value
 * becomes the exit status. The first plain name is the folder, the second the output.
 */
#include "base/archive/pack/archive_pack_command.h"

#include <cstdio>

#include "base/archive/archive_key.h"
#include "base/archive/pack/archive_packer.h"
#include "base/log.h"

namespace {

void PrintUsage(std::FILE* out) {
  std::fputs(
      "usage: kuvpack <folder> [<output.bin>] [--key <key-string>] [--quiet]\n"
      "\n"
      "Packs the entries of <folder> into an archive (default: <folder>.bin) that the game\n"
      "reads in the folder's place.\n"
      "  --key <key-string>  archive key string (default: the game's own)\n"
      "  --quiet             no progress line\n"
      "  --help              this text\n",
      out);
}

int Usage(const std::string& problem) {
  std::fprintf(stderr, "kuvpack: %s\n", problem.c_str());
  PrintUsage(stderr);
  return 1;
}

}  // namespace

int RunPackCommand(const std::vector<std::string>& args) {
  std::string folder, output;
  std::string key = kGameArchiveKeyString;
  bool quiet = false;
  bool namesOnly = false;  // after "--", names may begin with "-"
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Acts at once: arguments after it are not checked, but a bad one before it still ends in
    // Usage.
    if (!namesOnly && arg == "--help") {
      PrintUsage(stdout);
      return 0;
    } else if (!namesOnly && arg == "--quiet") {
      quiet = true;
    } else if (!namesOnly && arg == "--key") {
      // The next argument is taken whatever it looks like, so a key string may begin with "-".
      if (++i == args.size()) return Usage("--key needs a key string");
      key = args[i];
    } else if (!namesOnly && arg == "--") {
      namesOnly = true;
    } else if (!namesOnly && arg.size() > 1 && arg[0] == '-') {
      // A lone "-" is one byte long and so passes as a name.
      return Usage("unknown option " + arg);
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

  const int result = PackFolder(output, folder, key.c_str(), !quiet);
  // Ends the progress line, so that what follows starts on a line of its own.
  if (!quiet) std::fputc('\n', stdout);
  if (result != 0) {
    std::fputs(g_pendingLogText.c_str(), stderr);
    std::fprintf(stderr, "kuvpack: packing %s into %s failed\n", folder.c_str(), output.c_str());
    return 1;
  }
  if (!quiet) std::printf("packed %s into %s\n", folder.c_str(), output.c_str());
  return 0;
}
