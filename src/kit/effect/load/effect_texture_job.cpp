// Reading and decoding one texture an effect names, away from the frame.
#include "kit/effect/load/effect_texture_job.h"

#include <algorithm>
#include <exception>
#include <new>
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

int64_t EffectTextureLoadBytes(const ImageHeader& header, int64_t fileBytes) {
  const bool known = header.width > 0;
  // Not known: the longest strip a texture may be, whose copies take the most of any shape.
  const int64_t width = known ? header.width : 16384;
  const int64_t height = known ? header.height : kMaxEffectTexturePixels / 16384;
  const int64_t pixels = width * height * 4;
  const int64_t working = !known || header.scans > 1 ? 2 * pixels : 0;
  return std::max(fileBytes + pixels + working, EffectTextureBytes(width, height));
}

void EffectTextureJob::Run() noexcept {
  // The reads and the decoders stop when the texture is no longer wanted, and when the game ends.
  const ScopedDecodeStop stop(&cancelled);
  try {
    Load();
  } catch (const std::bad_alloc&) {
    // A reason short enough that saying it takes no memory.
    End(kDecodeOutOfMemoryReason, true);
  } catch (const std::exception& error) {
    End(error.what(), true);
  }
}

void EffectTextureJob::End(std::string reason, bool refusal) {
  const bool stopped = DecodeStopRequested() || IsDecodeStoppedReason(reason);
  why = stopped ? std::string() : std::move(reason);
  refused = refusal && !stopped;
  // What it took is freed here, on the thread that ran it, and no longer charged.
  FreeBuffer(bytes);
  if (!decoded) {
    FreeBuffer(image.pixels);
    levels.reset();
  }
  charge.Keep(decoded ? EffectTextureBytes(image.width, image.height) : 0);
  done.store(true, std::memory_order_release);
}

void EffectTextureJob::Load() {
  if (DecodeStopRequested()) return End({});
  if (!whole) {
    const int64_t pixels =
        expected.width > 0 ? expected.width * expected.height : kMaxEffectTexturePixels;
    const int64_t most = MaxEffectTextureFileBytes(pixels);
    int64_t size = 0;
    switch (KitReadWholeFileWithin(path.c_str(), bytes, most, &size)) {
      case KitFileRead::kRead:
        break;
      case KitFileRead::kMissing:
        return End("missing");
      case KitFileRead::kTooLarge:
        return End(EffectTextureFileTooLarge(size, most), true);
      case KitFileRead::kFailed:
        return End("cannot be read");
      case KitFileRead::kStopped:
        return End({});
    }
  }
  ImageHeader header;
  if (!ReadImageHeader(bytes.data(), bytes.size(), &header)) return End(kNotATexturePicture);
  if (expected.width > 0 && (header.width != expected.width || header.height != expected.height)) {
    return End("changed while it was read");
  }
  std::string refusal = EffectTextureRefusal(header, static_cast<int64_t>(bytes.size()));
  if (!refusal.empty()) return End(std::move(refusal), true);
  std::string error;
  if (!DecodeImageData(bytes.data(), bytes.size(), header, image, error, layout)) {
    const bool noMemory = IsDecodeOutOfMemoryReason(error);
    return End(noMemory ? kDecodeOutOfMemoryReason : error, noMemory);
  }
  // The file's bytes go before the copies are made: they are the larger part.
  FreeBuffer(bytes);
  if (DecodeStopRequested()) return End({});
  levels = MakeTextureLevels(image.pixels.data(), image.width, image.height);
  decoded = true;
  End({});
}
