// JPEG decoding with libjpeg-turbo: RGB, greyscale and CMYK come out as 8-bit RGBA.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "kit/image/decode_stop.h"
#include "kit/image/image_decode.h"
#include "kit/image/jpeg_errors.h"

namespace {

// libjpeg's own working memory (a progressive file keeps all coefficients).
constexpr long kMaxJpegWorkingMemory = 512L << 20;

// What a decode costs, in shares of a baseline file's decode of the same blocks (1 pass), as
// libjpeg-turbo takes them on 2048 x 2048 pictures of noise at quality 100 (each coefficient
// set): a progressive file's coefficients kept for the whole picture, then turned into pixels
// once (kOutputCost a block); each block a scan visits kBlockVisitCost; each coefficient of a
// first scan's band kFirstCoefficientCost, and of a refining scan's band kRefineCoefficientCost
// (a bit read for each, where a first scan decodes a code); each restart interval of a scan
// kRestartCost (the decoder's state reset, the marker read, and a code of its own for what an
// end-of-band run would have spanned). A sequential scan's block, decoded by the fast path, costs
// what is left of a pass.
constexpr double kOutputCost = 0.10;
constexpr double kBlockVisitCost = 0.02;
constexpr double kFirstCoefficientCost = 0.0225;
constexpr double kRefineCoefficientCost = 0.013;
constexpr double kRestartCost = 0.08;
constexpr double kSequentialBlockCost = 1 - kOutputCost - kBlockVisitCost;

// Stray bytes between markers are tolerated, but image data that ends early would come out
// partly grey, so it fails the load.
void OnJpegMessage(j_common_ptr cinfo, int level) {
  int code = cinfo->err->msg_code;
  if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) FailJpeg(cinfo);
}

// libjpeg's progress calls, which come for each row of blocks taken in and each call for rows
// out: the decode stops there when asked to. The scans' cost was bounded from the header before.
[[noreturn]] void FailWatched(j_common_ptr cinfo, const char* message) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  std::snprintf(errors->message, sizeof errors->message, "%s", message);
  std::longjmp(errors->jump, 1);
}

void OnJpegProgress(j_common_ptr cinfo) {
  if (DecodeStopRequested()) FailWatched(cinfo, kDecodeStoppedReason);
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans) {
    FailWatched(cinfo, "more scans than a picture may have");
  }
}

uint32_t RgbaWord(uint8_t r, uint8_t g, uint8_t b) {
  uint8_t bytes[4] = {r, g, b, 0xFF};
  uint32_t word;
  std::memcpy(&word, bytes, 4);
  return word;
}

// Adobe writes CMYK inverted (0 = full ink); others write it plain.
void CmykRowToRgba(const uint8_t* cmyk, uint32_t* out, int width, bool inverted) {
  for (int x = 0; x < width; ++x, cmyk += 4) {
    uint32_t c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    out[x] = RgbaWord((c * k + 127) / 255, (m * k + 127) / 255, (y * k + 127) / 255);
  }
}

void SetFailure(JpegErrors& errors, const char* message) {
  std::snprintf(errors.message, sizeof errors.message, "%s", message);
}

// Grows the pixels row by row, so a file that claims a huge size but holds little data
// fails before the whole picture's memory is taken.
bool GrowForRow(DecodedImage& out, size_t width, size_t height, size_t row) {
  size_t need = (row + 1) * width;
  try {
    if (out.pixels.capacity() < need) {
      out.pixels.reserve(std::min(width * height, std::max(need, out.pixels.capacity() * 2)));
    }
    out.pixels.resize(need);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// The decode itself, left by longjmp on any libjpeg error: it holds no object with a destructor,
// and it stays a call of its own so none of its locals live in the frame that called setjmp
// (their values would be undefined after the jump).
[[gnu::noinline]] bool DecodeJpegRows(const uint8_t* data, size_t size,
                                      jpeg_decompress_struct& cinfo, JpegErrors& errors,
                                      jpeg_progress_mgr& progress, DecodedImage& out,
                                      std::vector<uint8_t>& cmykRow) {
  jpeg_create_decompress(&cinfo);
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  if (!ImageSizeAllowed(cinfo.image_width, cinfo.image_height)) {
    std::snprintf(errors.message, sizeof errors.message, "image of %ux%u is too large",
                  static_cast<unsigned>(cinfo.image_width),
                  static_cast<unsigned>(cinfo.image_height));
    return false;
  }
  if (cinfo.arith_code) {
    SetFailure(errors, kArithmeticCodingRefusal);
    return false;
  }
  bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  cinfo.mem->max_memory_to_use = kMaxJpegWorkingMemory;
  jpeg_start_decompress(&cinfo);

  size_t width = cinfo.output_width;
  size_t height = cinfo.output_height;
  if (!ImageSizeAllowed(width, height)) {
    SetFailure(errors, "unexpected output size");
    return false;
  }
  if (cmyk) {
    try {
      cmykRow.resize(width * 4);
    } catch (const std::bad_alloc&) {
      SetFailure(errors, kDecodeOutOfMemoryReason);
      return false;
    }
  }
  while (cinfo.output_scanline < height) {
    size_t row = cinfo.output_scanline;
    if (DecodeStopRequested()) {
      SetFailure(errors, kDecodeStoppedReason);
      return false;
    }
    if (!GrowForRow(out, width, height, row)) {
      SetFailure(errors, kDecodeOutOfMemoryReason);
      return false;
    }
    uint32_t* pixels = out.pixels.data() + row * width;
    JSAMPROW target = cmyk ? cmykRow.data() : reinterpret_cast<JSAMPROW>(pixels);
    if (jpeg_read_scanlines(&cinfo, &target, 1) != 1) {
      SetFailure(errors, "decoding stopped early");
      return false;
    }
    if (cmyk)
      CmykRowToRgba(cmykRow.data(), pixels, static_cast<int>(width), cinfo.saw_Adobe_marker);
  }
  jpeg_finish_decompress(&cinfo);
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  return true;
}

// The landing place of libjpeg's errors; every argument is a reference that outlives the jump.
bool ReadJpeg(const uint8_t* data, size_t size, jpeg_decompress_struct& cinfo, JpegErrors& errors,
              jpeg_progress_mgr& progress, DecodedImage& out, std::vector<uint8_t>& cmykRow) {
  if (setjmp(errors.jump)) return false;
  return DecodeJpegRows(data, size, cinfo, errors, progress, out, cmykRow);
}

// The header alone, as the decode reads it; left by longjmp as the decode is.
[[gnu::noinline]] void ReadFrameHeader(const uint8_t* data, size_t size,
                                       jpeg_decompress_struct& cinfo) {
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
}

bool LandFrameHeader(const uint8_t* data, size_t size, jpeg_decompress_struct& cinfo,
                     JpegErrors& errors) {
  if (setjmp(errors.jump)) return false;
  ReadFrameHeader(data, size, cinfo);
  return true;
}

struct JpegComponent {
  int id = 0;
  int64_t blocks = 0;
};

// The frame and the scans as the decoder meets them, and what the scans cost.
struct JpegCost {
  bool progressive = false, arithmetic = false, haveFrame = false, stopped = false;
  int64_t width = 0, height = 0;
  int hMax = 1, vMax = 1;
  JpegComponent components[4 + 6];  // libjpeg takes up to 10
  int componentCount = 0;
  int64_t restartInterval = 0;  // MCUs, from the last DRI segment; 0: no restarts
  int64_t scans = 0;
  double cost = 0;  // blocks times their cost in passes (see kOutputCost), summed over the scans
};

uint32_t Be16(const uint8_t* p) {
  return uint32_t{p[0]} << 8 | p[1];
}

int64_t TotalBlocks(const JpegCost& cost) {
  int64_t blocks = 0;
  for (int c = 0; c < cost.componentCount; ++c) blocks += cost.components[c].blocks;
  return blocks;
}

// A frame header (SOFn): each component's blocks from its sampling factors, as the decoder sizes
// them. A second frame header is the decoder's to refuse.
void ReadFrame(const uint8_t* segment, size_t length, uint8_t marker, JpegCost& cost) {
  if (cost.haveFrame || length < 8) return;
  cost.height = Be16(segment + 3);
  cost.width = Be16(segment + 5);
  const int count = segment[7];
  if (count < 1 || count > 10 || length < 8 + 3 * size_t(count)) return;
  for (int i = 0; i < count; ++i) {
    const uint8_t sampling = segment[8 + 3 * i + 1];
    cost.hMax = std::max(cost.hMax, sampling >> 4);
    cost.vMax = std::max(cost.vMax, sampling & 15);
  }
  for (int i = 0; i < count; ++i) {
    const uint8_t* c = segment + 8 + 3 * i;
    const int h = std::max(1, c[1] >> 4), v = std::max(1, c[1] & 15);
    const int64_t columns = (cost.width * h + cost.hMax - 1) / cost.hMax;
    const int64_t rows = (cost.height * v + cost.vMax - 1) / cost.vMax;
    cost.components[i] = {c[0], ((columns + 7) / 8) * ((rows + 7) / 8)};
  }
  cost.componentCount = count;
  cost.haveFrame = true;
  cost.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
  cost.arithmetic = marker >= 0xC9;
}

// A scan header (SOS): the blocks of its components, each visited and its band's coefficients
// decoded (all 64 in a sequential frame), and its restart intervals.
void ReadScan(const uint8_t* segment, size_t length, JpegCost& cost) {
  ++cost.scans;
  if (!cost.haveFrame || length < 3) return;
  const size_t count = segment[2];
  if (length < 3 + 2 * count + 3) return;
  const uint8_t* band = segment + 3 + 2 * count;
  const int coefficients = std::clamp(int{band[1]} - int{band[0]} + 1, 1, 64);
  const bool refining = (band[2] >> 4) != 0;
  double blockCost = kSequentialBlockCost;
  if (cost.progressive) {
    blockCost =
        coefficients * (refining && band[0] > 0 ? kRefineCoefficientCost : kFirstCoefficientCost);
  }
  int64_t blocks = 0;
  for (size_t i = 0; i < count; ++i) {
    for (int c = 0; c < cost.componentCount; ++c) {
      if (cost.components[c].id != segment[3 + 2 * i]) continue;
      blocks += cost.components[c].blocks;
      break;
    }
  }
  cost.cost += static_cast<double>(blocks) * (kBlockVisitCost + blockCost);
  if (cost.restartInterval > 0) {
    // A scan of one component has a block an MCU; an interleaved one a block of each.
    const int64_t mcus = count == 1 ? blocks
                                    : ((cost.width + 8 * cost.hMax - 1) / (8 * cost.hMax)) *
                                          ((cost.height + 8 * cost.vMax - 1) / (8 * cost.vMax));
    const int64_t intervals = (mcus + cost.restartInterval - 1) / cost.restartInterval;
    cost.cost += static_cast<double>(intervals) * kRestartCost;
  }
}

// The segments up to the end of the picture: each is stepped over by its length, and the coded
// data after a scan header walked to its next marker (a 0xFF that is not a stuffed 0, a restart
// or a fill byte), as the decoder walks them.
// The walk asks whether to stop every kStopCheckBytes, so a file of hundreds of megabytes does
// not hold a stop either; a stopped walk says so.
constexpr size_t kStopCheckBytes = size_t{4} << 20;

JpegCost MeasureJpeg(const uint8_t* data, size_t size) {
  JpegCost cost;
  size_t at = 2;  // past the start marker
  size_t nextCheck = kStopCheckBytes;
  while (at + 1 < size) {
    if (at >= nextCheck) {
      nextCheck = at + kStopCheckBytes;
      if (DecodeStopRequested()) {
        cost.stopped = true;
        break;
      }
    }
    const uint8_t marker = data[at + 1];
    if (data[at] != 0xFF) {
      // Coded data: on to its next 0xFF.
      const void* next = std::memchr(data + at, 0xFF, size - at);
      at = next ? static_cast<size_t>(static_cast<const uint8_t*>(next) - data) : size;
    } else if (marker == 0xFF) {
      ++at;
    } else if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
    } else if (marker == 0xD9 || at + 3 >= size) {
      break;
    } else {
      const size_t length = Be16(data + at + 2);
      const uint8_t* segment = data + at + 2;
      const size_t whole = std::min(length, size - at - 2);
      // Frame headers: 0xC0-0xCF but for the table markers 0xC4 (DHT), 0xC8, 0xCC (DAC).
      if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
        ReadFrame(segment, whole, marker, cost);
      } else if (marker == 0xDA) {
        ReadScan(segment, whole, cost);
      } else if (marker == 0xDD && whole >= 4) {
        cost.restartInterval = Be16(segment + 2);
      }
      at += 2 + length;
    }
  }
  cost.cost += kOutputCost * static_cast<double>(TotalBlocks(cost));
  return cost;
}

}  // namespace

bool ReadJpegHeader(const uint8_t* data, size_t size, ImageHeader* out) {
  jpeg_decompress_struct cinfo{};
  JpegErrors errors{};
  cinfo.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = FailJpeg;
  errors.manager.emit_message = OnJpegMessage;
  bool ok = IsJpegData(data, size) && LandFrameHeader(data, size, cinfo, errors);
  if (ok) {
    out->width = cinfo.image_width;
    out->height = cinfo.image_height;
    if (cinfo.arith_code) out->refusedCoding = kArithmeticCodingRefusal;
  }
  // A picture its frame header already refuses is not walked further.
  if (ok && ImageSizeAllowed(out->width, out->height) && !out->refusedCoding) {
    const JpegCost cost = MeasureJpeg(data, size);
    ok = !cost.stopped;
    out->scans = cost.scans;
    const int64_t blocks = TotalBlocks(cost);
    if (blocks > 0) out->passes = cost.cost / static_cast<double>(blocks);
  }
  jpeg_destroy_decompress(&cinfo);
  return ok;
}

bool IsJpegData(const uint8_t* data, size_t size) {
  return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool DecodeJpeg(const uint8_t* data, size_t size, DecodedImage& out, std::string& error,
                PixelLayout layout, const ImageHeader* header) {
  out = {};
  if (DecodeStopRequested()) {
    error = kDecodeStoppedReason;
    return false;
  }
  // What the decode would cost is known before it starts.
  ImageHeader read;
  if (!header && ReadJpegHeader(data, size, &read)) header = &read;
  if (header) {
    error = ImageDecodeRefusal(*header);
    if (!error.empty()) return false;
  }
  jpeg_decompress_struct cinfo{};
  JpegErrors errors{};
  cinfo.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = FailJpeg;
  errors.manager.emit_message = OnJpegMessage;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = OnJpegProgress;

  std::vector<uint8_t> cmykRow;
  bool ok = ReadJpeg(data, size, cinfo, errors, progress, out, cmykRow);
  // Safe on a reader that was never created: it frees only what exists.
  jpeg_destroy_decompress(&cinfo);
  if (!ok) {
    out = {};
    error = errors.message;
    return false;
  }
  ConvertRgbaPixels(out.pixels, layout);
  return true;
}
