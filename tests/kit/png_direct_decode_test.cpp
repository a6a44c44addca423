// The direct PNG reader against libpng: the kinds it takes come out pixel for pixel as libpng
// makes them, in every layout; every file it is not sure of before its image data is left to
// libpng, and a fault in the image data of a file it took is its own to report. Both readers end
// at the last row and weigh the chunks they walk against the pixels.
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "kit/image/image_decode.h"
#include "kit/image/png_image_data.h"
#include "support/guarded_bytes.h"
#include "support/png_chunks.h"
#include "support/png_writing.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Kind {
  const char* name = "";
  int colorType = PNG_COLOR_TYPE_RGBA;
  int bitDepth = 8;
  int filters = PNG_ALL_FILTERS;
  bool interlaced = false;
  int paletteSize = 0;           // entries written; samples run past them on purpose
  std::vector<png_byte> alphas;  // palette tRNS
  bool keyed = false;            // a colour key, chosen from the picture itself
  png_color_16 key{};
};

Kind MakeKind(const char* name, int colorType, int bitDepth = 8, int paletteSize = 0,
              std::vector<png_byte> alphas = {}) {
  Kind kind;
  kind.name = name;
  kind.colorType = colorType;
  kind.bitDepth = bitDepth;
  kind.paletteSize = paletteSize;
  kind.alphas = std::move(alphas);
  return kind;
}

// A 37 x 11 picture of gradients, noise and flat runs, so that every filter finds work.
Bytes WritePng(const Kind& kind) {
  constexpr int kWidth = 37, kHeight = 11;
  const size_t rowBytes =
      (static_cast<size_t>(kWidth) * PngChannels(kind.colorType) * kind.bitDepth + 7) / 8;
  std::vector<Bytes> rows(kHeight, Bytes(rowBytes));
  uint32_t seed = 12345;
  for (int y = 0; y < kHeight; ++y) {
    for (size_t i = 0; i < rowBytes; ++i) {
      seed = seed * 1664525u + 1013904223u;
      const int x = static_cast<int>(i);
      int v = y < 3 ? x * 7 + y * 13 : (y < 6 ? static_cast<int>(seed >> 24) : (x / 9) * 40);
      if (kind.colorType == PNG_COLOR_TYPE_PALETTE) v %= kind.paletteSize + 3;
      rows[static_cast<size_t>(y)][i] = static_cast<uint8_t>(v);
    }
  }
  std::vector<png_color> palette;
  for (int i = 0; i < kind.paletteSize; ++i) {
    palette.push_back({static_cast<png_byte>(i * 5), static_cast<png_byte>(255 - i),
                       static_cast<png_byte>(i * 11)});
  }
  std::vector<png_bytep> pointers;
  for (Bytes& row : rows) pointers.push_back(row.data());
  // Made before libpng can jump out of this function.
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "cannot write " << kind.name;
    return {};
  }
  png_set_write_fn(png, &out, AppendPngBytes, [](png_structp) {});
  png_set_filter(png, 0, kind.filters);
  png_set_check_for_invalid_index(png, 0);
  png_set_IHDR(png, info, kWidth, kHeight, kind.bitDepth, kind.colorType,
               kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), kind.paletteSize);
  if (!kind.alphas.empty()) {
    png_set_tRNS(png, info, kind.alphas.data(), static_cast<int>(kind.alphas.size()), nullptr);
  }
  if (kind.keyed) png_set_tRNS(png, info, nullptr, 0, &kind.key);
  png_write_info(png, info);
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// ---- Files put together chunk by chunk ----

Bytes Compress(const Bytes& raw) {
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(9);
  Bytes out(libdeflate_zlib_compress_bound(compressor, raw.size()));
  out.resize(libdeflate_zlib_compress(compressor, raw.data(), raw.size(), out.data(), out.size()));
  libdeflate_free_compressor(compressor);
  return out;
}

// Rows of samples, each with its filter byte: the filters taking turns, or none (where every
// third sample is 40).
Bytes RawRows(int width, int height, int channels, bool filtered = true) {
  Bytes raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(static_cast<uint8_t>(filtered ? y % 5 : 0));
    for (int i = 0; i < width * channels; ++i) {
      raw.push_back(static_cast<uint8_t>(i % 3 == 0 && !filtered ? 40 : i * 29 + y * 71));
    }
  }
  return raw;
}

// ---- Comparing the readers ----

struct Result {
  bool ok = false;
  DecodedImage image;
  std::string error;
};

Result Direct(const Bytes& file, PixelLayout layout = PixelLayout::kStraightRgba,
              PngDirectDecode expected = PngDirectDecode::kDecoded) {
  Result r;
  const PngDirectDecode got = DecodePngDirect(file.data(), file.size(), r.image, r.error, layout);
  EXPECT_EQ(got, expected) << r.error;
  r.ok = got == PngDirectDecode::kDecoded;
  return r;
}

Result Chosen(const Bytes& file, PixelLayout layout = PixelLayout::kStraightRgba) {
  Result r;
  r.ok = DecodePng(file.data(), file.size(), r.image, r.error, layout);
  return r;
}

Result Libpng(const Bytes& file, PixelLayout layout = PixelLayout::kStraightRgba) {
  Result r;
  r.ok = DecodePngWithLibpng(file.data(), file.size(), r.image, r.error, layout);
  return r;
}

void ExpectSame(const Result& got, const Result& expected) {
  ASSERT_EQ(got.ok, expected.ok) << got.error << " / " << expected.error;
  EXPECT_EQ(got.error, expected.error);
  EXPECT_EQ(got.image.width, expected.image.width);
  EXPECT_EQ(got.image.height, expected.image.height);
  ASSERT_EQ(got.image.pixels.size(), expected.image.pixels.size());
  for (size_t i = 0; i < got.image.pixels.size(); ++i) {
    ASSERT_EQ(got.image.pixels[i], expected.image.pixels[i]) << "pixel " << i;
  }
}

TEST(PngDirectDecode, TakesTheCommonKindsAndMatchesLibpngInEveryLayout) {
  std::vector<Kind> kinds = {
      MakeKind("rgba", PNG_COLOR_TYPE_RGBA),
      MakeKind("rgb", PNG_COLOR_TYPE_RGB),
      MakeKind("grey", PNG_COLOR_TYPE_GRAY),
      MakeKind("grey with alpha", PNG_COLOR_TYPE_GRAY_ALPHA),
      MakeKind("palette, indices past its end", PNG_COLOR_TYPE_PALETTE, 8, 40),
      MakeKind("palette with some alphas", PNG_COLOR_TYPE_PALETTE, 8, 40, {0, 128, 255, 7}),
  };
  // Keys the picture's flat runs hold.
  Kind keyedRgb = MakeKind("rgb with a colour key", PNG_COLOR_TYPE_RGB);
  keyedRgb.keyed = true;
  keyedRgb.key = {0, 40, 40, 40, 0};
  Kind keyedGrey = MakeKind("grey with a colour key", PNG_COLOR_TYPE_GRAY);
  keyedGrey.keyed = true;
  keyedGrey.key = {0, 0, 0, 0, 40};
  kinds.push_back(keyedRgb);
  kinds.push_back(keyedGrey);
  const std::pair<int, const char*> filters[] = {
      {PNG_FILTER_NONE, "none"}, {PNG_FILTER_SUB, "sub"},     {PNG_FILTER_UP, "up"},
      {PNG_FILTER_AVG, "average"}, {PNG_FILTER_PAETH, "paeth"}, {PNG_ALL_FILTERS, "mixed"}};
  for (Kind kind : kinds) {
    for (const auto& [filter, filterName] : filters) {
      kind.filters = filter;
      SCOPED_TRACE(std::string(kind.name) + ", filter " + filterName);
      const Bytes file = WritePng(kind);
      for (PixelLayout layout : {PixelLayout::kStraightRgba, PixelLayout::kArgb,
                                 PixelLayout::kPremultipliedArgb}) {
        const Result direct = Direct(file, layout);
        ASSERT_TRUE(direct.ok) << "the direct reader gave the file up";
        ExpectSame(direct, Libpng(file, layout));
      }
    }
  }
}

TEST(PngDirectDecode, TakesSoundFilesPutTogetherByHand) {
  // Image data in one-byte chunks after an empty one, ancillary chunks before and after.
  const Bytes stream = Compress(RawRows(9, 6, 3));
  std::vector<Bytes> split = {PngHeader(9, 6, PNG_COLOR_TYPE_RGB), PngChunk("tEXt", {'a', 0, 'b'}),
                              PngChunk("IDAT", {})};
  for (uint8_t byte : stream) split.push_back(PngChunk("IDAT", {byte}));
  split.push_back(PngChunk("tEXt", {'c', 0, 'd'}));
  // Colour keys whose samples go past 8 bits, which libpng compares by their low bytes.
  const Bytes greyKeyed =
      PngFileOf({PngHeader(7, 3, PNG_COLOR_TYPE_GRAY), PngChunk("tRNS", {0x01, 40}),
                 PngChunk("IDAT", Compress(RawRows(7, 3, 1, false)))});
  const Bytes rgbKeyed =
      PngFileOf({PngHeader(7, 3, PNG_COLOR_TYPE_RGB), PngChunk("tRNS", {1, 40, 2, 29, 3, 58}),
                 PngChunk("IDAT", Compress(RawRows(7, 3, 3, false)))});
  const std::pair<const char*, Bytes> files[] = {
      {"image data split", PngFileOf(split)}, {"grey key", greyKeyed}, {"rgb key", rgbKeyed}};
  for (const auto& [name, file] : files) {
    SCOPED_TRACE(name);
    const Result direct = Direct(file);
    ASSERT_TRUE(direct.ok);
    ExpectSame(direct, Libpng(file));
  }
  // The keys did make pixels transparent.
  const Result keyed = Direct(rgbKeyed, PixelLayout::kArgb);
  ASSERT_TRUE(keyed.ok);
  EXPECT_EQ(keyed.image.pixels[0] >> 24, 0u);
  EXPECT_EQ(keyed.image.pixels[1] >> 24, 255u);
}

// Each of these the direct reader gives up before their image data; DecodePng then answers as
// libpng does, pixels or error alike.
TEST(PngDirectDecode, LeavesEveryFileItIsNotSureOfToLibpng) {
  const int w = 6, h = 4;
  const Bytes raw = RawRows(w, h, 3);
  const Bytes header = PngHeader(w, h, PNG_COLOR_TYPE_RGB);
  const Bytes stream = Compress(raw);
  const Bytes good = PngFileOf({header, PngChunk("IDAT", stream)});
  const Bytes palette = PngChunk("PLTE", {1, 2, 3, 4, 5, 6});
  const Bytes paletteStream = Compress({0, 0, 1, 0, 1, 0});
  Bytes headerFlipped = good;
  headerFlipped[8 + 8 + 13] ^= 0x40;
  // Rows repeating every 8: a stream that reaches 520 bytes back, declared with a 256-byte window.
  Bytes repeating;
  for (int y = 0; y < 24; ++y) {
    repeating.push_back(0);
    for (int x = 0; x < 64; ++x) repeating.push_back(static_cast<uint8_t>((x * 37 + (y % 8) * 101) ^ 0x5A));
  }
  Bytes smallWindow = Compress(repeating);
  smallWindow[0] = 0x08;
  smallWindow[1] = static_cast<uint8_t>(smallWindow[1] & 0xE0);
  smallWindow[1] = static_cast<uint8_t>(smallWindow[1] + (31 - (0x08 * 256 + smallWindow[1]) % 31) % 31);

  const Kind sixteen = MakeKind("rgba 16-bit", PNG_COLOR_TYPE_RGBA, 16);
  Kind interlaced = MakeKind("interlaced rgb", PNG_COLOR_TYPE_RGB);
  interlaced.interlaced = true;
  const Kind twoBit = MakeKind("2-bit palette", PNG_COLOR_TYPE_PALETTE, 2, 3);

  struct Case {
    const char* name;
    Bytes file;
  };
  const Case cases[] = {
      {"16-bit samples", WritePng(sixteen)},
      {"interlaced", WritePng(interlaced)},
      {"2-bit palette", WritePng(twoBit)},
      {"header checksum", headerFlipped},
      {"image data cut short in its only chunk", Bytes(good.begin(), good.end() - 16)},
      {"unknown critical chunk",
       PngFileOf({header, PngChunk("QUUX", {1}), PngChunk("IDAT", stream)})},
      {"second header", PngFileOf({header, header, PngChunk("IDAT", stream)})},
      {"end before the image data",
       PngFileOf({header, PngChunk("IEND", {}), PngChunk("IDAT", stream)})},
      {"suggested palette in an rgb picture",
       PngFileOf({header, palette, PngChunk("IDAT", stream)})},
      {"colour key of the wrong length",
       PngFileOf({header, PngChunk("tRNS", {0, 1}), PngChunk("IDAT", stream)})},
      {"palette transparency before the palette",
       PngFileOf({PngHeader(2, 2, PNG_COLOR_TYPE_PALETTE), PngChunk("tRNS", {9}), palette,
                  PngChunk("IDAT", paletteStream)})},
      {"palette missing",
       PngFileOf({PngHeader(2, 2, PNG_COLOR_TYPE_PALETTE), PngChunk("IDAT", paletteStream)})},
      {"window too small for the reach",
       PngFileOf({PngHeader(64, 24, PNG_COLOR_TYPE_GRAY), PngChunk("IDAT", smallWindow)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result direct = Direct(c.file, PixelLayout::kArgb, PngDirectDecode::kNotTaken);
    EXPECT_TRUE(direct.image.pixels.empty());
    ExpectSame(Chosen(c.file, PixelLayout::kArgb), Libpng(c.file, PixelLayout::kArgb));
  }
  EXPECT_TRUE(Direct(good).ok) << "the undamaged file is taken";
}

// A file the direct reader took is decoded once: a fault in its image data is reported with the
// direct reader's reason, not handed to libpng to be decoded again (which fails it too).
TEST(PngDirectDecode, ReportsAFaultInTheImageDataOfAFileItTook) {
  const int w = 6, h = 4;
  const Bytes raw = RawRows(w, h, 3);
  const Bytes header = PngHeader(w, h, PNG_COLOR_TYPE_RGB);
  const Bytes stream = Compress(raw);
  Bytes badChecksum = PngFileOf({header, PngChunk("IDAT", stream)});
  badChecksum[badChecksum.size() - 12 - 2] ^= 0x40;
  Bytes badFilter = raw;
  badFilter[static_cast<size_t>(2 * (w * 3 + 1))] = 5;
  Bytes damaged = stream;
  damaged[2] |= 0x06;  // the first block's type: reserved
  std::vector<Bytes> halves = PngImageData(stream, stream.size() / 2 + 1);
  const Bytes twoChunks = PngFileOf({header, halves[0], halves[1]});

  struct Case {
    const char* name;
    Bytes file;
    const char* reason;
  };
  const Case cases[] = {
      {"image data checksum", badChecksum, "image data fails its checksum"},
      {"image data cut short", Bytes(twoChunks.begin(), twoChunks.end() - 16),
       "file is cut short in its image data"},
      {"filter type 5 in the last row but one",
       PngFileOf({header, PngChunk("IDAT", Compress(badFilter))}),
       "row 2 has unknown filter type 5"},
      {"a row too few",
       PngFileOf({header, PngChunk("IDAT", Compress(Bytes(raw.begin(), raw.end() - 19)))}),
       "image data ends before its last row"},
      {"image data broken by another chunk",
       PngFileOf({header, halves[0], PngChunk("tEXt", {'a', 0}), halves[1]}),
       "image data ends before its last row"},
      {"damaged stream", PngFileOf({header, PngChunk("IDAT", damaged)}),
       "image data is damaged (invalid block type)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result direct = Direct(c.file, PixelLayout::kArgb, PngDirectDecode::kFailed);
    EXPECT_EQ(direct.error, c.reason);
    EXPECT_TRUE(direct.image.pixels.empty());
    const Result chosen = Chosen(c.file, PixelLayout::kArgb);
    EXPECT_FALSE(chosen.ok);
    EXPECT_EQ(chosen.error, c.reason) << "libpng was asked again";
    EXPECT_FALSE(Libpng(c.file).ok) << "libpng would have decoded it";
  }
}

// What the stream holds after its last row is not inflated, as libpng has it: more rows, a wrong
// checksum, no end at all. Both readers decode such files to the same pixels.
TEST(PngDirectDecode, EndsAtTheLastRowAsLibpngDoes) {
  const int w = 6, h = 4;
  const Bytes raw = RawRows(w, h, 3);
  const Bytes header = PngHeader(w, h, PNG_COLOR_TYPE_RGB);
  Bytes longer = raw;
  longer.insert(longer.end(), raw.begin(), raw.begin() + w * 3 + 1);
  Bytes wrongChecksum = Compress(raw);
  wrongChecksum.back() ^= 0x40;
  Bytes trailing = Compress(raw);
  trailing.insert(trailing.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0x13, 0x37});
  const std::pair<const char*, Bytes> streams[] = {
      {"a row to spare", Compress(longer)},
      {"a wrong checksum", wrongChecksum},
      {"no end after the rows", Deflated(raw, Z_SYNC_FLUSH)},
      {"bytes after the end", trailing},
  };
  for (const auto& [name, stream] : streams) {
    SCOPED_TRACE(name);
    const Bytes file = PngFileOf({header, PngChunk("IDAT", stream)});
    const Result direct = Direct(file, PixelLayout::kArgb);
    const Result libpng = Libpng(file, PixelLayout::kArgb);
    ASSERT_TRUE(libpng.ok) << libpng.error;
    ExpectSame(direct, libpng);
  }
}

// A stream that runs on far past its rows (here into pages no one may read) costs what its rows
// do: neither reader reads a byte after the chunk holding the last row.
TEST(PngDirectDecode, ReadsNothingPastTheChunkOfTheLastRow) {
  // Rows of straight samples: 8-bit RGBA past what is inflated in one call (the direct reader),
  // and 16-bit RGBA (libpng).
  const auto rows = [](int width, int height, int bytesPerPixel) {
    Bytes raw;
    for (int y = 0; y < height; ++y) {
      raw.push_back(0);
      for (int i = 0; i < width * bytesPerPixel; ++i) raw.push_back(static_cast<uint8_t>(i + y));
    }
    return raw;
  };
  struct Case {
    const char* name;
    Bytes header;
    Bytes raw;
  };
  const Case cases[] = {
      {"rgba, in slices", PngHeader(4100, 1024, PNG_COLOR_TYPE_RGBA), rows(4100, 1024, 4)},
      {"rgba 16-bit", PngHeader(64, 48, PNG_COLOR_TYPE_RGBA, 16), rows(64, 48, 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes head = PngFileOf({c.header, PngChunk("IDAT", Deflated(c.raw, Z_SYNC_FLUSH))});
    head.resize(head.size() - 12);  // the end, which the guard takes the place of
    const GuardedBytes file(head, size_t{1} << 20);
    ASSERT_NE(file.data(), nullptr);
    Result got;
    got.ok = DecodePng(file.data(), file.size(), got.image, got.error, PixelLayout::kStraightRgba);
    ExpectSame(got, Libpng(PngFileOf({c.header, PngChunk("IDAT", Compress(c.raw))})));
  }
}

// The chunks a decode walks weigh what their pixels could need at most: image data spread over
// more chunks or bytes than any encoder writes is refused with one reason by both readers, and
// the layouts encoders write all pass.
TEST(PngDirectDecode, WeighsTheChunksItWalksAgainstThePixels) {
  const auto grey = [](int width, int height) {
    Bytes raw;
    for (int y = 0; y < height; ++y) {
      raw.push_back(0);
      for (int x = 0; x < width; ++x) raw.push_back(static_cast<uint8_t>(x * 7 + y * 13));
    }
    return raw;
  };
  // A picture of one column of the largest height, each row deflated into its own chunk.
  std::vector<Bytes> rowChunks = {PngHeader(1, 16384, PNG_COLOR_TYPE_GRAY)};
  {
    const Bytes raw = grey(1, 16384);
    z_stream z{};
    deflateInit(&z, 6);
    uint8_t out[64];
    for (int y = 0; y < 16384; ++y) {
      z.next_in = const_cast<Bytef*>(raw.data() + 2 * y);
      z.avail_in = 2;
      z.next_out = out;
      z.avail_out = sizeof out;
      deflate(&z, y + 1 == 16384 ? Z_FINISH : Z_SYNC_FLUSH);
      rowChunks.push_back(PngChunk("IDAT", Bytes(out, out + sizeof out - z.avail_out)));
    }
    deflateEnd(&z);
  }
  std::vector<Bytes> oneByteChunks = {PngHeader(32, 32, PNG_COLOR_TYPE_RGB)};
  for (const Bytes& chunk : PngImageData(Compress(RawRows(32, 32, 3)), 1))
    oneByteChunks.push_back(chunk);
  const std::pair<const char*, Bytes> taken[] = {
      {"a chunk a row, the narrowest picture", PngFileOf(rowChunks)},
      {"chunks of a byte", PngFileOf(oneByteChunks)},
  };
  for (const auto& [name, file] : taken) {
    SCOPED_TRACE(name);
    ExpectSame(Direct(file), Libpng(file));
  }

  // 16 x 16 pictures: the direct reader's kind and libpng's.
  const Bytes rows8 = grey(16, 16);
  Bytes rows16;
  for (int y = 0; y < 16; ++y) {
    rows16.push_back(0);
    for (int x = 0; x < 32; ++x) rows16.push_back(static_cast<uint8_t>(x + y));
  }
  const Bytes empty = PngChunk("IDAT", {});
  // Empty stored blocks yield nothing: 5 bytes each.
  Bytes padded = {0x78, 0x01};
  for (int i = 0; i < 300000; ++i) padded.insert(padded.end(), {0x00, 0x00, 0x00, 0xFF, 0xFF});
  const Bytes tail = Compress(rows8);
  padded.insert(padded.end(), tail.begin() + 2, tail.end());
  struct Case {
    const char* name;
    Bytes header;
    const Bytes* rows;
    bool emptyChunks;
  };
  const Case refused[] = {
      {"many empty chunks", PngHeader(16, 16, PNG_COLOR_TYPE_GRAY), &rows8, true},
      {"many empty chunks, 16-bit", PngHeader(16, 16, PNG_COLOR_TYPE_GRAY, 16), &rows16, true},
      {"a stream padded with empty blocks", PngHeader(16, 16, PNG_COLOR_TYPE_GRAY), nullptr, false},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    std::vector<Bytes> chunks = {c.header};
    if (c.emptyChunks) chunks.insert(chunks.end(), 20000, empty);
    for (const Bytes& chunk : PngImageData(c.rows ? Compress(*c.rows) : padded, 8192)) {
      chunks.push_back(chunk);
    }
    const Result chosen = Chosen(PngFileOf(chunks));
    EXPECT_FALSE(chosen.ok);
    EXPECT_EQ(chosen.error, kPngChunksPastBoundReason);
  }
}

// Image data past what is inflated in one call is inflated in slices: the pixels are libpng's,
// and a stream that gives too few rows, or is cut short, is refused.
TEST(PngDirectDecode, LargeImageDataInflatedInSlicesComesOutAsLibpngMakesIt) {
  const int w = 2800, h = 2000;  // 16.8 MB of rows
  const Bytes raw = RawRows(w, h, 3);
  const Bytes stream = Compress(raw);
  // In chunks of 8 KB, as libpng writes them.
  const auto file = [&](const Bytes& data) {
    std::vector<Bytes> chunks = PngImageData(data, 8192);
    chunks.insert(chunks.begin(), PngHeader(w, h, PNG_COLOR_TYPE_RGB));
    return PngFileOf(chunks);
  };
  const Bytes good = file(stream);
  const Result direct = Direct(good, PixelLayout::kArgb);
  ASSERT_TRUE(direct.ok) << "the direct reader gave the file up";
  ExpectSame(direct, Libpng(good, PixelLayout::kArgb));

  Bytes longer = raw;
  longer.insert(longer.end(), raw.begin(), raw.begin() + w * 3 + 1);
  const Bytes spare = file(Compress(longer));
  ExpectSame(Direct(spare, PixelLayout::kArgb), direct);

  const std::pair<const char*, Bytes> refused[] = {
      {"a row too few", file(Compress(Bytes(raw.begin(), raw.end() - (w * 3 + 1))))},
      {"cut short", file(Bytes(stream.begin(), stream.end() - 1000))},
  };
  for (const auto& [name, bytes] : refused) {
    SCOPED_TRACE(name);
    const Result failed = Direct(bytes, PixelLayout::kArgb, PngDirectDecode::kFailed);
    EXPECT_EQ(failed.error, "image data ends before its last row");
  }
}

}  // namespace
