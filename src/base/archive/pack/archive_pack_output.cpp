/*
 * Writes the output under a temporary name and renames it to the target only when Commit finds
 * that no step failed, so a failed run leaves an existing target as it was. Open comes first, then
 * the writes, then Commit; Abandon, which the destructor also runs, deletes what was not
 * committed. An error sets failed_, after which writes return false at once.
 */
#include "base/archive/pack/archive_pack_output.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "base/archive/archive_key.h"
#include "base/log.h"

namespace {

// The C library is handed at most this many bytes per call.
constexpr size_t kWritePieceMax = 2147483647;
constexpr int kTemporaryNameTries = 16;

// Just the suffix differs from the target, so both names lie in one folder and the rename stays
// within it.
std::string TemporaryName(const std::string& target, std::mt19937& random) {
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".tmp%08x", static_cast<unsigned>(random()));
  return target + suffix;
}

}  // namespace

CPackOutput::~CPackOutput() {
  Abandon();
}

bool CPackOutput::Open(const std::string& target) {
  Abandon();
  targetPath_ = target;
  failed_ = false;
  std::mt19937 random(std::random_device{}());
  for (int i = 0; i < kTemporaryNameTries; ++i) {
    temporaryPath_ = TemporaryName(target, random);
    // "x": never reuse a file someone else is writing.
    file_ = std::fopen(temporaryPath_.c_str(), "wbx");
    if (file_ != nullptr) return true;
    // Only a name already taken is worth another random suffix.
    if (errno != EEXIST) break;
  }
  LogError("cannot create %s: %s", temporaryPath_.c_str(), std::strerror(errno));
  temporaryPath_.clear();
  return false;
}

bool CPackOutput::Fail(const char* what) {
  // Must run right after the failing call, while errno still tells the cause; only the first
  // failure is logged.
  if (!failed_) LogError("%s %s: %s", what, temporaryPath_.c_str(), std::strerror(errno));
  failed_ = true;
  return false;
}

bool CPackOutput::Write(const void* data, size_t size) {
  if (file_ == nullptr || failed_) return false;
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const size_t piece = size < kWritePieceMax ? size : kWritePieceMax;
    if (std::fwrite(p, 1, piece, file_) != piece) return Fail("cannot write");
    p += piece;
    size -= piece;
  }
  return true;
}

// Scrambles `data` in place, so the caller's buffer no longer holds the plain bytes afterwards.
bool CPackOutput::WriteScrambled(uint8_t* data, size_t size, uint64_t position,
                                 const ArchiveKey& key) {
  ApplyArchiveKey(data, size, position, key);
  return Write(data, size);
}

bool CPackOutput::WriteAtStart(const void* data, size_t size) {
  if (file_ == nullptr || failed_) return false;
  if (std::fseek(file_, 0, SEEK_SET) != 0) return Fail("cannot seek in");
  if (!Write(data, size)) return false;
  // Back to the end, so that later writes append instead of overwriting what follows the start.
  if (std::fseek(file_, 0, SEEK_END) != 0) return Fail("cannot seek in");
  return true;
}

bool CPackOutput::Commit() {
  if (file_ == nullptr) return false;
  if (!failed_ && std::fflush(file_) != 0) Fail("cannot write");
  const bool closed = std::fclose(file_) == 0;
  // Cleared even when closing failed: a stream may not be closed twice, and Abandon closes any
  // that is still set.
  file_ = nullptr;
  if (!closed) Fail("cannot close");
  if (failed_) {
    Abandon();
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(temporaryPath_, targetPath_, ec);
  if (ec) {
    LogError("cannot replace %s: %s", targetPath_.c_str(), ec.message().c_str());
    Abandon();
    return false;
  }
  temporaryPath_.clear();
  return true;
}

void CPackOutput::Abandon() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (!temporaryPath_.empty()) {
    std::error_code ec;
    std::filesystem::remove(temporaryPath_, ec);
    temporaryPath_.clear();
  }
}
