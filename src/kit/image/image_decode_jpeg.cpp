// JPEG decoding with libjpeg-turbo: RGB, greyscale and CMYK come out as 8-bit RGBA.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "kit/image/image_decode.h"
#include "kit/image/jpeg_errors.h"

namespace {

// A progressive file can ask for endless scans over the same pixels; no real picture needs
// more than a few dozen.
constexpr int kMaxJpegScans = 500;
// libjpeg's own working memory (a progressive file keeps all coefficients).
constexpr long kMaxJpegWorkingMemory = 512L << 20;

// Stray bytes between markers are tolerated, but image data that ends early would come out
// partly grey, so it fails the load.
void OnJpegMessage(j_common_ptr cinfo, int level) {
  int code = cinfo->err->msg_code;
  if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) FailJpeg(cinfo);
}

void OnJpegProgress(j_common_ptr cinfo) {
  auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (dinfo->input_scan_number > kMaxJpegScans) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    std::snprintf(errors->message, sizeof errors->message, "more than %d scans", kMaxJpegScans);
    std::longjmp(errors->jump, 1);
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
      SetFailure(errors, "out of memory");
      return false;
    }
  }
  while (cinfo.output_scanline < height) {
    size_t row = cinfo.output_scanline;
    if (!GrowForRow(out, width, height, row)) {
      SetFailure(errors, "out of memory");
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

// The scans up to the end of the picture, each opened by its marker: segments are stepped over
// by their lengths, and the coded data between them walked to its next marker (a 0xFF that is
// not a stuffed 0, a restart or a fill byte), as the decoder walks them.
int64_t CountScans(const uint8_t* data, size_t size) {
  int64_t scans = 0;
  size_t at = 2;  // past the start marker
  while (at + 1 < size) {
    const uint8_t marker = data[at + 1];
    if (data[at] != 0xFF || marker == 0xFF) {
      ++at;
    } else if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
    } else if (marker == 0xD9 || at + 3 >= size) {
      break;
    } else {
      if (marker == 0xDA) ++scans;
      at += 2 + (size_t{data[at + 2]} << 8 | data[at + 3]);
    }
  }
  return scans;
}

}  // namespace

bool ReadJpegHeader(const uint8_t* data, size_t size, ImageHeader* out) {
  jpeg_decompress_struct cinfo{};
  JpegErrors errors{};
  cinfo.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = FailJpeg;
  errors.manager.emit_message = OnJpegMessage;
  const bool ok = IsJpegData(data, size) && LandFrameHeader(data, size, cinfo, errors);
  if (ok) {
    out->width = cinfo.image_width;
    out->height = cinfo.image_height;
    out->scans = CountScans(data, size);
  }
  jpeg_destroy_decompress(&cinfo);
  return ok;
}

bool IsJpegData(const uint8_t* data, size_t size) {
  return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool DecodeJpeg(const uint8_t* data, size_t size, DecodedImage& out, std::string& error,
                PixelLayout layout) {
  out = {};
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
