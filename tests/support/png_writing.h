// What tests that write PNG files with libpng share: the samples a pixel holds, a write callback
// that appends to a byte vector, and a picture of any kind written whole.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <string>
#include <vector>

inline int PngChannels(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_RGBA:
      return 4;
    default:
      return 1;
  }
}

// For png_set_write_fn: the io pointer is a std::vector<uint8_t>.
inline void AppendPngBytes(png_structp png, png_bytep data, size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// A picture to write: its kind, samples and ancillary chunks.
struct PngFixture {
  int width = 0, height = 0;
  int colorType = PNG_COLOR_TYPE_RGBA;
  int bitDepth = 8;
  std::vector<int> samples;  // row-major, every channel of every pixel
  std::vector<png_color> palette;
  std::vector<png_byte> paletteAlpha;
  const png_color_16* colorKey = nullptr;
  bool interlaced = false;
  int compressionLevel = 9;
  std::vector<std::string> compressedTexts;  // each in a zTXt chunk before the image data
};

inline std::vector<png_byte> PackRow(const PngFixture& fixture, int y) {
  size_t perRow = static_cast<size_t>(fixture.width) * PngChannels(fixture.colorType);
  std::vector<png_byte> row((perRow * fixture.bitDepth + 7) / 8);
  for (size_t i = 0; i < perRow; ++i) {
    size_t index = y * perRow + i;
    int v = index < fixture.samples.size() ? fixture.samples[index] : 0;
    if (fixture.bitDepth == 16) {
      row[2 * i] = static_cast<png_byte>(v >> 8);
      row[2 * i + 1] = static_cast<png_byte>(v);
    } else if (fixture.bitDepth == 8) {
      row[i] = static_cast<png_byte>(v);
    } else {
      size_t bit = i * fixture.bitDepth;
      row[bit / 8] |= static_cast<png_byte>(v << (8 - fixture.bitDepth - bit % 8));
    }
  }
  return row;
}

// Writes the whole image, or with `stubData` only the header and a scrap of image data.
inline std::vector<uint8_t> EncodePng(const PngFixture& fixture, bool stubData = false) {
  std::vector<uint8_t> out;
  std::vector<std::vector<png_byte>> rows;
  for (int y = 0; y < fixture.height && !stubData; ++y) rows.push_back(PackRow(fixture, y));
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "cannot write the PNG fixture";
    return {};
  }
  png_set_write_fn(png, &out, AppendPngBytes, [](png_structp) {});
  png_set_compression_level(png, fixture.compressionLevel);
  png_set_IHDR(png, info, fixture.width, fixture.height, fixture.bitDepth, fixture.colorType,
               fixture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!fixture.palette.empty()) {
    png_set_PLTE(png, info, fixture.palette.data(), static_cast<int>(fixture.palette.size()));
  }
  if (!fixture.paletteAlpha.empty() || fixture.colorKey) {
    png_set_tRNS(png, info, fixture.paletteAlpha.data(),
                 static_cast<int>(fixture.paletteAlpha.size()), fixture.colorKey);
  }
  std::vector<png_text> texts;
  for (const std::string& text : fixture.compressedTexts) {
    png_text entry{};
    entry.compression = PNG_TEXT_COMPRESSION_zTXt;
    entry.key = const_cast<png_charp>("Comment");
    entry.text = const_cast<png_charp>(text.c_str());
    entry.text_length = text.size();
    texts.push_back(entry);
  }
  if (!texts.empty()) png_set_text(png, info, texts.data(), static_cast<int>(texts.size()));
  png_write_info(png, info);
  if (stubData) {
    const png_byte scrap[] = {0x78, 0x9C, 0x63, 0x60, 0x18, 0x05, 0x00, 0x00};
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), scrap, sizeof scrap);
  } else {
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  return out;
}
