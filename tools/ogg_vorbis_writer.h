// Encodes float samples as an Ogg Vorbis file (libvorbisenc), for the sample's sounds and for
// tests that need compressed sounds.
#pragma once

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// `samples` holds `channels` interleaved channels at `rate` Hz, in -1..1. Quality is Vorbis's
// -0.1..1. The file's bytes, or nothing when the encoder refuses the parameters.
inline std::vector<uint8_t> EncodeOggVorbis(const std::vector<float>& samples, int channels,
                                            int rate, float quality = 0.4f, int serial = 1) {
  std::vector<uint8_t> out;
  // Leaves before any libvorbis state exists, so there is nothing to clear; it also keeps the
  // division by `channels` below from dividing by zero.
  if (channels < 1 || rate <= 0) return out;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);

  // The page only points into the stream's own memory, which later calls on the stream reuse, so
  // its bytes are copied out at once.
  auto append = [&out](const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  ogg_packet header, commentHeader, codeHeader;
  // A decoder needs these three packets before any sound. Flushing them straight after makes the
  // first audio packet start on a new page, as Vorbis in Ogg requires.
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) append(page);

  // Rounds down, so samples of an incomplete last frame are dropped.
  const size_t frames = samples.size() / static_cast<size_t>(channels);
  constexpr size_t kChunk = 4096;
  // 10000 frames go in as 4096, 4096, 1808 and then 0; empty input goes straight to the 0 pass.
  for (size_t done = 0;;) {
    const size_t n = std::min(kChunk, frames - done);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
          buffer[c][i] = samples[(done + i) * static_cast<size_t>(channels) + c];
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));  // 0 marks the end
    done += n;
    bool ended = false;
    // One write may complete no block or several, so this runs until the encoder wants more input.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        // Gives out a page only once enough has gathered; the rest waits in `stream` for later
        // packets.
        while (ogg_stream_pageout(&stream, &page) != 0) {
          append(page);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
    if (n == 0 || ended) break;
  }
  while (ogg_stream_flush(&stream, &page) != 0) append(page);

  // Cleared in the reverse order of setting up, since the block refers to `dsp` and `dsp` to
  // `info`.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}
