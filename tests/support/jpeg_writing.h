// JPEG files written with libjpeg at quality 100 without subsampling, plain or in as many scans as
// a test asks for, or laid out otherwise.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

// How the file is laid out: kPlainJpeg, kProgressiveJpeg (libjpeg's usual progression), or a
// progressive file of that many scans: the DC of every component, then one AC coefficient of the
// first component a scan, in ever finer bits (up to some 690 scans).
constexpr int kPlainJpeg = 1;
constexpr int kProgressiveJpeg = 0;

// How else a file may be written: a scan script of its own (when not empty), arithmetic coding,
// chroma halved both ways as encoders do by default, a quality below 100, a restart marker every
// so many MCUs.
struct JpegLayout {
  std::vector<jpeg_scan_info> script;
  bool arithmetic = false;
  bool subsampled = false;
  int quality = 100;
  unsigned restartInterval = 0;
};

// A progressive script for three components: the DC of every component, then each component's
// whole band first `bits` short and refined bit by bit, bits + 1 passes over the band.
inline std::vector<jpeg_scan_info> RefinedBandsScript(int bits) {
  std::vector<jpeg_scan_info> script{{3, {0, 1, 2, 0}, 0, 0, 0, 0}};
  for (int c = 0; c < 3; ++c) {
    script.push_back({1, {c, 0, 0, 0}, 1, 63, 0, bits});
    for (int bit = bits; bit > 0; --bit) script.push_back({1, {c, 0, 0, 0}, 1, 63, bit, bit - 1});
  }
  return script;
}

// `pixels` holds width * height pixels of `components` bytes each, row by row.
inline std::vector<uint8_t> EncodeJpeg(int width, int height, J_COLOR_SPACE space, int components,
                                       const std::vector<uint8_t>& pixels, int scans = kPlainJpeg,
                                       const JpegLayout& layout = {}) {
  std::vector<jpeg_scan_info> script = layout.script;
  if (script.empty() && scans > kPlainJpeg) {
    script.push_back({components, {0, 1, 2, 3}, 0, 0, 0, 0});
    for (int bit = 10; bit >= 0 && static_cast<int>(script.size()) < scans; --bit) {
      for (int k = 1; k <= 63 && static_cast<int>(script.size()) < scans; ++k) {
        script.push_back({1, {0, 0, 0, 0}, k, k, bit == 10 ? 0 : bit + 1, bit});
      }
    }
  }
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  cinfo.in_color_space = space;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, layout.quality, TRUE);
  cinfo.arith_code = layout.arithmetic ? TRUE : FALSE;
  cinfo.restart_interval = layout.restartInterval;
  for (int c = 0; c < cinfo.num_components && !layout.subsampled; ++c) {
    cinfo.comp_info[c].h_samp_factor = 1;
    cinfo.comp_info[c].v_samp_factor = 1;
  }
  if (!script.empty()) {
    cinfo.scan_info = script.data();
    cinfo.num_scans = static_cast<int>(script.size());
  } else if (scans == kProgressiveJpeg) {
    jpeg_simple_progression(&cinfo);
  }
  jpeg_start_compress(&cinfo, TRUE);
  const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(components);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + cinfo.next_scanline * rowBytes);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}
