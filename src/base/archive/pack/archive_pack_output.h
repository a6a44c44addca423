// The file an archive is written to: a temporary file beside the target, renamed over the
// target only once everything is written, so a failed pack leaves any old archive intact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/archive/archive_format.h"

class CPackOutput {
 public:
  CPackOutput() = default;
  CPackOutput(const CPackOutput&) = delete;
  CPackOutput& operator=(const CPackOutput&) = delete;
  // Removes the temporary file unless Commit succeeded.
  ~CPackOutput();

  // Creates the temporary file for `target`; false (logged) when it cannot be created.
  bool Open(const std::string& target);
  bool Write(const void* data, size_t size);
  // Writes `size` bytes scrambled with `key` from key position `position`; `data` is
  // scrambled in place.
  bool WriteScrambled(uint8_t* data, size_t size, uint64_t position, const ArchiveKey& key);
  // Writes `data` over the first bytes of the file, then goes back to the end.
  bool WriteAtStart(const void* data, size_t size);
  // Closes the file and renames it over the target; false (logged) when any write failed.
  bool Commit();
  // Closes and removes the temporary file.
  void Abandon();

  const std::string& temporaryPath() const { return temporaryPath_; }

 private:
  bool Fail(const char* what);

  std::FILE* file_ = nullptr;
  std::string targetPath_;
  std::string temporaryPath_;
  bool failed_ = false;
};
