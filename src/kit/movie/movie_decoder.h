// Inside the kit: one movie file decoded with FFmpeg from bytes in memory. Used by one thread at
// a time; it never logs (errors come back as text for the main thread to log).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A video frame as graph pixels (0xAARRGGBB, alpha 255), the frame's full width, and its time in
// microseconds from the first frame.
struct MovieLibrary;

struct MovieVideoFrame {
  int64_t time = 0;
  std::vector<uint32_t> pixels;
};

class MovieDecoder {
 public:
  enum class Step { kVideo, kAudio, kNothing, kEnd };

  // Calls FFmpeg through `library` (a copy is kept).
  explicit MovieDecoder(const MovieLibrary& library);
  ~MovieDecoder();
  MovieDecoder(const MovieDecoder&) = delete;
  MovieDecoder& operator=(const MovieDecoder&) = delete;

  // Opens the container and its first video stream (and first audio stream, when it has one).
  bool Open(std::vector<uint8_t> bytes, std::string& error);

  int Width() const;
  int Height() const;
  // Microseconds between frames (from the stream's frame rate; 1/30 s when it has none).
  int64_t FrameDuration() const;
  // The frame count the container reports or its duration implies; 0 when it cannot tell.
  int TotalFrames() const;
  bool HasAudio() const;

  // Reads one packet: a video packet is decoded into `video` (kVideo when a frame came out), an
  // audio packet is decoded into `audio` (interleaved stereo float at the audio output rate, and
  // `audioTime`, kAudio). kNothing: nothing came out of this packet. kEnd: the file has ended and
  // every buffered frame has come out.
  Step Next(MovieVideoFrame& video, std::vector<float>& audio, int64_t& audioTime);
  // Goes back to the key frame at or before `time` (microseconds) and drops what the decoders
  // hold; false when the container cannot seek.
  bool Seek(int64_t time);
  // The rate audio comes out at; a movie played at speed s has its audio made at 48000 / s so
  // that the mixer, at 48 000 Hz, plays it s times as fast.
  void SetAudioOutputRate(int rate);
  // Errors seen while decoding since the last call (for the main thread's log).
  std::string TakeError();

 private:
  struct State;
  std::unique_ptr<State> state_;
};
