#include "settings/save/slot_commit.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/files/file_access.h"
#include "base/log.h"
#include "kit/file.h"

namespace {

namespace fs = std::filesystem;

// The journal: this line, then one line per file the commit changes: '1' or '0' (the file
// existed before or not), a space and the file's name.
constexpr std::string_view kJournalHeader = "kuv slot commit\n";
// A journal names a few short file names; anything longer is not one.
constexpr std::size_t kMaxJournalSize = 4096;
constexpr char kStagedSuffix[] = ".new";
constexpr char kAsideSuffix[] = ".old";
// The whole-file writers write here before their own rename.
constexpr char kWriterSuffix[] = ".tmp";

struct JournalEntry {
  std::string name;
  bool existed = true;
  bool replace = true;  // false: the file is removed
};

std::function<bool()>& StepHook() {
  static std::function<bool()> hook;
  return hook;
}

bool Step() {
  return !StepHook() || StepHook()();
}

std::string DiskPath(const SlotFiles& files, const std::string& name) {
  return ResolveDiskPath((files.folder + name).c_str());
}

bool IsFile(const std::string& diskPath) {
  std::error_code error;
  return fs::is_regular_file(diskPath, error);
}

// True when no file of that name is left. A folder of that name is none of the slot's and stays.
bool RemoveStep(const std::string& diskPath) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(diskPath, error);
  if (!fs::exists(status) || fs::is_directory(status)) return true;
  if (!Step()) return false;
  fs::remove(diskPath, error);
  return !error;
}

bool MoveStep(const std::string& from, const std::string& to) {
  if (!Step()) return false;
  std::error_code error;
  fs::rename(from, to, error);
  return !error;
}

// Removes what interrupted commits leave beside the slot's files when no journal is pending.
void ClearLeftovers(const SlotFiles& files) {
  for (const std::string& name : files.names) {
    for (const std::string& suffix : {std::string(kStagedSuffix) + kWriterSuffix,
                                      std::string(kStagedSuffix), std::string(kAsideSuffix)}) {
      RemoveStep(DiskPath(files, name + suffix));
    }
  }
  RemoveStep(DiskPath(files, files.journal + kWriterSuffix));
}

// The entries of a journal on disk. Only the slot's own names are taken; a journal that cannot
// be read as one is undone as far as the moved-aside files allow, without removing any file.
std::vector<JournalEntry> ReadJournal(const SlotFiles& files, const std::string& diskPath) {
  std::vector<JournalEntry> everyFile;
  for (const std::string& name : files.names) everyFile.push_back({name, true, true});
  std::error_code error;
  const std::uintmax_t size = fs::file_size(diskPath, error);
  CFile file;
  if (error || size > kMaxJournalSize || file.ReadDirect(diskPath)) {
    LogError("%s: the journal of an interrupted save cannot be read", diskPath.c_str());
    return everyFile;
  }
  std::string_view text(file.data, static_cast<std::size_t>(file.size));
  // Written whole, a journal ends with its last line's line feed.
  if (!text.starts_with(kJournalHeader) || !text.ends_with('\n')) {
    LogError("%s: not a save journal", diskPath.c_str());
    return everyFile;
  }
  text.remove_prefix(kJournalHeader.size());
  std::vector<JournalEntry> entries;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const std::string name(line.size() > 2 ? line.substr(2) : std::string_view());
    const bool known = std::find(files.names.begin(), files.names.end(), name) != files.names.end();
    if (line.size() < 3 || (line[0] != '0' && line[0] != '1') || line[1] != ' ' || !known) {
      LogError("%s: a damaged save journal", diskPath.c_str());
      return everyFile;
    }
    const bool twice =
        std::any_of(entries.begin(), entries.end(),
                    [&name](const JournalEntry& entry) { return entry.name == name; });
    // A commit lists each file it changes once.
    if (twice) {
      LogError("%s: a damaged save journal", diskPath.c_str());
      return everyFile;
    }
    entries.push_back({name, line[0] == '1', true});
  }
  // A commit changes at least one file, so a journal that names none lost its lines.
  if (entries.empty()) {
    LogError("%s: a save journal that names no file", diskPath.c_str());
    return everyFile;
  }
  return entries;
}

// Puts back every file the journal's commit changed, then drops the journal. Repeating it after
// it was cut off anywhere gives the same result: a restored file has no moved-aside copy left,
// and a file the commit made anew is removed whatever lies beside it. (A copy moved aside beside
// a file the journal calls new is none of this commit's: moved back, the next run would remove
// it again as new.)
bool UndoCommit(const SlotFiles& files, const std::vector<JournalEntry>& entries) {
  bool restored = true;
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    const std::string target = DiskPath(files, entry->name);
    const std::string aside = DiskPath(files, entry->name + kAsideSuffix);
    if (!entry->existed) {
      restored = RemoveStep(target) && restored;
    } else if (IsFile(aside)) {
      restored = MoveStep(aside, target) && restored;
    }
  }
  const std::string journal = DiskPath(files, files.journal);
  if (!restored || !RemoveStep(journal)) {
    LogError("%s: the files of an interrupted save could not be put back", journal.c_str());
    return false;
  }
  ClearLeftovers(files);
  return true;
}

}  // namespace

SlotFileCommit::SlotFileCommit(SlotFiles files) : files_(std::move(files)) {}

SlotFileCommit::~SlotFileCommit() {
  for (const Change& change : changes_) {
    if (!change.replace) continue;
    RemoveStep(DiskPath(files_, change.name + kStagedSuffix + kWriterSuffix));
    RemoveStep(DiskPath(files_, change.name + kStagedSuffix));
  }
}

bool SlotFileCommit::Stage(const std::string& name, const void* data, std::size_t size) {
  return StageWrittenBy(name,
                        [&](const std::string& path) { return !WriteWholeFile(path, data, size); });
}

bool SlotFileCommit::StageWrittenBy(const std::string& name,
                                    const std::function<bool(const std::string&)>& write) {
  // Listed before it is written, so a half-written file is removed too.
  changes_.push_back({name, true});
  return Step() && write(DiskPath(files_, name + kStagedSuffix));
}

void SlotFileCommit::Remove(const std::string& name) {
  changes_.push_back({name, false});
}

bool SlotFileCommit::Commit() {
  std::vector<JournalEntry> entries;
  std::string text(kJournalHeader);
  for (const Change& change : changes_) {
    const bool existed = IsFile(DiskPath(files_, change.name));
    if (!change.replace && !existed) continue;
    entries.push_back({change.name, existed, change.replace});
    text += existed ? "1 " : "0 ";
    text += change.name + "\n";
  }
  const std::string journal = DiskPath(files_, files_.journal);
  if (!Step() || WriteWholeFile(journal, text.data(), text.size())) {
    LogError("%s: the save cannot begin", journal.c_str());
    return false;
  }
  bool moved = true;
  for (const JournalEntry& entry : entries) {
    const std::string target = DiskPath(files_, entry.name);
    if (entry.existed) moved = MoveStep(target, DiskPath(files_, entry.name + kAsideSuffix));
    if (moved && entry.replace) {
      moved = MoveStep(DiskPath(files_, entry.name + kStagedSuffix), target);
    }
    if (!moved) break;
  }
  // Removing the journal makes the new files the save.
  if (!moved || !RemoveStep(journal)) {
    LogError("%s: the files could not be replaced; the old ones are put back", journal.c_str());
    UndoCommit(files_, entries);
    return false;
  }
  changes_.clear();
  // A copy left here by a crash is cleared by the next recovery.
  for (const JournalEntry& entry : entries) {
    if (entry.existed) RemoveStep(DiskPath(files_, entry.name + kAsideSuffix));
  }
  return true;
}

bool RecoverSlotFiles(const SlotFiles& files) {
  const std::string journal = DiskPath(files, files.journal);
  if (!IsFile(journal)) {
    ClearLeftovers(files);
    return true;
  }
  LogWarning("%s: an interrupted save is undone", journal.c_str());
  return UndoCommit(files, ReadJournal(files, journal));
}

bool RemoveSlotFiles(const SlotFiles& files) {
  if (!RecoverSlotFiles(files)) return false;
  const std::string slotFile = DiskPath(files, files.names.front());
  if (!RemoveStep(slotFile)) {
    LogError("%s: cannot be removed; the slot stays as it was", slotFile.c_str());
    return false;
  }
  bool removed = true;
  for (const std::string& name : files.names) {
    for (const std::string& suffix :
         {std::string(), std::string(kWriterSuffix), std::string(kStagedSuffix),
          std::string(kStagedSuffix) + kWriterSuffix, std::string(kAsideSuffix)}) {
      removed = RemoveStep(DiskPath(files, name + suffix)) && removed;
    }
  }
  removed = RemoveStep(DiskPath(files, files.journal + kWriterSuffix)) && removed;
  if (!removed) LogError("%s: the slot is deleted, but some of its files stay", slotFile.c_str());
  return removed;
}

void SetSlotFileStepHook(std::function<bool()> hook) {
  StepHook() = std::move(hook);
}
