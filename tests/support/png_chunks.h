// PNG files put together chunk by chunk, and zlib streams to fill them, for the tests and
// benchmarks that need files no encoder writes.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

inline void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// A chunk appended whole: length, type, data, checksum. Not inlined: g++ 12 then warns falsely
// about the inserts at -O2 and above.
[[gnu::noinline]] inline void AppendPngChunk(std::vector<uint8_t>& out, const char* type,
                                             const uint8_t* data, size_t size) {
  PutBe32(out, static_cast<uint32_t>(size));
  const size_t at = out.size();
  out.insert(out.end(), type, type + 4);
  if (size > 0) out.insert(out.end(), data, data + size);
  PutBe32(out, static_cast<uint32_t>(crc32(0, out.data() + at, static_cast<uInt>(size + 4))));
}

inline std::vector<uint8_t> PngChunk(const char* type, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> chunk;
  AppendPngChunk(chunk, type, data.data(), data.size());
  return chunk;
}

inline std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height, uint8_t colorType,
                                      uint8_t bitDepth = 8, bool interlaced = false) {
  std::vector<uint8_t> data;
  PutBe32(data, width);
  PutBe32(data, height);
  data.insert(data.end(), {bitDepth, colorType, 0, 0, static_cast<uint8_t>(interlaced)});
  return PngChunk("IHDR", data);
}

inline const std::vector<uint8_t>& PngSignature() {
  static const std::vector<uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return signature;
}

// The signature, the chunks, the end.
inline std::vector<uint8_t> PngFileOf(const std::vector<std::vector<uint8_t>>& chunks) {
  std::vector<uint8_t> file = PngSignature();
  for (const auto& chunk : chunks) file.insert(file.end(), chunk.begin(), chunk.end());
  AppendPngChunk(file, "IEND", nullptr, 0);
  return file;
}

// The stream as image data in chunks of `piece` bytes.
inline std::vector<std::vector<uint8_t>> PngImageData(const std::vector<uint8_t>& stream,
                                                      size_t piece) {
  std::vector<std::vector<uint8_t>> chunks;
  for (size_t at = 0; at < stream.size(); at += piece) {
    const auto from = stream.begin() + static_cast<long>(at);
    chunks.push_back(PngChunk(
        "IDAT",
        std::vector<uint8_t>(from, from + static_cast<long>(std::min(piece, stream.size() - at)))));
  }
  return chunks;
}

// `raw` deflated by zlib at its default level into a zlib stream (a raw deflate one with
// `windowBits` -15); `flush` Z_FINISH ends it, Z_SYNC_FLUSH leaves it open at a byte boundary,
// with no final block and no checksum.
inline std::vector<uint8_t> Deflated(const std::vector<uint8_t>& raw, int flush,
                                     int windowBits = 15) {
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  std::vector<uint8_t> out(deflateBound(&z, raw.size()) + 64);
  z.next_in = const_cast<Bytef*>(raw.data());
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, flush);
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return out;
}
