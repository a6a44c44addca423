// The archive LZ codec: matches escaped by a marker byte chosen per stream.
//
// Stream: decoded size (u32), stream length including this 9-byte head (u32), marker (u8), then
// items. A byte other than the marker is a literal; marker + marker is a literal marker;
// marker + code byte (+ extension byte) + 1..3 distance bytes is a match of 4 to 8,195 bytes.
#pragma once

#include <cstdint>

// Length of the LZ head in front of the items.
inline constexpr uint32_t kArchiveLzHeadSize = 9;

// Largest stream ArchiveLzEncode writes for `size` source bytes: every literal of the marker
// value costs two bytes, and the marker is the rarest byte value, so at most size / 256 of them.
inline constexpr uint64_t ArchiveLzEncodeBound(uint64_t size) {
  return size + size / 256 + kArchiveLzHeadSize;
}

// Writes one LZ stream of `source` to `dest` (at least ArchiveLzEncodeBound(size) bytes) and
// returns its length; 0 when the stream would not fit its 32-bit length field. With `progress`
// it prints " 圧縮     " (10 columns) and a percentage to standard output as it goes.
uint32_t ArchiveLzEncode(const uint8_t* source, uint32_t size, uint8_t* dest, bool progress);

// Decoded size stated by the head of the LZ stream `stream` of `available` bytes; -1 when the
// head is incomplete.
int64_t ArchiveLzDecodedSize(const uint8_t* stream, uint64_t available);

// Decodes the LZ stream `stream` (`available` bytes on hand) into `dest` of `capacity` bytes
// and returns the decoded size. With `dest` null only the head's decoded size is returned.
// Returns -1 (logged) when the stream is truncated or corrupt, when its length field exceeds
// `available`, or when it decodes to more than `capacity` bytes or to other than its size.
int64_t ArchiveLzDecode(const uint8_t* stream, uint64_t available, uint8_t* dest,
                        uint64_t capacity);
