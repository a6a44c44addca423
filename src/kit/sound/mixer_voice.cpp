// One voice: linear resampling from the sound's rate in 32.32 fixed point, and gains that ramp.
#include "kit/sound/mixer_voice.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint64_t kUnitStep = uint64_t{1} << 32;

void UnpackGains(uint64_t packed, float* left, float* right) {
  const uint32_t l = static_cast<uint32_t>(packed), r = static_cast<uint32_t>(packed >> 32);
  std::memcpy(left, &l, sizeof *left);
  std::memcpy(right, &r, sizeof *right);
}

// Adds `frames` stereo frames times gains that move by `stepLeft`/`stepRight` per frame.
void AddRamped(float* out, const float* in, int frames, float left, float right, float stepLeft,
               float stepRight) {
  for (int j = 0; j < frames; ++j) {
    out[2 * j] += in[2 * j] * (left + stepLeft * static_cast<float>(j));
    out[2 * j + 1] += in[2 * j + 1] * (right + stepRight * static_cast<float>(j));
  }
}

void AddScaled(float* out, const float* in, int frames, float left, float right) {
  for (int j = 0; j < frames; ++j) {
    out[2 * j] += in[2 * j] * left;
    out[2 * j + 1] += in[2 * j + 1] * right;
  }
}

// The top 24 bits of a 32.32 position's fraction, exact in a float.
inline float Fraction(uint64_t p) {
  return static_cast<float>(static_cast<int32_t>((p >> 8) & 0xFFFFFF)) * (1.0f / 16777216.0f);
}

// resampled[j] = the source at phase + j * step, between its two neighbouring frames.
void Resample(const float* source, uint64_t phase, uint64_t step, int frames, float* resampled) {
  uint64_t p = phase;
  for (int j = 0; j < frames; ++j, p += step) {
    const float* a = source + 2 * (p >> 32);
    const float f = Fraction(p);
    resampled[2 * j] = a[0] + (a[2] - a[0]) * f;
    resampled[2 * j + 1] = a[1] + (a[3] - a[1]) * f;
  }
}

// The same, times steady gains and added to the output, in one pass. With SSE2, two frames at
// a time: one load brings a frame's two neighbours (left, right, next left, next right).
void AddResampled(float* out, const float* source, uint64_t phase, uint64_t step, int frames,
                  float left, float right) {
  uint64_t p = phase;
  int j = 0;
#if defined(__SSE2__)
  const __m128 gains = _mm_setr_ps(left, right, left, right);
  const __m128i fractionMask = _mm_set_epi32(0, 0xFFFFFF, 0, 0xFFFFFF);
  const __m128i twoSteps = _mm_set1_epi64x(static_cast<int64_t>(2 * step));
  const __m128 toFloat = _mm_set1_ps(1.0f / 16777216.0f);
  __m128i positions = _mm_set_epi64x(static_cast<int64_t>(p + step), static_cast<int64_t>(p));
  for (; j + 2 <= frames; j += 2, p += 2 * step) {
    const __m128 a = _mm_loadu_ps(source + 2 * (p >> 32));
    const __m128 b = _mm_loadu_ps(source + 2 * ((p + step) >> 32));
    const __m128i bits = _mm_and_si128(_mm_srli_epi64(positions, 8), fractionMask);
    const __m128 f =
        _mm_mul_ps(_mm_cvtepi32_ps(_mm_shuffle_epi32(bits, _MM_SHUFFLE(2, 2, 0, 0))), toFloat);
    const __m128 from = _mm_movelh_ps(a, b), to = _mm_movehl_ps(b, a);
    const __m128 v = _mm_add_ps(from, _mm_mul_ps(_mm_sub_ps(to, from), f));
    _mm_storeu_ps(out + 2 * j, _mm_add_ps(_mm_loadu_ps(out + 2 * j), _mm_mul_ps(v, gains)));
    positions = _mm_add_epi64(positions, twoSteps);
  }
#endif
  for (; j < frames; ++j, p += step) {
    const float* a = source + 2 * (p >> 32);
    const float f = Fraction(p);
    out[2 * j] += (a[0] + (a[2] - a[0]) * f) * left;
    out[2 * j + 1] += (a[1] + (a[3] - a[1]) * f) * right;
  }
}

}  // namespace

uint64_t PackGains(float left, float right) {
  uint32_t l, r;
  std::memcpy(&l, &left, sizeof l);
  std::memcpy(&r, &right, sizeof r);
  return static_cast<uint64_t>(l) | (static_cast<uint64_t>(r) << 32);
}

MixerVoice::MixerVoice(std::unique_ptr<VoiceSource> source, int rate)
    : source_(std::move(source)),
      step_(((static_cast<uint64_t>(rate) << 32) + kMixRate / 2) / kMixRate) {}

void MixerVoice::Start(uint32_t serial, int64_t start, const LoopRule& rule, uint32_t generation) {
  source_->Restart(start, rule, generation);
  serial_ = serial;
  start_ = start;
  rule_ = rule;
  phase_ = 0;
  carryCount_ = 0;
  taken_ = 0;
  sourceEnded_ = false;
  endAt_ = 0;
  stopping_ = false;
  rampLeft_ = 0;
  // A play starts at its volume; only later changes ramp.
  UnpackGains(targetGains.load(std::memory_order_relaxed), &gainLeft_, &gainRight_);
  rampTargetLeft_ = gainLeft_;
  rampTargetRight_ = gainRight_;
}

void MixerVoice::BeginStop() {
  if (stopping_) return;
  stopping_ = true;
  rampTargetLeft_ = rampTargetRight_ = 0.0f;
  rampLeft_ = kGainRampFrames;
  rampStepLeft_ = -gainLeft_ / kGainRampFrames;
  rampStepRight_ = -gainRight_ / kGainRampFrames;
}

void MixerVoice::FollowGains() {
  float left, right;
  UnpackGains(targetGains.load(std::memory_order_relaxed), &left, &right);
  if (left == rampTargetLeft_ && right == rampTargetRight_) return;
  rampTargetLeft_ = left;
  rampTargetRight_ = right;
  rampLeft_ = kGainRampFrames;
  rampStepLeft_ = (left - gainLeft_) / kGainRampFrames;
  rampStepRight_ = (right - gainRight_) / kGainRampFrames;
}

void MixerVoice::Render(float* out, int n, const float* scratch, float* resampled) {
  const float* in = scratch;
  // At the mixer's own rate the source frames are the output frames.
  const bool resample = step_ != kUnitStep || phase_ != 0;
  // Steady gains (the usual case): one pass.
  if (resample && rampLeft_ == 0) {
    AddResampled(out, scratch, phase_, step_, n, gainLeft_, gainRight_);
    return;
  }
  if (resample) {
    Resample(scratch, phase_, step_, n, resampled);
    in = resampled;
  }
  const int ramped = std::min(rampLeft_, n);
  if (ramped > 0) {
    AddRamped(out, in, ramped, gainLeft_, gainRight_, rampStepLeft_, rampStepRight_);
    rampLeft_ -= ramped;
    if (rampLeft_ == 0) {
      gainLeft_ = rampTargetLeft_;
      gainRight_ = rampTargetRight_;
    } else {
      gainLeft_ += rampStepLeft_ * static_cast<float>(ramped);
      gainRight_ += rampStepRight_ * static_cast<float>(ramped);
    }
  }
  if (ramped < n) AddScaled(out + 2 * ramped, in + 2 * ramped, n - ramped, gainLeft_, gainRight_);
}

bool MixerVoice::MixChunk(float* out, int n, float* scratch, float* resampled, MixPull pull) {
  if (stopping_) {
    // The voice ends exactly where its fade does.
    n = std::min(n, rampLeft_);
    if (n <= 0) return false;
  } else {
    FollowGains();
  }
  const uint64_t endPhase = phase_ + step_ * static_cast<uint64_t>(n);
  const int64_t need = static_cast<int64_t>((endPhase - step_) >> 32) + 2;
  const int64_t next = static_cast<int64_t>(endPhase >> 32);
  const int64_t skip = next > need ? next - need : 0;
  const int64_t fresh = need - carryCount_;
  if (!sourceEnded_ && !source_->Ready(fresh + skip, pull)) {
    // Not decoded far enough: the voice waits, silent; a stop cuts it at once.
    return !stopping_;
  }
  std::copy(carry_, carry_ + 2 * carryCount_, scratch);
  int64_t got = 0;
  if (!sourceEnded_) {
    got = source_->Read(scratch + 2 * carryCount_, fresh, &sourceEnded_);
    taken_ += got;
    if (sourceEnded_) endAt_ = carryCount_ + got;
  }
  std::fill(scratch + 2 * (carryCount_ + got), scratch + 2 * need, 0.0f);
  Render(out, n, scratch, resampled);

  // Keep the frames the next chunk starts from, or pass over those it does not need.
  if (next < need) {
    carryCount_ = static_cast<int>(need - next);
    std::copy(scratch + 2 * next, scratch + 2 * need, carry_);
  } else {
    carryCount_ = 0;
    if (skip > 0 && !sourceEnded_) {
      float passed[2 * kMaxSourceStep];
      const int64_t skipped = source_->Read(passed, skip, &sourceEnded_);
      taken_ += skipped;
      if (sourceEnded_) endAt_ = need + skipped;
    }
  }
  phase_ = endPhase & 0xFFFFFFFFu;
  if (sourceEnded_) {
    endAt_ -= next;
    if (endAt_ <= 0) return false;
  }
  return !(stopping_ && rampLeft_ == 0);
}

void MixerVoice::PublishPosition() {
  const int64_t played = std::max<int64_t>(taken_ - carryCount_, 0);
  position.store(rule_.PositionAfter(start_, played), std::memory_order_relaxed);
  positionSerial.store(serial_, std::memory_order_release);
}
