// Inside the kit: a texture an effect names, read, decoded and given its halved copies on a
// loader thread (or on the frame's, where it is small), and what a texture may be.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "kit/default_init_allocator.h"
#include "kit/draw/texture_levels.h"
#include "kit/effect/load/effect_load_pool.h"
#include "kit/image/image_decode.h"

// A texture's pixels: a flipbook sheet of 8 x 8 cells of 512 x 512, the largest atlases effects
// are drawn with, or a strip of the same pixels (its sides are held to the kit's 16,384). It
// decodes to 64 MiB, and a third more with its halved copies, a quarter of the largest picture
// the engine loads.
constexpr int64_t kMaxEffectTexturePixels = int64_t{4096} * 4096;

// The most a texture's file of `pixels` may hold: those pixels stored plainly at 16 bits a channel
// (a PNG that does not pack), and 1 MiB of header and notes (colour profiles, the tool's own), so
// that reading and inflating it costs no more than its pixels.
int64_t MaxEffectTextureFileBytes(int64_t pixels);
// Why a texture's file of `fileBytes` is refused when it may hold `most`.
std::string EffectTextureFileTooLarge(int64_t fileBytes, int64_t most);
// Why bytes are refused whose picture header cannot be read.
inline constexpr char kNotATexturePicture[] =
    "not a PNG, JPEG or DDS picture, or its header is cut off";
// Why a picture of `header`, in a file of `fileBytes`, may not be a texture; empty when it may.
// Its pixels and file are bounded here, what its decode costs (its coding, scans and passes) as
// every picture's is.
std::string EffectTextureRefusal(const ImageHeader& header, int64_t fileBytes);
// What a texture of width x height decodes to with its halved copies, in bytes.
int64_t EffectTextureBytes(int64_t width, int64_t height);
// The most a texture's load holds at once, in bytes: while it decodes, its file, its pixels and
// the decoder's working memory (a JPEG of several scans keeps every coefficient of the picture,
// up to twice its pixels); then its pixels and their halved copies. `header` width 0: not known,
// the most a texture may be.
int64_t EffectTextureLoadBytes(const ImageHeader& header, int64_t fileBytes);

struct EffectTextureJob {
  // First, so that it goes last: what the job holds is charged until it is freed. Charged by the
  // pool when the job starts; what the decoded texture holds once the job has ended.
  EffectLoadCharge charge;

  // Given before it runs.
  std::string path;
  PixelLayout layout = PixelLayout::kArgb;
  // What its header said when the load looked at its first bytes; width 0 when they did not hold
  // it. The file must still say so when it is decoded.
  ImageHeader expected;
  // What it is charged: the texture in, and the most its load holds at once.
  int64_t finalBytes = 0, mostBytes = 0;
  // The whole file, when the load read it whole; otherwise the job reads it.
  ByteBuffer bytes;
  bool whole = false;

  // Set when no effect wants the texture any more: the job stops at its next look, within a
  // slice of its read or a few rows of its decode (as when the game ends), and frees what it
  // took.
  std::atomic<bool> cancelled{false};
  // Set once it has ended, the results below written and its file's bytes freed.
  std::atomic<bool> done{false};

  bool decoded = false;
  // Why it was not decoded (empty when it was dropped or stopped); with `refused`, the effects
  // naming it are not loaded (a bound its header passed, or no memory for it), else the texture
  // is left out.
  std::string why;
  bool refused = false;
  DecodedImage image;
  std::unique_ptr<TextureLevels> levels;

  // Reads, checks and decodes the file and makes its copies; any thread, once. It throws nothing:
  // running out of memory ends the job, refused.
  void Run() noexcept;

 private:
  void Load();
  void End(std::string reason, bool refusal = false);
};
