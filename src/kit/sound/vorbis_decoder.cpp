// Ogg Vorbis through libvorbisfile, reading from memory.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "kit/sound/sound_decoder.h"
#include "kit/sound/sound_pcm.h"

namespace {

// Plays an Ogg Vorbis file held in memory by letting libvorbisfile pull bytes through callbacks
// that share one position, `at_`. Open must succeed before Seek or Read, and OpenVorbisDecoder
// hands out a decoder only after that. Open settles the output layout and rate; Read then turns
// the library's separate channel arrays into interleaved mono or stereo.
constexpr int kMaxVorbisChannels = 8;
// A run of holes this long is taken for damage rather than skipped.
constexpr int kMaxHolesInARow = 32;

class VorbisFileDecoder : public SoundDecoder {
 public:
  explicit VorbisFileDecoder(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  ~VorbisFileDecoder() override {
    // A failed ov_open_callbacks cleans up after itself, so only an opened file is cleared,
    // including one that Open refused later.
    if (open_) ov_clear(&file_);
  }

  bool Open(std::string& error) {
    // There is no close callback because `bytes_` owns the data. The library keeps `this` as its
    // data source, so the object must stay at one address once opened.
    const ov_callbacks callbacks = {ReadBytes, SeekBytes, nullptr, TellBytes};
    if (ov_open_callbacks(this, &file_, nullptr, 0, callbacks) != 0) {
      error = "not a readable Ogg Vorbis stream";
      return false;
    }
    open_ = true;
    const vorbis_info* info = ov_info(&file_, -1);
    if (!info || info->channels < 1 || info->channels > kMaxVorbisChannels) {
      error = "the channel count is not supported";
      return false;
    }
    sourceChannels_ = info->channels;
    channels = sourceChannels_ < 2 ? 1 : 2;
    // Vorbis puts the centre second in 3, 5, 6, 7 and 8 channels: left and right are 0 and 2.
    right_ = sourceChannels_ == 1 ? 0 : (sourceChannels_ == 2 || sourceChannels_ == 4 ? 1 : 2);
    rate = info->rate > 0 && info->rate <= kMaxSoundRate ? static_cast<int>(info->rate) : 0;
    totalFrames = ov_pcm_total(&file_, -1);
    return CheckDecoder(*this, error);
  }

  bool Seek(int64_t frame) override { return ov_pcm_seek(&file_, frame) == 0; }

  int64_t Read(float* out, int64_t frames) override {
    for (int holes = 0;;) {
      float** pcm = nullptr;
      int link = 0;
      // Capped before narrowing to int, so a call can return fewer frames than asked for.
      const int want = static_cast<int>(std::min<int64_t>(frames, 4096));
      const long got = ov_read_float(&file_, &pcm, want, &link);
      // The count starts again with each call: 31 holes are skipped, and the 32nd falls through to
      // the error return.
      if (got == OV_HOLE && ++holes < kMaxHolesInARow) continue;
      if (got <= 0) return got == 0 ? 0 : -1;
      // A chained file whose later part changes its format ends there.
      const vorbis_info* info = ov_info(&file_, link);
      if (!info || info->channels != sourceChannels_ || info->rate != rate) return -1;
      const float* left = pcm[0];
      if (channels == 1) {
        for (long i = 0; i < got; ++i) out[i] = SanitizeSample(left[i]);
        return got;
      }
      const float* right = pcm[right_];
      for (long i = 0; i < got; ++i) {
        out[2 * i] = SanitizeSample(left[i]);
        out[2 * i + 1] = SanitizeSample(right[i]);
      }
      return got;
    }
  }

 private:
  static size_t ReadBytes(void* to, size_t size, size_t count, void* self) {
    auto* d = static_cast<VorbisFileDecoder*>(self);
    if (size == 0) return 0;
    // Counts whole items only. `at_` never passes the size, so the subtraction cannot wrap, and 0
    // at the end tells the library the data is over.
    const size_t n = std::min(count, (d->bytes_.size() - d->at_) / size);
    std::memcpy(to, d->bytes_.data() + d->at_, n * size);
    d->at_ += n * size;
    return n;
  }
  static int SeekBytes(void* self, ogg_int64_t offset, int whence) {
    auto* d = static_cast<VorbisFileDecoder*>(self);
    const int64_t size = static_cast<int64_t>(d->bytes_.size());
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(d->at_) : size;
    // Compared without adding first, so a huge offset cannot overflow. With 100 bytes and `at_` at
    // 40, SEEK_CUR takes -40 to 60; landing exactly on the end is allowed.
    if (offset < -base || offset > size - base) return -1;
    d->at_ = static_cast<size_t>(base + offset);
    return 0;
  }
  static long TellBytes(void* self) {
    return static_cast<long>(static_cast<VorbisFileDecoder*>(self)->at_);
  }

  std::vector<uint8_t> bytes_;
  size_t at_ = 0;
  OggVorbis_File file_{};
  bool open_ = false;
  int sourceChannels_ = 0;
  int right_ = 0;
};

}  // namespace

std::unique_ptr<SoundDecoder> OpenVorbisDecoder(std::vector<uint8_t> bytes, std::string& error) {
  auto decoder = std::make_unique<VorbisFileDecoder>(std::move(bytes));
  if (!decoder->Open(error)) return nullptr;
  return decoder;
}
