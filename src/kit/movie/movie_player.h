// Inside the kit: a movie graph's player. A kit thread decodes ahead into a short queue of frames
// and a ring of audio; the graph's pixels take the frame due at the kit clock's time whenever the
// graph is looked up; the audio plays through the mixer as one voice.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/draw/graph_store.h"
#include "kit/movie/movie_decoder.h"
#include "kit/movie/movie_shared.h"

class MixerVoice;

class MoviePlayer : public PixelStoreSource {
 public:
  // Takes a decoder that has given its first frame (`first`, and the audio decoded before it).
  // With rightHalfAlpha the picture is half the frame's width and the right half gives the left
  // half's alpha (premultiplied into the colour when premultiply is set).
  MoviePlayer(std::unique_ptr<MovieDecoder> decoder, MovieVideoFrame first,
              std::vector<float> firstAudio, bool rightHalfAlpha, bool premultiply);
  ~MoviePlayer() override;

  // The store of the graph whose pixels the player fills (it owns the player); shows the first
  // frame there.
  void Attach(PixelStore& store);

  int PictureWidth() const { return pictureWidth_; }
  int PictureHeight() const { return pictureHeight_; }

  void Play(bool loop);
  void Pause();
  void Seek(int64_t milliseconds);
  int64_t TellMilliseconds();
  bool Playing();
  int TotalFrames() const { return totalFrames_; }
  // Microseconds per frame, above 0.
  int64_t FrameDuration() const { return frameDuration_ > 0 ? frameDuration_ : 1; }
  void SetVolume(int volume);
  bool SetSpeed(double rate);

  void Refresh(PixelStore& store) override;

 private:
  int64_t Position() const;
  void Anchor();
  // Hands the clock to the decode thread (taking the shared lock).
  void PublishClock();
  void Update();
  void Show(const std::vector<uint32_t>& frame);

  std::shared_ptr<MovieShared> shared_;
  MixerVoice* voice_ = nullptr;
  uint32_t voiceSerial_ = 0;
  int frameWidth_, frameHeight_;
  int pictureWidth_, pictureHeight_;
  bool rightHalfAlpha_;
  bool premultiply_;
  int totalFrames_;
  int64_t frameDuration_;
  MovieVideoFrame first_;
  PixelStore* store_ = nullptr;
  // Where play stands; the decode thread has a copy.
  MovieClock clock_;
  bool ended_ = false;
  // The frame the pixels hold: its time within its lap, and where its lap starts.
  int64_t shownTime_ = 0;
  int64_t shownLapStart_ = 0;
  // The pixels still hold a frame from before the last seek.
  bool staleAfterSeek_ = false;
};
