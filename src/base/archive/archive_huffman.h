// The archive Huffman codec: a static code whose tree travels as 256 byte weights.
//
// Stream: a head read most significant bit first (6-bit m1, decoded size in m1 + 1 bits, 6-bit
// m2, coded length in m2 + 1 bits, then per byte value a 3-bit g, a sign bit and a 2g + 2-bit
// magnitude giving the weight's change from the previous value's, modulo 65,536), padded to a
// byte, then every source byte's code, least significant bit first.
#pragma once

#include <cstdint>

// Writes one Huffman stream of `source` to `dest` (`capacity` bytes) and returns its length.
// With `dest` null only the length is computed, so callers can size the destination; 0 when
// the stream does not fit `capacity`.
uint64_t ArchiveHuffmanEncode(const uint8_t* source, uint64_t size, uint8_t* dest,
                              uint64_t capacity);

// Decodes the Huffman stream `stream` (`available` bytes on hand) into `dest` of `capacity`
// bytes and returns the decoded size. With `dest` null only the head is read and its decoded
// size returned. Returns -1 (logged) when the head or the coded bits run past `available`, or
// when the decoded size exceeds `capacity`.
int64_t ArchiveHuffmanDecode(const uint8_t* stream, uint64_t available, uint8_t* dest,
                             uint64_t capacity);
