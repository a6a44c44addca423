// Small movies made in memory with FFmpeg's own encoders, for tests, the fuzz corpus and the
// benchmark: every frame painted by the caller, and an optional sine tone.
#pragma once

#include <cmath>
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

struct MovieRecipe {
  const char* container = "mpeg";    // "mpeg" (.mpg) or "ogg" (.ogv)
  const char* video = "mpeg1video";  // or "libtheora"
  const char* audio = nullptr;       // "mp2", "libvorbis", or none
  int width = 64, height = 48;
  int fps = 30;
  int frames = 10;
  int maxBFrames = 0;
  double toneHz = 440.0;
  // Paints frame `index` as straight RGB, width * height * 3 bytes.
  std::function<void(int index, std::vector<uint8_t>& rgb)> paint;
};

// A movie whose frame i is one flat grey (the level FrameLevel(i)), so a pixel tells the frame.
inline int FrameLevel(int index) {
  return 16 + (index % 11) * 20;
}
inline void PaintFlatGrey(int index, std::vector<uint8_t>& rgb) {
  std::fill(rgb.begin(), rgb.end(), static_cast<uint8_t>(FrameLevel(index)));
}

namespace movie_maker_detail {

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

inline AVCodecContext* OpenEncoder(const char* name, AVFormatContext* format,
                                   const std::function<void(AVCodecContext*)>& setUp) {
  const AVCodec* codec = avcodec_find_encoder_by_name(name);
  if (!codec) return nullptr;
  AVCodecContext* context = avcodec_alloc_context3(codec);
  setUp(context);
  if (format->oformat->flags & AVFMT_GLOBALHEADER) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(context, codec, nullptr) < 0) avcodec_free_context(&context);
  return context;
}

}  // namespace movie_maker_detail

// True when this FFmpeg has the encoder.
inline bool HaveMovieEncoder(const char* name) {
  return avcodec_find_encoder_by_name(name) != nullptr;
}

// The movie's bytes; empty when an encoder is missing or fails.
inline std::vector<uint8_t> MakeMovie(const MovieRecipe& recipe) {
  using namespace movie_maker_detail;
  std::vector<uint8_t> result;
  AVFormatContext* format = nullptr;
  if (avformat_alloc_output_context2(&format, nullptr, recipe.container, nullptr) < 0) {
    return result;
  }
  AVCodecContext* video = OpenEncoder(recipe.video, format, [&](AVCodecContext* c) {
    c->width = recipe.width;
    c->height = recipe.height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{1, recipe.fps};
    c->framerate = AVRational{recipe.fps, 1};
    c->gop_size = 12;
    c->max_b_frames = recipe.maxBFrames;
    c->flags |= AV_CODEC_FLAG_QSCALE;
    c->global_quality = FF_QP2LAMBDA * 2;
    c->bit_rate = 0;
  });
  AVCodecContext* audio = nullptr;
  if (recipe.audio) {
    audio = OpenEncoder(recipe.audio, format, [&](AVCodecContext* c) {
      c->sample_rate = 48000;
      const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
      av_channel_layout_copy(&c->ch_layout, &stereo);
      c->sample_fmt = c->codec->sample_fmts ? c->codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
      c->bit_rate = 160000;
      c->time_base = AVRational{1, 48000};
    });
  }
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  bool ok = video && (!recipe.audio || audio);
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  if (ok) {
    videoStream = avformat_new_stream(format, nullptr);
    avcodec_parameters_from_context(videoStream->codecpar, video);
    videoStream->time_base = video->time_base;
    if (audio) {
      audioStream = avformat_new_stream(format, nullptr);
      avcodec_parameters_from_context(audioStream->codecpar, audio);
      audioStream->time_base = audio->time_base;
    }
    ok = avio_open_dyn_buf(&format->pb) >= 0 && avformat_write_header(format, nullptr) >= 0;
  }
  SwsContext* scaler = nullptr;
  std::vector<uint8_t> rgb(static_cast<size_t>(recipe.width) * recipe.height * 3);
  const int64_t totalSamples = audio ? int64_t{48000} * recipe.frames / recipe.fps : 0;
  int64_t samplesDone = 0;
  for (int i = 0; ok && i <= recipe.frames; ++i) {
    // Audio up to this frame's time goes first, so the two streams interleave.
    const int64_t audioUntil = std::min(totalSamples, int64_t{48000} * i / recipe.fps);
    while (audio &&
           (samplesDone < audioUntil || (i == recipe.frames && samplesDone < totalSamples))) {
      const int size = audio->frame_size > 0 ? audio->frame_size : 1024;
      av_frame_unref(frame);
      frame->format = audio->sample_fmt;
      frame->nb_samples = size;
      av_channel_layout_copy(&frame->ch_layout, &audio->ch_layout);
      frame->sample_rate = 48000;
      if (av_frame_get_buffer(frame, 0) < 0) break;
      for (int n = 0; n < size; ++n) {
        const double x = 0.5 * std::sin(2 * M_PI * recipe.toneHz * double(samplesDone + n) / 48000);
        for (int ch = 0; ch < 2; ++ch) {
          if (audio->sample_fmt == AV_SAMPLE_FMT_S16) {
            reinterpret_cast<int16_t*>(frame->data[0])[n * 2 + ch] = int16_t(x * 32767);
          } else if (audio->sample_fmt == AV_SAMPLE_FMT_FLTP) {
            reinterpret_cast<float*>(frame->data[ch])[n] = float(x);
          } else if (audio->sample_fmt == AV_SAMPLE_FMT_S16P) {
            reinterpret_cast<int16_t*>(frame->data[ch])[n] = int16_t(x * 32767);
          }
        }
      }
      frame->pts = samplesDone;
      samplesDone += size;
      ok = avcodec_send_frame(audio, frame) >= 0 && Drain(format, audio, audioStream, packet);
    }
    if (i == recipe.frames) break;
    (recipe.paint ? recipe.paint : PaintFlatGrey)(i, rgb);
    av_frame_unref(frame);
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = recipe.width;
    frame->height = recipe.height;
    if (av_frame_get_buffer(frame, 0) < 0) break;
    scaler = sws_getCachedContext(scaler, recipe.width, recipe.height, AV_PIX_FMT_RGB24,
                                  recipe.width, recipe.height, AV_PIX_FMT_YUV420P, SWS_POINT,
                                  nullptr, nullptr, nullptr);
    const uint8_t* planes[1] = {rgb.data()};
    const int strides[1] = {recipe.width * 3};
    sws_scale(scaler, planes, strides, 0, recipe.height, frame->data, frame->linesize);
    frame->pts = i;
    ok = avcodec_send_frame(video, frame) >= 0 && Drain(format, video, videoStream, packet);
  }
  if (ok) {
    avcodec_send_frame(video, nullptr);
    ok = Drain(format, video, videoStream, packet);
    if (audio) {
      avcodec_send_frame(audio, nullptr);
      ok = ok && Drain(format, audio, audioStream, packet);
    }
    ok = ok && av_write_trailer(format) >= 0;
  }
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
