// CRC-32 as zlib and ZIP compute it (reflected polynomial 0xEDB88320).
#pragma once

#include <cstddef>
#include <cstdint>

// CRC-32 of `size` bytes. Pass a previous result as `previous` to continue over more bytes.
uint32_t Crc32(const void* data, size_t size, uint32_t previous = 0);
