// Reading and decoding one texture an effect names, away from the frame.
#include "kit/effect/load/effect_texture_job.h"

#include <string>

#include "kit/file.h"
#include "kit/image/decode_stop.h"

namespace {

std::string SizeText(int64_t width, int64_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

int64_t MaxEffectTextureFileBytes(int64_t pixels) {
  return pixels * 8 + (int64_t{1} << 20);
}

std::string EffectTextureFileTooLarge(int64_t fileBytes, int64_t most) {
  return std::to_string(fileBytes) + " bytes is more than a texture may have (" +
         std::to_string(most) + ")";
}

std::string EffectTextureRefusal(const ImageHeader& header, int64_t fileBytes) {
  const int64_t width = header.width, height = header.height;
  if (!ImageSizeAllowed(width, height) || width * height > kMaxEffectTexturePixels) {
    return SizeText(width, height) + " pixels is more than a texture may have (" +
           std::to_string(kMaxEffectTexturePixels) + ")";
  }
  const int64_t most = MaxEffectTextureFileBytes(width * height);
  if (fileBytes > most) {
    return std::to_string(fileBytes) + " bytes is more than a texture of " +
           SizeText(width, height) + " pixels may have (" + std::to_string(most) + ")";
  }
  return ImageDecodeRefusal(header);
}

int64_t EffectTextureBytes(int64_t width, int64_t height) {
  return width * height * 4 + TextureLevelsBytes(static_cast<int>(width), static_cast<int>(height));
}

void EffectTextureJob::Run() {
  // The decoders stop when the texture is no longer wanted, and when the game ends.
  const ScopedDecodeStop stop(&cancelled);
  auto end = [this](std::string reason) {
    why =
        DecodeStopRequested() || IsDecodeStoppedReason(reason) ? std::string() : std::move(reason);
    bytes = {};
    done.store(true, std::memory_order_release);
  };
  if (DecodeStopRequested()) return end({});
  if (!whole) {
    const int64_t pixels =
        expected.width > 0 ? expected.width * expected.height : kMaxEffectTexturePixels;
    int64_t size = 0;
    switch (KitReadWholeFileWithin(path.c_str(), bytes, MaxEffectTextureFileBytes(pixels), &size)) {
      case KitFileRead::kRead:
        break;
      case KitFileRead::kMissing:
        return end("missing");
      case KitFileRead::kTooLarge:
        return end(EffectTextureFileTooLarge(size, MaxEffectTextureFileBytes(pixels)));
      case KitFileRead::kFailed:
        return end("cannot be read");
    }
  }
  ImageHeader header;
  if (!ReadImageHeader(bytes.data(), bytes.size(), &header)) {
    return end(kNotATexturePicture);
  }
  if (expected.width > 0 && (header.width != expected.width || header.height != expected.height)) {
    return end("changed while it was read");
  }
  std::string refusal = EffectTextureRefusal(header, static_cast<int64_t>(bytes.size()));
  if (!refusal.empty()) return end(std::move(refusal));
  std::string error;
  if (!DecodeImageData(bytes.data(), bytes.size(), image, error, layout)) return end(error);
  bytes = {};
  if (DecodeStopRequested()) {
    image = {};
    return end({});
  }
  levels = MakeTextureLevels(image.pixels.data(), image.width, image.height);
  decoded = true;
  end({});
}
