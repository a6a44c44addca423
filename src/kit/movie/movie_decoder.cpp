// FFmpeg behind MovieDecoder: the container read from memory through a custom AVIOContext, video
// turned to graph pixels with swscale, audio to stereo float with swresample. Every FFmpeg call
// goes through the table of calls found at run time.
#include "kit/movie/movie_decoder.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "kit/movie/movie_library.h"

namespace {

// Frames larger than this are taken for damage (a 4096 x 4096 frame is 64 MiB of pixels).
constexpr int kMaxFrameSide = 4096;
constexpr int kAvioBufferSize = 64 * 1024;
// A run of this many packets that fail to decode ends the movie.
constexpr int kMaxDecodeErrorsInARow = 64;
constexpr int kDefaultAudioRate = 48000;
// Audio comes out in stereo; more decoded samples than this in one frame are taken for damage.
constexpr int kMaxAudioFrameSamples = 1 << 20;

struct MemoryReader {
  std::vector<uint8_t> bytes;
  int64_t position = 0;
};

int ReadMemory(void* opaque, uint8_t* buffer, int size) {
  auto* reader = static_cast<MemoryReader*>(opaque);
  const int64_t left = static_cast<int64_t>(reader->bytes.size()) - reader->position;
  const int n = static_cast<int>(std::min<int64_t>(size, left));
  if (n <= 0) return AVERROR_EOF;
  std::memcpy(buffer, reader->bytes.data() + reader->position, static_cast<size_t>(n));
  reader->position += n;
  return n;
}

int64_t SeekMemory(void* opaque, int64_t offset, int whence) {
  auto* reader = static_cast<MemoryReader*>(opaque);
  const int64_t size = static_cast<int64_t>(reader->bytes.size());
  if (whence & AVSEEK_SIZE) return size;
  int64_t target;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
      target = offset;
      break;
    case SEEK_CUR:
      target = reader->position + offset;
      break;
    case SEEK_END:
      target = size + offset;
      break;
    default:
      return -1;
  }
  if (target < 0 || target > size) return -1;
  reader->position = target;
  return target;
}

std::string AvError(const MovieLibrary& ff, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  ff.av_strerror(code, text, sizeof text);
  return text;
}

AVCodecContext* OpenCodec(const MovieLibrary& ff, const AVStream* stream) {
  const AVCodec* codec = ff.avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return nullptr;
  AVCodecContext* context = ff.avcodec_alloc_context3(codec);
  if (!context) return nullptr;
  context->thread_count = 1;
  if (ff.avcodec_parameters_to_context(context, stream->codecpar) < 0 ||
      ff.avcodec_open2(context, codec, nullptr) < 0) {
    ff.avcodec_free_context(&context);
    return nullptr;
  }
  return context;
}

// The readers FFmpeg keeps for single pictures and picture sequences.
bool IsPictureFormat(const AVInputFormat* format) {
  const std::string_view name = format && format->name ? format->name : "";
  return name == "image2" || (name.size() > 5 && name.substr(name.size() - 5) == "_pipe");
}

}  // namespace

struct MovieDecoder::State {
  explicit State(const MovieLibrary& library) : ff(library) {}

  const MovieLibrary ff;
  MemoryReader reader;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  int videoIndex = -1;
  int audioIndex = -1;
  int width = 0, height = 0;
  int64_t frameDuration = 33333;
  int totalFrames = 0;
  // Stream times at the first frame: the movie's zero.
  int64_t videoStart = 0;
  int64_t lastVideoTime = -1;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  int resamplerInRate = 0, resamplerInFormat = -1;
  AVChannelLayout resamplerLayout{};
  int audioRate = kDefaultAudioRate;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  bool demuxEnded = false;
  bool videoDrained = false, audioDrained = false;
  int errorsInARow = 0;
  std::string error;

  ~State() {
    ff.sws_freeContext(scaler);
    ff.swr_free(&resampler);
    ff.av_channel_layout_uninit(&resamplerLayout);
    ff.av_frame_free(&frame);
    ff.av_packet_free(&packet);
    ff.avcodec_free_context(&video);
    ff.avcodec_free_context(&audio);
    ff.avformat_close_input(&format);
    if (io) ff.av_freep(&io->buffer);
    ff.avio_context_free(&io);
  }

  int64_t VideoTime(int64_t stamp) const {
    const AVRational base = format->streams[videoIndex]->time_base;
    return ff.av_rescale_q(stamp, base, AVRational{1, 1000000}) - videoStart;
  }

  void NoteError(const std::string& text) {
    if (error.empty()) error = text;
  }

  // Containers that do not store a frame count (MPEG program streams) are read through once: one
  // packet is one frame.
  int64_t CountVideoPackets() {
    int64_t count = 0;
    while (ff.av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == videoIndex) ++count;
      ff.av_packet_unref(packet);
    }
    if (ff.avio_seek(io, 0, SEEK_SET) < 0 || ff.avformat_flush(format) < 0 ||
        ff.av_seek_frame(format, videoIndex,
                         format->streams[videoIndex]->start_time == AV_NOPTS_VALUE
                             ? 0
                             : format->streams[videoIndex]->start_time,
                         AVSEEK_FLAG_BACKWARD) < 0) {
      // Back at the first byte is good enough for a container that cannot seek.
      ff.avio_seek(io, 0, SEEK_SET);
      ff.avformat_flush(format);
    }
    return count;
  }

  bool ConvertVideo(MovieVideoFrame& out) {
    if (frame->width <= 0 || frame->height <= 0 || frame->width > kMaxFrameSide ||
        frame->height > kMaxFrameSide) {
      NoteError("a frame of a size that cannot be shown");
      return false;
    }
    // A frame of another size than the first (damage, or a stream that changes) is scaled to it.
    scaler = ff.sws_getCachedContext(scaler, frame->width, frame->height,
                                     static_cast<AVPixelFormat>(frame->format), width, height,
                                     AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) {
      NoteError("a frame in a pixel format that cannot be converted");
      return false;
    }
    out.pixels.resize(static_cast<size_t>(width) * height);
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(out.pixels.data()), nullptr, nullptr, nullptr};
    int strides[4] = {width * 4, 0, 0, 0};
    ff.sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    // The graph's words are 0xAARRGGBB, which is B, G, R, A in memory; the converter may leave
    // alpha unset.
    for (uint32_t& pixel : out.pixels) pixel |= 0xFF000000u;
    int64_t stamp = frame->best_effort_timestamp;
    int64_t time = stamp == AV_NOPTS_VALUE ? lastVideoTime + frameDuration : VideoTime(stamp);
    // Times only move forward, so a damaged stamp cannot send the picture back or far ahead of
    // its neighbours' order.
    if (lastVideoTime >= 0 && time <= lastVideoTime) time = lastVideoTime + 1;
    if (time < 0) time = 0;
    out.time = time;
    lastVideoTime = time;
    return true;
  }

  bool SetUpResampler() {
    if (resampler && resamplerInRate == frame->sample_rate && resamplerInFormat == frame->format &&
        ff.av_channel_layout_compare(&resamplerLayout, &frame->ch_layout) == 0) {
      return true;
    }
    ff.swr_free(&resampler);
    ff.av_channel_layout_uninit(&resamplerLayout);
    if (frame->sample_rate < 1000 || frame->sample_rate > 384000 ||
        frame->ch_layout.nb_channels < 1 || frame->ch_layout.nb_channels > 16) {
      return false;
    }
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (ff.swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLT, audioRate, &frame->ch_layout,
                               static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0,
                               nullptr) < 0 ||
        ff.swr_init(resampler) < 0) {
      ff.swr_free(&resampler);
      return false;
    }
    resamplerInRate = frame->sample_rate;
    resamplerInFormat = frame->format;
    ff.av_channel_layout_copy(&resamplerLayout, &frame->ch_layout);
    return true;
  }

  bool ConvertAudio(std::vector<float>& out, int64_t& time) {
    if (frame->nb_samples <= 0 || frame->nb_samples > kMaxAudioFrameSamples) return false;
    if (!SetUpResampler()) {
      NoteError("audio in a form that cannot be converted");
      return false;
    }
    const int room = ff.swr_get_out_samples(resampler, frame->nb_samples);
    if (room <= 0) return false;
    out.resize(static_cast<size_t>(room) * 2);
    uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(out.data())};
    const int made =
        ff.swr_convert(resampler, planes, room, const_cast<const uint8_t**>(frame->extended_data),
                       frame->nb_samples);
    if (made < 0) return false;
    out.resize(static_cast<size_t>(made) * 2);
    for (float& x : out) x = std::clamp(x, -4.0f, 4.0f);  // NaN stays out of the clamp's reach
    const int64_t stamp = frame->best_effort_timestamp;
    time = stamp == AV_NOPTS_VALUE ? -1
                                   : ff.av_rescale_q(stamp, format->streams[audioIndex]->time_base,
                                                     AVRational{1, 1000000}) -
                                         videoStart;
    return true;
  }
};

MovieDecoder::MovieDecoder(const MovieLibrary& library)
    : state_(std::make_unique<State>(library)) {}
MovieDecoder::~MovieDecoder() = default;

bool MovieDecoder::Open(std::vector<uint8_t> bytes, std::string& error) {
  // FFmpeg would print its complaints about damaged data on the standard error; the kit logs
  // its own.
  State& s = *state_;
  const MovieLibrary& ff = s.ff;
  ff.av_log_set_level(AV_LOG_QUIET);
  s.packet = ff.av_packet_alloc();
  s.frame = ff.av_frame_alloc();
  if (!s.packet || !s.frame) return error = "out of memory", false;
  s.reader.bytes = std::move(bytes);
  auto* buffer = static_cast<uint8_t*>(ff.av_malloc(kAvioBufferSize));
  if (!buffer) return error = "out of memory", false;
  s.io =
      ff.avio_alloc_context(buffer, kAvioBufferSize, 0, &s.reader, ReadMemory, nullptr, SeekMemory);
  if (!s.io) {
    ff.av_free(buffer);
    return error = "out of memory", false;
  }
  s.format = ff.avformat_alloc_context();
  if (!s.format) return error = "out of memory", false;
  s.format->pb = s.io;
  s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
  int result = ff.avformat_open_input(&s.format, nullptr, nullptr, nullptr);
  if (result < 0) {
    s.format = nullptr;  // freed by the failed open
    return error = "not a movie (" + AvError(s.ff, result) + ")", false;
  }
  // FFmpeg's still-picture readers open a PNG or JPEG as a one-frame "movie"; a picture given
  // where a movie belongs is refused instead of flashing by unnoticed.
  if (IsPictureFormat(s.format->iformat)) {
    return error = std::string("a picture, not a movie (") + s.format->iformat->name + ")", false;
  }
  result = ff.avformat_find_stream_info(s.format, nullptr);
  if (result < 0) return error = "no streams found (" + AvError(s.ff, result) + ")", false;
  s.videoIndex = ff.av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (s.videoIndex < 0) return error = "no video stream", false;
  const AVStream* stream = s.format->streams[s.videoIndex];
  s.width = stream->codecpar->width;
  s.height = stream->codecpar->height;
  if (s.width <= 0 || s.height <= 0 || s.width > kMaxFrameSide || s.height > kMaxFrameSide) {
    return error = "a frame size that cannot be shown", false;
  }
  s.video = OpenCodec(s.ff, stream);
  if (!s.video) return error = "no decoder for its video", false;
  const int audioIndex =
      ff.av_find_best_stream(s.format, AVMEDIA_TYPE_AUDIO, -1, s.videoIndex, nullptr, 0);
  if (audioIndex >= 0) {
    s.audio = OpenCodec(s.ff, s.format->streams[audioIndex]);
    // A movie whose sound cannot be decoded still plays its pictures.
    if (s.audio) s.audioIndex = audioIndex;
  }
  for (unsigned i = 0; i < s.format->nb_streams; ++i) {
    const int index = static_cast<int>(i);
    s.format->streams[i]->discard =
        index == s.videoIndex || index == s.audioIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  }

  const AVRational rate = stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0
                              ? stream->avg_frame_rate
                              : stream->r_frame_rate;
  if (rate.num > 0 && rate.den > 0 && av_q2d(rate) >= 1.0 && av_q2d(rate) <= 1000.0) {
    s.frameDuration = ff.av_rescale(1000000, rate.den, rate.num);
  }
  if (stream->start_time != AV_NOPTS_VALUE) {
    s.videoStart = ff.av_rescale_q(stream->start_time, stream->time_base, AVRational{1, 1000000});
  }
  int64_t frames = stream->nb_frames;
  if (frames <= 0) frames = s.CountVideoPackets();
  s.totalFrames = static_cast<int>(std::clamp<int64_t>(frames, 0, 1 << 30));

  return true;
}

int MovieDecoder::Width() const {
  return state_->width;
}
int MovieDecoder::Height() const {
  return state_->height;
}
int64_t MovieDecoder::FrameDuration() const {
  return state_->frameDuration;
}
int MovieDecoder::TotalFrames() const {
  return state_->totalFrames;
}
bool MovieDecoder::HasAudio() const {
  return state_->audioIndex >= 0;
}

MovieDecoder::Step MovieDecoder::Next(MovieVideoFrame& video, std::vector<float>& audio,
                                      int64_t& audioTime) {
  State& s = *state_;
  const MovieLibrary& ff = s.ff;
  // Frames the decoders already hold come out before another packet goes in.
  if (!s.videoDrained && ff.avcodec_receive_frame(s.video, s.frame) == 0) {
    const bool ok = s.ConvertVideo(video);
    ff.av_frame_unref(s.frame);
    return ok ? Step::kVideo : Step::kNothing;
  }
  if (s.audio && !s.audioDrained && ff.avcodec_receive_frame(s.audio, s.frame) == 0) {
    const bool ok = s.ConvertAudio(audio, audioTime);
    ff.av_frame_unref(s.frame);
    return ok ? Step::kAudio : Step::kNothing;
  }
  if (s.demuxEnded) {
    // Both decoders were sent their end; once neither gives a frame the movie has ended.
    s.videoDrained = true;
    s.audioDrained = true;
    return Step::kEnd;
  }
  const int read = ff.av_read_frame(s.format, s.packet);
  if (read < 0) {
    s.demuxEnded = true;
    ff.avcodec_send_packet(s.video, nullptr);
    if (s.audio) ff.avcodec_send_packet(s.audio, nullptr);
    return Step::kNothing;
  }
  AVCodecContext* codec = s.packet->stream_index == s.videoIndex   ? s.video
                          : s.packet->stream_index == s.audioIndex ? s.audio
                                                                   : nullptr;
  if (codec) {
    const int sent = ff.avcodec_send_packet(codec, s.packet);
    if (sent < 0 && sent != AVERROR(EAGAIN)) {
      if (++s.errorsInARow >= kMaxDecodeErrorsInARow) {
        s.NoteError("too many damaged packets (" + AvError(s.ff, sent) + ")");
        s.demuxEnded = true;
        s.videoDrained = s.audioDrained = true;
        ff.av_packet_unref(s.packet);
        return Step::kEnd;
      }
    } else {
      s.errorsInARow = 0;
    }
  }
  ff.av_packet_unref(s.packet);
  return Step::kNothing;
}

bool MovieDecoder::Seek(int64_t time) {
  State& s = *state_;
  const MovieLibrary& ff = s.ff;
  const AVStream* stream = s.format->streams[s.videoIndex];
  const int64_t target =
      ff.av_rescale_q(time + s.videoStart, AVRational{1, 1000000}, stream->time_base);
  int result = ff.av_seek_frame(s.format, s.videoIndex, target, AVSEEK_FLAG_BACKWARD);
  if (result < 0) result = ff.av_seek_frame(s.format, s.videoIndex, target, AVSEEK_FLAG_ANY);
  if (result < 0 && time == 0) {
    // Containers that cannot seek by time can still go back to their first byte.
    result = ff.avio_seek(s.io, 0, SEEK_SET) < 0 ? -1 : ff.avformat_flush(s.format);
  }
  ff.avcodec_flush_buffers(s.video);
  if (s.audio) ff.avcodec_flush_buffers(s.audio);
  if (s.resampler) ff.swr_init(s.resampler);
  s.demuxEnded = false;
  s.videoDrained = s.audioDrained = false;
  s.lastVideoTime = -1;
  return result >= 0;
}

void MovieDecoder::SetAudioOutputRate(int rate) {
  State& s = *state_;
  const MovieLibrary& ff = s.ff;
  if (rate == s.audioRate) return;
  s.audioRate = rate;
  ff.swr_free(&s.resampler);
}

std::string MovieDecoder::TakeError() {
  std::string error;
  error.swap(state_->error);
  return error;
}
