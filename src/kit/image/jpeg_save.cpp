// SaveGraphToJpeg: libjpeg-turbo into memory, then a temporary file renamed over the target.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "kit/draw/blend.h"
#include "kit/draw/draw_record.h"
#include "kit/draw/graph_store.h"
#include "kit/file.h"
#include "kit/image/jpeg_errors.h"
#include "kit/image_save.h"
#include "kit/system.h"

namespace {

// Collects the compressed stream in a growing buffer.
struct MemoryDestination {
  // Must stay the first member: cinfo->dest holds this member's address, and the callbacks cast it
  // straight back to MemoryDestination.
  jpeg_destination_mgr manager;
  std::vector<JOCTET>* out;
  JOCTET chunk[64 * 1024];
};

// Offers libjpeg the whole chunk again. It runs once from jpeg_start_compress and then from
// FlushDestination after each full chunk, so what the chunk held must have been appended by then.
void StartDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<MemoryDestination*>(cinfo->dest);
  dest->manager.next_output_byte = dest->chunk;
  dest->manager.free_in_buffer = sizeof dest->chunk;
}

// Catches what the vector throws when it cannot grow, because an exception must not travel through
// libjpeg's C frames. The callers turn false into a libjpeg error, which takes the longjmp path
// instead.
bool AppendChunk(MemoryDestination* dest, size_t size) {
  try {
    dest->out->insert(dest->out->end(), dest->chunk, dest->chunk + size);
    return true;
  } catch (...) {
    return false;
  }
}

// libjpeg calls this when the chunk is full, so all of it is appended without looking at
// free_in_buffer. Returning TRUE tells libjpeg that the room is there again and it can go on.
boolean FlushDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<MemoryDestination*>(cinfo->dest);
  if (!AppendChunk(dest, sizeof dest->chunk)) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  StartDestination(cinfo);
  return TRUE;
}

// Called from jpeg_finish_compress with a chunk that is usually part full: with 65000 of its 65536
// bytes still free, the last 536 are appended.
void EndDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<MemoryDestination*>(cinfo->dest);
  if (!AppendChunk(dest, sizeof dest->chunk - dest->manager.free_in_buffer)) {
    ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  }
}

// Encodes packed RGB rows. False with `message` set on failure. No C++ object with a destructor
// lives in this frame, since a libjpeg failure leaves it through longjmp.
bool EncodeJpeg(const uint8_t* rgb, int width, int height, int quality, MemoryDestination& dest,
                char* message, size_t messageSize) {
  jpeg_compress_struct cinfo;
  JpegErrors errors;
  cinfo.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = FailJpeg;
  // Set before jpeg_create_compress, so that a failure in any libjpeg call below lands here. The
  // message is copied out first because `errors` ends with this frame.
  if (setjmp(errors.jump)) {
    std::snprintf(message, messageSize, "%s", errors.message);
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  dest.manager.init_destination = StartDestination;
  dest.manager.empty_output_buffer = FlushDestination;
  dest.manager.term_destination = EndDestination;
  cinfo.dest = &dest.manager;
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // Needs in_color_space and input_components set already. It also fills in comp_info, so the
  // sampling factors below have to come after it or they would be overwritten.
  jpeg_set_defaults(&cinfo);
  // TRUE holds the quantisation values to 255, which a baseline JPEG requires; low qualities would
  // otherwise go past it.
  jpeg_set_quality(&cinfo, quality, TRUE);
  // 4:2:0: chroma at half the resolution in both directions.
  cinfo.comp_info[0].h_samp_factor = 2;
  cinfo.comp_info[0].v_samp_factor = 2;
  // The factors are relative to the largest one: with 2x2 for luma and 1x1 here, a 16x16 pixel
  // block is stored as four 8x8 luma blocks and one block for each chroma component.
  for (int c = 1; c < 3; ++c) {
    cinfo.comp_info[c].h_samp_factor = 1;
    cinfo.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&cinfo, TRUE);
  // jpeg_write_scanlines advances next_scanline itself, which is what ends this loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    // libjpeg only reads the row, though its type is not const. The cast to size_t comes before
    // the multiplications, so the offset of a late row in a large picture does not overflow int.
    JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<size_t>(cinfo.next_scanline) * width * 3);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  // Writes out what libjpeg still holds and calls EndDestination; before this the output lacks its
  // tail.
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

bool SaveGraphToJpeg(int graph, int x1, int y1, int x2, int y2, const char* path, int quality) {
  const Graph* source = FindGraphToRead(graph);
  if (!source || !path || !*path) {
    KitLog(kKitLogError, "SaveGraphToJpeg: no graph %d or no path", graph);
    return false;
  }
  // x2 and y2 are exclusive, so they may equal the width and height. Empty and reversed rectangles
  // are refused, which keeps the width and height below at 1 or more.
  if (x1 < 0 || y1 < 0 || x2 > source->width || y2 > source->height || x1 >= x2 || y1 >= y2) {
    KitLog(kKitLogError, "SaveGraphToJpeg: (%d, %d)-(%d, %d) is not inside the %d x %d graph", x1,
           y1, x2, y2, source->width, source->height);
    return false;
  }
  const int width = x2 - x1;
  const int height = y2 - y1;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  uint8_t* out = rgb.data();
  for (int y = y1; y < y2; ++y) {
    const uint32_t* row = source->Row(y);
    for (int x = x1; x < x2; ++x) {
      const uint32_t p = row[x];
      // A graph without alpha counts as opaque whatever its top byte holds. Otherwise the colours
      // are divided back out of their alpha, as JPEG stores none.
      const uint32_t a = source->hasAlpha ? PixelA(p) : 255;
      *out++ = static_cast<uint8_t>(PremulToStraight(PixelR(p), a));
      *out++ = static_cast<uint8_t>(PremulToStraight(PixelG(p), a));
      *out++ = static_cast<uint8_t>(PremulToStraight(PixelB(p), a));
    }
  }
  std::vector<JOCTET> encoded;
  // Lives here and not in EncodeJpeg because its vector would be in the frame that longjmp leaves.
  MemoryDestination dest{};
  dest.out = &encoded;
  char message[JMSG_LENGTH_MAX] = {};
  if (!EncodeJpeg(rgb.data(), width, height, std::clamp(quality, 1, 100), dest, message,
                  sizeof message)) {
    KitLog(kKitLogError, "SaveGraphToJpeg: %s: %s", path, message);
    return false;
  }
  // Reached only with a complete stream in memory, so a failed encode never touches the target
  // file.
  if (!KitWriteFileReplacing(ResolveDiskPath(path).c_str(), encoded.data(), encoded.size())) {
    KitLog(kKitLogError, "SaveGraphToJpeg: %s cannot be written", path);
    return false;
  }
  return true;
}
