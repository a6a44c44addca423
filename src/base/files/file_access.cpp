/*
 * Loads whole files into a zero-terminated block owned by CFile, and writes, deletes and checks
 * files by name. Read goes through GetImageCache and the kit's file calls, while ReadDirect,
 * WriteWholeFile and RemoveFile use ResolveDiskPath. Both reads first drop what the object held,
 * so earlier data pointers become invalid, and set size only once all bytes have arrived.
 */
#include "base/files/file_access.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "base/files/resource_lookup.h"
#include "base/log.h"
#include "kit/file.h"

namespace {

// The size is a 32-bit count; a larger file is refused rather than cut.
constexpr int64_t kMaxFileSize = INT32_MAX;

// A caller can lower the limit but not raise it past INT32_MAX, since CFile keeps the size in an
// int.
bool TooLarge(const std::string& name, int64_t fileSize, int64_t largest = kMaxFileSize) {
  largest = std::min(largest, kMaxFileSize);
  if (fileSize <= largest) return false;
  LogError("%s: %lld bytes is too large to read (at most %lld)", name.c_str(),
           static_cast<long long>(fileSize), static_cast<long long>(largest));
  return true;
}

char* AllocateTerminated(const std::string& name, int64_t fileSize) {
  char* block = static_cast<char*>(DxAlloc(static_cast<size_t>(fileSize) + 1));
  if (!block) {
    LogError("%s: no memory for %lld bytes", name.c_str(), static_cast<long long>(fileSize));
    return nullptr;
  }
  block[fileSize] = 0;
  return block;
}

}  // namespace

CFile::~CFile() {
  Release();
}

// Resets each member after freeing it, so calling it again does nothing. The block comes from
// DxAlloc and must go back through DxFree.
void CFile::Release() {
  if (kitHandle_ != 0) FileRead_close(kitHandle_);
  kitHandle_ = 0;
  if (cFile_) std::fclose(cFile_);
  cFile_ = nullptr;
  if (data) DxFree(data);
  data = nullptr;
  size = 0;
}

bool CFile::Read(const std::string& name, int64_t largest) {
  Release();
  std::string resolved = GetImageCache(name);
  if (resolved.empty()) return true;
  int64_t fileSize = FileRead_size(resolved.c_str());
  if (fileSize < 0 || TooLarge(resolved, fileSize, largest)) return true;
  kitHandle_ = FileRead_open(resolved.c_str(), false);
  // Release closes any handle other than 0, so a negative one from a failed open is reset here.
  if (kitHandle_ <= 0) {
    kitHandle_ = 0;
    return true;
  }
  data = AllocateTerminated(resolved, fileSize);
  int64_t done = 0;
  // The source may deliver a file in pieces; only the end of the file stops the read.
  while (data && done < fileSize) {
    int64_t got = FileRead_read(data + done, fileSize - done, kitHandle_);
    // Stops on an error, an early end or an impossible count; done then falls short of fileSize
    // and the read fails below.
    if (got <= 0 || got > fileSize - done) break;
    done += got;
  }
  FileRead_close(kitHandle_);
  kitHandle_ = 0;
  if (!data || done != fileSize) {
    Release();
    return true;
  }
  size = static_cast<int>(fileSize);
  return false;
}

bool CFile::ReadDirect(const std::string& name) {
  Release();
  int64_t fileSize = -1;
  cFile_ = KitOpenRegularFile(ResolveDiskPath(name.c_str()).c_str(), &fileSize);
  if (!cFile_) return true;
  bool failed = fileSize < 0 || TooLarge(name, fileSize);
  if (!failed) data = AllocateTerminated(name, fileSize);
  // An empty file succeeds: zero bytes are asked for and read, and data points at the terminator
  // alone.
  failed =
      failed || !data ||
      std::fread(data, 1, static_cast<size_t>(fileSize), cFile_) != static_cast<size_t>(fileSize);
  std::fclose(cFile_);
  cFile_ = nullptr;
  if (failed) {
    Release();
    return true;
  }
  size = static_cast<int>(fileSize);
  return false;
}

bool WriteWholeFile(const std::string& name, const void* data, size_t size) {
  // Null data is accepted only together with size 0.
  if (name.empty() || (!data && size > 0)) {
    LogError("%s File Write Error.", name.c_str());
    return true;
  }
  if (!KitWriteFileReplacing(ResolveDiskPath(name.c_str()).c_str(), data, size)) {
    LogError("%s File Write Error. %s", name.c_str(), std::strerror(errno));
    return true;
  }
  return false;
}

bool RemoveFile(const std::string& name) {
  if (name.empty()) return false;
  // The result of remove is not looked at, so true does not tell whether a file was there.
  std::remove(ResolveDiskPath(name.c_str()).c_str());
  return true;
}

bool FileExists(const std::string& name, bool resolve) {
  if (!resolve) return FileRead_size(name.c_str()) != -1;
  std::string resolved = GetImageCache(name);
  return !resolved.empty() && FileRead_size(resolved.c_str()) != -1;
}
