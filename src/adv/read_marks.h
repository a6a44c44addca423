// The lines of each script file that have been shown, over every play, and their file
// "kuv.kuvread3": one raw LZ4 block of the cereal binary archive of the table (container sizes
// as u64, lines as i32, little-endian), at most 5 MiB expanded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Script file name (as the file table holds it) -> lines read within that file.
using ReadMarks = std::unordered_map<std::string, std::unordered_set<int32_t>>;

inline constexpr std::size_t kReadMarksLz4Bound = 5 * 1024 * 1024;
inline constexpr char kReadMarksFileName[] = "kuv.kuvread3";

// The archive bytes of the table.
std::string SerializeReadMarks(const ReadMarks& marks);
// Reads archive bytes; every count and length is checked against the bytes left, and bytes
// after the table are refused. False (logged, `what` names the source) leaves `marks` as it was.
bool ParseReadMarks(const char* data, std::size_t size, ReadMarks& marks, const char* what);
// The file's bytes. False (logged) when the archive is larger than a reader expands.
bool EncodeReadMarksFile(const ReadMarks& marks, std::vector<uint8_t>& out);
// False (logged) when the block does not expand within 5 MiB or holds no whole table; `marks`
// is then as it was.
bool DecodeReadMarksFile(const uint8_t* data, std::size_t size, ReadMarks& marks,
                         const char* what);
