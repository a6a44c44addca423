// Archive folders: a folder may ship as one archive "<folder>.<extension>" beside it, and every
// path below the folder is then read from that archive; paths the archive lacks are read loose.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kArchiveSlotCount = 4096;
inline constexpr int kArchiveHandleSlotCount = 32768;
// Handles are the slot number with these bits set; 0 means failure.
inline constexpr uint32_t kArchiveHandleTag = 0xF0000000u;
// Used when no archive extension is set.
inline constexpr const char* kArchiveDefaultExtension = "DXA";

// 1 to 63 characters; empty, null or longer clears it.
void SetDXArchiveExtension(const char* extension);
// Keeps the first 63 bytes; null clears it, and archives are then opened with the default key.
void SetArchiveKeyString(const char* keyString);

// Makes the archive-folder layer the kit's file source, so every kit loader reads archives.
void InstallArchiveFolders();
// Closes every handle, find and archive, and gives the kit back its plain file source when
// this layer was installed.
void EndArchiveFolders();

// Handle of the file at `path`, or 0. Reads are synchronous whatever `async` says.
uint32_t ArchiveFolderOpen(const char* path, bool async);
// 0, or -1 for a handle that is not open.
int ArchiveFolderClose(uint32_t handle);
// Whole items read.
uint64_t ArchiveFolderRead(void* buffer, uint64_t itemSize, uint64_t itemCount, uint32_t handle);
// origin 0 start, 1 current position, 2 end; the position is held within the file. 0 or -1.
int ArchiveFolderSeek(uint32_t handle, int64_t offset, int origin);
// The position, or -1 for a handle that is not open.
int64_t ArchiveFolderTell(uint32_t handle);
// 1 once a read found the end, else 0; -1 for a handle that is not open.
int ArchiveFolderAtEnd(uint32_t handle);
// 1 when no asynchronous work is pending (always, here); -1 for a handle that is not open.
int ArchiveFolderIdle(uint32_t handle);
// 1 for a file read from an archive, 0 for a loose file; -1 for a handle that is not open.
int ArchiveFolderInArchive(uint32_t handle);
// The file's decoded size, or -1 for a handle that is not open.
int64_t ArchiveFolderSize(uint32_t handle);
// Size of the file at `path` without decoding it; -1 when neither an archive nor the disk has
// it.
int64_t ArchiveFolderSizeOf(const char* path);

struct ArchiveFindDate {
  int year = 0;  // 0: no date
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

struct ArchiveFolderFindData {
  std::string name;
  bool isFolder = false;
  uint64_t size = 0;
  ArchiveFindDate creationTime;
  ArchiveFindDate lastWriteTime;
};

// Local date of a Windows file time (100 ns units since 1601); no date for 0.
ArchiveFindDate ArchiveFileTimeToLocalDate(uint64_t fileTime);

// Lists the entries matching the last component of `pattern` ('*', '?'), from the archive
// that serves the pattern's folder when one does (the loose folder is then not looked at),
// else from the loose folder. A find handle (> 0) with the first entry, or -1.
int ArchiveFolderFindFirst(const char* pattern, ArchiveFolderFindData& data);
// 0 with the next entry, -1 when there is none.
int ArchiveFolderFindNext(int findHandle, ArchiveFolderFindData& data);
int ArchiveFolderFindClose(int findHandle);
