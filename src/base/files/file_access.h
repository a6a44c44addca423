// Whole-file reads of game data (through the resource lookup and the kit's file API, so archives
// and update folders are seen) and of the player's own files (straight from disk).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class CFile {
 public:
  CFile() = default;
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Reads a game-data file whole. False on success, true on failure. A file of more than
  // `largest` bytes is refused, logged, before any of it is read.
  bool Read(const std::string& name, int64_t largest = INT32_MAX);
  // Reads a file on disk whole, without the lookup or archives. False on success, true on failure.
  bool ReadDirect(const std::string& name);

  // size bytes followed by a 0, so text can be used as a C string; null before a read and after
  // a failed one.
  char* data = nullptr;
  int size = 0;

 private:
  void Release();

  std::FILE* cFile_ = nullptr;
  int kitHandle_ = 0;
};

// Replaces the file with the bytes: they go to a temporary file in the same folder, which is then
// renamed over the old one, so a failed write leaves the old file as it was. False on success,
// true on failure (logged).
bool WriteWholeFile(const std::string& name, const void* data, size_t size);
// Deletes the file. False for an empty name (nothing done), true otherwise.
bool RemoveFile(const std::string& name);
// True when the kit's file API can size the name (a file inside an archive counts); with
// `resolve` the name first goes through GetImageCache.
bool FileExists(const std::string& name, bool resolve = false);
