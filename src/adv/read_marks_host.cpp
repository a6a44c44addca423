// The host's read marks: recorded as lines are shown, saved with every game save and when the
// host goes, read back once at start-up.
#include <lz4.h>

#include <filesystem>
#include <system_error>

#include "adv/adv_script.h"
#include "base/files/file_access.h"
#include "base/log.h"
#include "kit/file.h"
#include "settings/damaged_player_file.h"

void CAdvScript::MarkLineRead(int32_t position) {
  const ScriptLocation location = GetFileAndLine(LineOfPosition(position));
  lineWasRead = readMarks[location.file].insert(location.line).second ? 0 : 1;
}

bool CAdvScript::SaveReadMarks(const std::string& path) {
  if (readMarksSaveBlocked) {
    LogError("%s: not saved, so that the unreadable file there is kept", path.c_str());
    return false;
  }
  std::vector<uint8_t> bytes;
  if (!EncodeReadMarksFile(readMarks, bytes)) {
    LogError("セーブデータの圧縮に失敗しました");
    return false;
  }
  // Written beside the old file and renamed over it: a failed write leaves the old one whole.
  return !WriteWholeFile(path, bytes.data(), bytes.size());
}

bool CAdvScript::LoadReadMarks(const std::string& path) {
  const std::string diskPath = ResolveDiskPath(path.c_str());
  std::error_code error;
  if (!std::filesystem::exists(diskPath, error)) return false;
  // A block that expands within the bound is never longer than this.
  const auto largest = static_cast<std::uintmax_t>(LZ4_compressBound(kReadMarksLz4Bound));
  const std::uintmax_t size = std::filesystem::file_size(diskPath, error);
  CFile file;
  bool read = false;
  if (error || size > largest) {
    LogError("%s: not a read-marks file", path.c_str());
  } else if (file.ReadDirect(path)) {
    LogError("%s: cannot be read", path.c_str());
  } else {
    read = DecodeReadMarksFile(reinterpret_cast<const uint8_t*>(file.data),
                               static_cast<size_t>(file.size), readMarks, path.c_str());
  }
  // Saving over a damaged file would lose every mark it may still hold: it is kept under another
  // name and this run starts from what the table had.
  if (!read) readMarksSaveBlocked = !MoveDamagedPlayerFileAside(path);
  return read;
}
