// Ogg Vorbis and Opus files encoded in the test (the sample's Vorbis writer; libopus with Ogg
// pages written here), from interleaved float samples.
#pragma once

#include <ogg/ogg.h>
#include <opus/opus.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "../../tools/ogg_vorbis_writer.h"

namespace sound_encoders {

inline void AppendPages(ogg_stream_state& os, std::string& out, bool flush) {
  ogg_page page;
  // Flushing forces out a part-filled page, while pageout waits until enough data has gathered.
  // The page points into the stream's own buffers, so its bytes are copied before the next call.
  while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
    out.append(reinterpret_cast<const char*>(page.header), page.header_len);
    out.append(reinterpret_cast<const char*>(page.body), page.body_len);
  }
}

}  // namespace sound_encoders

// `quality` from -0.1 (smallest) to 1.
inline std::string EncodeVorbis(const std::vector<float>& samples, int channels, int rate,
                                float quality = 0.1f) {
  const std::vector<uint8_t> bytes = EncodeOggVorbis(samples, channels, rate, quality, 1234);
  return std::string(bytes.begin(), bytes.end());
}

// 48 000 Hz samples as an Ogg Opus file of 20 ms packets.
inline std::string EncodeOpus(const std::vector<float>& samples, int channels,
                              int bitrate = 64000) {
  using namespace sound_encoders;
  int error = 0;
  OpusEncoder* encoder = opus_encoder_create(48000, channels, OPUS_APPLICATION_AUDIO, &error);
  if (!encoder) return {};
  opus_encoder_ctl(encoder, OPUS_SET_BITRATE(bitrate));
  opus_int32 preSkip = 0;
  opus_encoder_ctl(encoder, OPUS_GET_LOOKAHEAD(&preSkip));
  ogg_stream_state os;
  ogg_stream_init(&os, 4321);
  std::string out;
  auto put = [&](const unsigned char* data, long size, bool first, bool last, int64_t granule,
                 int64_t number) {
    ogg_packet packet{};
    packet.packet = const_cast<unsigned char*>(data);
    packet.bytes = size;
    packet.b_o_s = first;
    packet.e_o_s = last;
    packet.granulepos = granule;
    packet.packetno = number;
    // libogg copies the packet's bytes here, so the caller may reuse its buffer for the next one.
    ogg_stream_packetin(&os, &packet);
  };
  // The identification header. Bytes not set here or below stay zero, which means no output gain
  // and the simple mono or stereo channel mapping.
  unsigned char head[19] = {'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, uint8_t(channels)};
  head[10] = uint8_t(preSkip & 0xFF);
  head[11] = uint8_t(preSkip >> 8);
  const uint32_t rate = 48000;
  std::memcpy(head + 12, &rate, 4);
  put(head, sizeof head, true, false, 0, 0);
  // Ogg Opus requires the identification header alone on the first page and audio to start on a
  // fresh page after the tags, hence a forced flush after each.
  AppendPages(os, out, true);
  // The zeros are an empty vendor string and a comment count of 0.
  const unsigned char tags[16] = {'O', 'p', 'u', 's', 'T', 'a', 'g', 's', 0, 0, 0, 0, 0, 0, 0, 0};
  put(tags, sizeof tags, false, false, 0, 1);
  AppendPages(os, out, true);
  // The encoder's look-ahead is skipped by the decoder, so the input is padded by as much.
  const int64_t frames = int64_t(samples.size() / channels);
  const int64_t end = frames + preSkip;
  std::vector<float> pcm(960 * channels);
  unsigned char packet[4000];
  // Packets 0 and 1 were the two headers.
  int64_t number = 2;
  for (int64_t at = 0; at < end; at += 960) {
    for (int i = 0; i < 960; ++i) {
      for (int c = 0; c < channels; ++c) {
        const int64_t f = at + i;
        // Past the input's end the frame is filled with silence, since the encoder accepts only
        // whole 960-sample frames.
        pcm[i * channels + c] = f < frames ? samples[f * channels + c] : 0.0f;
      }
    }
    const int bytes = opus_encode_float(encoder, pcm.data(), 960, packet, sizeof packet);
    if (bytes < 0) break;
    const bool last = at + 960 >= end;
    // The final granule is the true end rather than a multiple of 960, which lets the decoder trim
    // the padding. With 14400 frames and a look-ahead of 312, the sixteenth packet carries 14712,
    // not 15360.
    put(packet, bytes, false, last, last ? end : at + 960, number++);
    AppendPages(os, out, false);
  }
  AppendPages(os, out, true);
  ogg_stream_clear(&os);
  opus_encoder_destroy(encoder);
  return out;
}
