// Arbitrary bytes as the journal an interrupted save left beside a slot's files, undone by the
// recovery that runs before the slot is read. The first two bytes give, for each of the slot's
// four files, what the folder holds (bits 0-1: nothing, the file, or a folder of that name;
// bit 2: the copy moved aside; bit 3: the staged copy); the third byte picks the step at which
// the file system refuses (0: none); the rest is the journal.
//
// A recovery that reports success leaves no journal and nothing staged or moved aside; a file
// with a copy moved aside holds that copy or is gone; any other file is as it was or gone; a
// file outside the slot is never touched. A recovery cut off at any step and then run again
// ends exactly where one run through ends, and a further run changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "base/log.h"
#include "scratch_folder.h"
#include "settings/save/slot_commit.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kNames[] = {"slot001.tss", "slot001.tss2", "player_1.json", "slot001.jpg"};
constexpr char kJournal[] = "slot001.tss.commit";
constexpr char kOutsider[] = "slot002.tss";

void Check(bool condition) {
  if (!condition) std::abort();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Every entry of the folder: its name and its content, or "<folder>".
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory()) {
      contents[name] = "<folder>";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      contents[name].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  return contents;
}

struct Stage {
  fs::path folder;
  SlotFiles files;
  Stage() {
    folder = fs::path(FuzzScratchFolder("journal")) / "save";
    files.folder = folder.string() + "/";
    files.journal = kJournal;
    for (const char* name : kNames) files.names.push_back(name);
  }

  // The folder as the input describes it.
  void Lay(const uint8_t* data, size_t size) {
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder);
    const unsigned layout = data[0] | data[1] << 8;
    for (size_t i = 0; i < std::size(kNames); ++i) {
      const unsigned bits = layout >> (4 * i);
      const std::string name = kNames[i];
      if ((bits & 3) == 1) WriteFile(folder / name, "now " + name);
      if ((bits & 3) >= 2) fs::create_directory(folder / name);
      if (bits & 4) WriteFile(folder / (name + ".old"), "old " + name);
      if (bits & 8) WriteFile(folder / (name + ".new"), "new " + name);
    }
    WriteFile(folder / kOutsider, "outside");
    std::ofstream(folder / kJournal, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 3), static_cast<std::streamsize>(size - 3));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Stage* stage = new Stage();
  if (size < 3) return 0;
  g_pendingLogText.clear();

  // Straight through.
  stage->Lay(data, size);
  const auto before = Contents(stage->folder);
  const bool recovered = RecoverSlotFiles(stage->files);
  const auto after = Contents(stage->folder);
  Check(after.at(kOutsider) == "outside");
  if (recovered) {
    Check(!after.contains(kJournal));
    for (const char* name : kNames) {
      const std::string n = name;
      Check(!after.contains(n + ".old") && !after.contains(n + ".new"));
      const auto now = after.find(n);
      if (now == after.end()) continue;
      if (before.contains(n + ".old")) {
        // Put back (or left out when the journal says the file is new); a folder in the way
        // is never removed.
        Check(now->second == "old " + n || now->second == "<folder>");
      } else {
        Check(before.contains(n) && now->second == before.at(n));
      }
    }
  } else {
    Check(after.contains(kJournal));
  }
  const bool again = RecoverSlotFiles(stage->files);
  Check(again || !recovered);
  const auto settled = Contents(stage->folder);

  // Cut off at one step, then run again until it succeeds or stops changing.
  if (data[2] != 0) {
    stage->Lay(data, size);
    int step = 0;
    SetSlotFileStepHook([&step, data] { return ++step != data[2]; });
    RecoverSlotFiles(stage->files);
    SetSlotFileStepHook(nullptr);
    RecoverSlotFiles(stage->files);
    RecoverSlotFiles(stage->files);
    Check(Contents(stage->folder) == settled);
  }
  g_pendingLogText.clear();
  return 0;
}
