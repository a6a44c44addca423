// Movies encoded in memory with FFmpeg's own encoders: pictures painted frame by frame as
// straight RGB, and an optional stereo sound given as 16-bit samples. The sample's opening movie
// and the movies the tests and benchmarks make all go through here.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

struct MovieEncoding {
  const char* container = "mpeg";    // "mpeg" (.mpg) or "ogg" (.ogv)
  const char* video = "mpeg1video";  // or "libtheora"
  const char* audio = nullptr;       // "mp2", "libvorbis", or none
  int width = 64, height = 48;
  int fps = 30;
  int frames = 10;
  int gopSize = 12;
  int maxBFrames = 0;
  int quality = 2;               // the fixed quantiser
  int audioBitRate = 160000;
  int64_t muxRate = 0;           // bits a second the muxer sends at; 0 keeps its own
  int scaleFlags = SWS_POINT;    // how RGB becomes the encoder's YUV
  // Paints frame `index` as straight RGB, width * height * 3 bytes.
  std::function<void(int index, std::vector<uint8_t>& rgb)> paint;
  // The sound: `sampleFrames` stereo frames at 48 kHz, `sound(from, count, out)` writing
  // count * 2 interleaved samples that start at stereo frame `from`.
  int64_t sampleFrames = 0;
  std::function<void(int64_t from, int count, int16_t* out)> sound;
};

namespace movie_encoder_detail {

inline constexpr int kSampleRate = 48000;

inline bool Drain(AVFormatContext* format, AVCodecContext* codec, AVStream* stream,
                  AVPacket* packet) {
  for (;;) {
    const int got = avcodec_receive_packet(codec, packet);
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
    if (got < 0) return false;
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    if (av_interleaved_write_frame(format, packet) < 0) return false;
  }
}

// The encoder named `name`, set up by `setUp` and opened; null when it is missing or refuses.
template <typename SetUp>
AVCodecContext* OpenEncoder(const char* name, AVFormatContext* format, SetUp setUp) {
  const AVCodec* codec = avcodec_find_encoder_by_name(name);
  if (!codec) return nullptr;
  AVCodecContext* context = avcodec_alloc_context3(codec);
  if (!context) return nullptr;
  setUp(context);
  if (format->oformat->flags & AVFMT_GLOBALHEADER) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(context, codec, nullptr) < 0) avcodec_free_context(&context);
  return context;
}

// Puts the interleaved samples into the frame in the encoder's own sample layout.
inline void FillSound(const int16_t* in, int count, AVSampleFormat layout, AVFrame* frame) {
  for (int n = 0; n < count; ++n) {
    for (int ch = 0; ch < 2; ++ch) {
      const int16_t s = in[n * 2 + ch];
      if (layout == AV_SAMPLE_FMT_S16) {
        reinterpret_cast<int16_t*>(frame->data[0])[n * 2 + ch] = s;
      } else if (layout == AV_SAMPLE_FMT_S16P) {
        reinterpret_cast<int16_t*>(frame->data[ch])[n] = s;
      } else if (layout == AV_SAMPLE_FMT_FLTP) {
        reinterpret_cast<float*>(frame->data[ch])[n] = static_cast<float>(s) / 32768.0f;
      }
    }
  }
}

}  // namespace movie_encoder_detail

// True when this FFmpeg has the encoder.
inline bool HaveMovieEncoder(const char* name) {
  return avcodec_find_encoder_by_name(name) != nullptr;
}

// The movie's bytes; empty, with the cause in `error`, when an encoder is missing or fails.
inline std::vector<uint8_t> EncodeMovie(const MovieEncoding& recipe, std::string& error) {
  using namespace movie_encoder_detail;
  std::vector<uint8_t> result;
  AVFormatContext* format = nullptr;
  if (avformat_alloc_output_context2(&format, nullptr, recipe.container, nullptr) < 0 || !format) {
    error = std::string("the muxer \"") + recipe.container + "\" is missing";
    return result;
  }
  AVCodecContext* video = OpenEncoder(recipe.video, format, [&](AVCodecContext* c) {
    c->width = recipe.width;
    c->height = recipe.height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{1, recipe.fps};
    c->framerate = AVRational{recipe.fps, 1};
    c->gop_size = recipe.gopSize;
    c->max_b_frames = recipe.maxBFrames;
    c->flags |= AV_CODEC_FLAG_QSCALE;
    c->global_quality = FF_QP2LAMBDA * recipe.quality;
    c->bit_rate = 0;
  });
  AVCodecContext* audio = nullptr;
  if (recipe.audio) {
    audio = OpenEncoder(recipe.audio, format, [&](AVCodecContext* c) {
      c->sample_rate = kSampleRate;
      const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
      av_channel_layout_copy(&c->ch_layout, &stereo);
      c->sample_fmt = c->codec->sample_fmts ? c->codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
      c->bit_rate = recipe.audioBitRate;
      c->time_base = AVRational{1, kSampleRate};
    });
  }
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  bool ok = video && (!recipe.audio || audio) && packet && frame;
  if (!ok) error = std::string("the encoder \"") + (video ? recipe.audio : recipe.video) + "\" is missing";
  if (ok) {
    videoStream = avformat_new_stream(format, nullptr);
    audioStream = audio ? avformat_new_stream(format, nullptr) : nullptr;
    ok = videoStream && avcodec_parameters_from_context(videoStream->codecpar, video) >= 0 &&
         (!audio ||
          (audioStream && avcodec_parameters_from_context(audioStream->codecpar, audio) >= 0));
    if (ok) {
      videoStream->time_base = video->time_base;
      if (audioStream) audioStream->time_base = audio->time_base;
      if (recipe.muxRate > 0) av_opt_set_int(format->priv_data, "muxrate", recipe.muxRate, 0);
      ok = avio_open_dyn_buf(&format->pb) >= 0 && avformat_write_header(format, nullptr) >= 0;
    }
    if (!ok) error = "the movie's streams cannot be set up";
  }
  SwsContext* scaler =
      sws_getContext(recipe.width, recipe.height, AV_PIX_FMT_RGB24, recipe.width, recipe.height,
                     AV_PIX_FMT_YUV420P, recipe.scaleFlags, nullptr, nullptr, nullptr);
  std::vector<uint8_t> rgb(static_cast<size_t>(recipe.width) * recipe.height * 3);
  std::vector<int16_t> samples;
  const int64_t totalSamples = audio && recipe.sound ? recipe.sampleFrames : 0;
  int64_t samplesDone = 0;
  for (int i = 0; ok && i < recipe.frames; ++i) {
    // The sound up to this frame's end goes first, so that the two streams interleave.
    const int64_t soundUntil =
        std::min(totalSamples, int64_t{kSampleRate} * (i + 1) / recipe.fps);
    while (ok && samplesDone < soundUntil) {
      const int size = audio->frame_size > 0 ? audio->frame_size : 1024;
      av_frame_unref(frame);
      frame->format = audio->sample_fmt;
      frame->nb_samples = size;
      frame->sample_rate = kSampleRate;
      av_channel_layout_copy(&frame->ch_layout, &audio->ch_layout);
      if (av_frame_get_buffer(frame, 0) < 0) {
        ok = false;
        break;
      }
      samples.assign(static_cast<size_t>(size) * 2, 0);
      const int given = static_cast<int>(std::min<int64_t>(size, totalSamples - samplesDone));
      recipe.sound(samplesDone, given, samples.data());
      FillSound(samples.data(), size, audio->sample_fmt, frame);
      frame->pts = samplesDone;
      samplesDone += size;
      ok = avcodec_send_frame(audio, frame) >= 0 && Drain(format, audio, audioStream, packet);
    }
    av_frame_unref(frame);
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = recipe.width;
    frame->height = recipe.height;
    if (!ok || !scaler || av_frame_get_buffer(frame, 0) < 0) {
      ok = false;
      break;
    }
    recipe.paint(i, rgb);
    const uint8_t* planes[1] = {rgb.data()};
    const int strides[1] = {recipe.width * 3};
    sws_scale(scaler, planes, strides, 0, recipe.height, frame->data, frame->linesize);
    frame->pts = i;
    ok = avcodec_send_frame(video, frame) >= 0 && Drain(format, video, videoStream, packet);
  }
  if (ok) {
    ok = avcodec_send_frame(video, nullptr) >= 0 && Drain(format, video, videoStream, packet) &&
         (!audio ||
          (avcodec_send_frame(audio, nullptr) >= 0 && Drain(format, audio, audioStream, packet))) &&
         av_write_trailer(format) >= 0;
  }
  if (!ok && error.empty()) error = "the movie cannot be encoded";
  if (format->pb) {
    uint8_t* bytes = nullptr;
    const int size = avio_close_dyn_buf(format->pb, &bytes);
    if (ok && size > 0) result.assign(bytes, bytes + size);
    av_free(bytes);
    format->pb = nullptr;
  }
  sws_freeContext(scaler);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&video);
  avcodec_free_context(&audio);
  avformat_free_context(format);
  return result;
}
