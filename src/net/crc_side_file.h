// The ".crc" side file: the CRC-32 of a file in hexadecimal and, optionally, its size in decimal,
// as two words separated by white space (either may be in double quotes).
#pragma once

#include <cstdint>
#include <string_view>

struct CrcSideFile {
  uint32_t crc = 0;
  uint64_t size = 0;
  bool sizeGiven = false;
};

// False when the first word is not 1 to 8 hexadecimal digits, or a second word is not 1 to 19
// decimal digits. Words after the second are ignored.
bool ParseCrcSideFile(std::string_view text, CrcSideFile* out);
