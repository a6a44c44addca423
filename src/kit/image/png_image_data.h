// Inside the kit's PNG readers: what a picture's rows inflate to, and how far both readers walk
// its chunks to reach them, so that a decode costs what its pixels do whatever its chunks.
#pragma once

#include <cstddef>
#include <cstdint>

// The rows a picture's image data inflates to, each with its filter byte: an interlaced
// picture's are its seven passes' rows (a pass without columns or rows has none).
struct PngRows {
  uint64_t count = 0;
  uint64_t bytes = 0;
};
PngRows PngImageRows(uint32_t width, uint32_t height, int bitsPerPixel, bool interlaced);

// Deflate packs at most 1032 bytes into one: a file too short for its rows is cut off, and is
// refused before the pixel memory is taken.
inline constexpr char kPngTooShortReason[] = "file is too short for its declared size";
bool PngFileTooShort(const PngRows& rows, size_t fileBytes);

inline constexpr char kPngChunksPastBoundReason[] =
    "its chunks before the last row weigh more than its pixels could need";

// The chunks a decode walks after the header until its last row is in. Each weighs
// kPngChunkWeight, for stepping to it and checking it, and the image data's add their length.
// Encoders write the rows' data about once over (stored or fixed-code blocks an eighth more), in
// chunks of 8 KiB, one a row or one in all; twice the rows' bytes, a chunk a row and 1 MiB
// besides (metadata, and small pictures split into chunks of a byte) hold every file they write,
// and walking that much costs no more than decoding the pixels.
constexpr uint64_t kPngChunkWeight = 64;
class PngChunkBudget {
 public:
  explicit PngChunkBudget(const PngRows& rows);
  // False once the chunks walked weigh more than the rows could need.
  bool Walk(uint32_t length, bool imageData);

 private:
  uint64_t left_;
};
