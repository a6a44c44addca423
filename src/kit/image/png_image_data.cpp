/*
 * Works out how many bytes a PNG's rows inflate to, and from that bounds what a decode may spend.
 * PngImageRows supplies the totals; PngFileTooShort compares them with the file's size, and
 * PngChunkBudget turns them into an allowance that each Walk draws down.
 */
#include "kit/image/png_image_data.h"

PngRows PngImageRows(uint32_t width, uint32_t height, int bitsPerPixel, bool interlaced) {
  const auto rowBytes = [bitsPerPixel](uint64_t columns) {
    // Rounded up to whole bytes, plus the filter byte: 10 columns of 1 bit take 17 / 8 = 2 bytes,
    // so 3.
    return (columns * static_cast<uint64_t>(bitsPerPixel) + 7) / 8 + 1;
  };
  if (!interlaced) return {height, height * rowBytes(width)};
  // Adam7: where each pass starts and how far it steps, across and down.
  static const uint8_t kStartX[7] = {0, 4, 0, 2, 0, 1, 0}, kStartY[7] = {0, 0, 4, 0, 2, 0, 1};
  static const uint8_t kStepX[7] = {8, 8, 4, 4, 2, 2, 1}, kStepY[7] = {8, 8, 8, 4, 4, 2, 2};
  PngRows rows;
  for (int pass = 0; pass < 7; ++pass) {
    // Rounds up, and the test keeps the unsigned subtraction from wrapping. The second pass starts
    // at column 4: a width of 5 gives (5 - 4 + 7) / 8 = 1 column, a width of 4 none.
    const uint64_t columns =
        width > kStartX[pass] ? (width - kStartX[pass] + kStepX[pass] - 1) / kStepX[pass] : 0;
    const uint64_t passRows =
        height > kStartY[pass] ? (height - kStartY[pass] + kStepY[pass] - 1) / kStepY[pass] : 0;
    if (columns == 0 || passRows == 0) continue;
    rows.count += passRows;
    rows.bytes += passRows * rowBytes(columns);
  }
  return rows;
}

bool PngFileTooShort(const PngRows& rows, size_t fileBytes) {
  // Dividing the rows' bytes avoids multiplying the file size; the 1024 is slack for small files.
  return rows.bytes / 1032 > fileBytes + 1024;
}

PngChunkBudget::PngChunkBudget(const PngRows& rows)
    : left_(2 * rows.bytes + kPngChunkWeight * rows.count + (uint64_t{1} << 20)) {}

bool PngChunkBudget::Walk(uint32_t length, bool imageData) {
  const uint64_t weight = kPngChunkWeight + (imageData ? length : 0);
  if (weight > left_) {
    // Emptying the budget makes the refusal last: every later chunk weighs at least
    // kPngChunkWeight, so it fails too.
    left_ = 0;
    return false;
  }
  left_ -= weight;
  return true;
}
