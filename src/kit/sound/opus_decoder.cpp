// Opus through opusfile, reading from memory; always 48 000 Hz, mixed down to stereo.
#include <opusfile.h>

#include <algorithm>

#include "kit/sound/sound_decoder.h"
#include "kit/sound/sound_pcm.h"

namespace {

// Decodes Opus from bytes it owns into stereo floats. OpenOpusDecoder hands out a decoder only
// once Open has succeeded, so Seek and Read use file_ without checking it.
constexpr int kMaxHolesInARow = 32;

class OpusFileDecoder : public SoundDecoder {
 public:
  explicit OpusFileDecoder(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  ~OpusFileDecoder() override {
    if (file_) op_free(file_);
  }

  bool Open(std::string& error) {
    int status = 0;
    file_ = op_open_memory(bytes_.data(), bytes_.size(), &status);
    if (!file_) {
      error = "not a readable Opus stream";
      return false;
    }
    channels = 2;
    rate = 48000;
    totalFrames = op_pcm_total(file_, -1);
    return CheckDecoder(*this, error);
  }

  bool Seek(int64_t frame) override { return op_pcm_seek(file_, frame) == 0; }

  int64_t Read(float* out, int64_t frames) override {
    // The read call counts floats, not frames: a request for 10000 frames is capped at 5760 and
    // asks for 11520.
    const int want = static_cast<int>(std::min<int64_t>(frames, 5760)) * 2;
    for (int holes = 0;;) {
      const int got = op_read_float_stereo(file_, out, want);
      // Reading again continues past a gap in the data; the 32nd gap in a row falls through and
      // returns -1.
      if (got == OP_HOLE && ++holes < kMaxHolesInARow) continue;
      if (got <= 0) return got == 0 ? 0 : -1;
      for (int i = 0; i < 2 * got; ++i) out[i] = SanitizeSample(out[i]);
      return got;
    }
  }

 private:
  // The open file reads from this buffer without copying it, so the bytes must stay until op_free
  // has run.
  std::vector<uint8_t> bytes_;
  OggOpusFile* file_ = nullptr;
};

}  // namespace

std::unique_ptr<SoundDecoder> OpenOpusDecoder(std::vector<uint8_t> bytes, std::string& error) {
  auto decoder = std::make_unique<OpusFileDecoder>(std::move(bytes));
  if (!decoder->Open(error)) return nullptr;
  return decoder;
}
