// Inside the kit: PNG, JPEG and DDS decoding into RGBA, with bounds for untrusted files: on the
// pixels, and on what a decode costs (asked of the header before anything is decoded).
//
// Every call here may run on several threads at once: the decoders keep no shared state (the
// direct PNG reader keeps its inflater and join buffer per thread). Each stops when
// DecodeStopRequested says so (decode_stop.h), failing with kDecodeStoppedReason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/default_init_allocator.h"

// Images larger than this are refused before any pixel memory is taken.
constexpr int64_t kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = int64_t{64} << 20;

inline bool ImageSizeAllowed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

// How the pixels of a decoded image are laid out, one 32-bit word a pixel.
enum class PixelLayout {
  kStraightRgba,       // bytes R, G, B, A in memory order, straight colours
  kArgb,               // words 0xAARRGGBB, straight colours
  kPremultipliedArgb,  // words 0xAARRGGBB, colours multiplied by alpha (rounded with Div255)
};

struct DecodedImage {
  int width = 0;
  int height = 0;
  // width * height pixels, row-major, in the layout the decoder was asked for.
  PixelBuffer pixels;
};

struct ImageHeader;

bool IsPngData(const uint8_t* data, size_t size);
bool IsJpegData(const uint8_t* data, size_t size);
bool IsDdsData(const uint8_t* data, size_t size);

// Each gives false and a reason on failure; `out` is then empty.
bool DecodePng(const uint8_t* data, size_t size, DecodedImage& out, std::string& error,
               PixelLayout layout = PixelLayout::kStraightRgba);
// `header`, when given, is what ReadJpegHeader said of these same bytes (whole): the decode is
// refused or made by it without walking the scans again.
bool DecodeJpeg(const uint8_t* data, size_t size, DecodedImage& out, std::string& error,
                PixelLayout layout = PixelLayout::kStraightRgba,
                const ImageHeader* header = nullptr);
bool DecodeDds(const uint8_t* data, size_t size, DecodedImage& out, std::string& error,
               PixelLayout layout = PixelLayout::kStraightRgba);

// The two PNG readers DecodePng chooses between. DecodePngDirect takes the common kinds (8-bit
// grey, grey with alpha, RGB, RGBA and palette images, not interlaced) when all before their image
// data is plainly sound, and leaves every other file to libpng (kNotTaken, `out` empty); a file it
// takes it decodes or fails with a reason, and is not read again. Where it decodes, its pixels
// are libpng's. Both end once the last row is in, inflating nothing after it, and refuse a file
// whose chunks before that row weigh far more than its pixels could need.
enum class PngDirectDecode { kDecoded, kFailed, kNotTaken };
PngDirectDecode DecodePngDirect(const uint8_t* data, size_t size, DecodedImage& out,
                                std::string& error, PixelLayout layout);
bool DecodePngWithLibpng(const uint8_t* data, size_t size, DecodedImage& out, std::string& error,
                         PixelLayout layout = PixelLayout::kStraightRgba);

// Straight RGBA pixels rewritten in place into `layout`.
void ConvertRgbaPixels(PixelBuffer& pixels, PixelLayout layout);

// What a picture's header says of it, asked before any pixel is decoded: the size a decode gives
// (or it fails), and what the decode costs.
struct ImageHeader {
  int64_t width = 0, height = 0;
  int64_t scans = 1;  // a JPEG's scans (a progressive one has several); 1 for the rest
  // What the decode costs in passes, a pass being a baseline JPEG's decode of the same blocks:
  // for a JPEG each scan's blocks visited, the coefficients of its band (a refining scan's cost
  // less, a bit each), its restart intervals, and the blocks turned into pixels once, weighed by
  // what libjpeg takes for each. A PNG's or DDS's decode costs what its pixels do (an interlaced
  // PNG's seven passes cover each pixel once): 1.
  double passes = 1;
  // Set (to why) when the file is coded in a way no picture tool writes for games, and is
  // refused whatever its size: arithmetic-coded JPEG. Known from the frame header, before the
  // scans are walked.
  const char* refusedCoding = nullptr;
};
// The most passes a decode may cost, so that the dearest picture allowed costs what eight
// baseline decodes do whatever its scans: libjpeg's progressive script (cjpeg, GIMP,
// ImageMagick) takes 2.7 to 3.0, with a restart marker every MCU 2.9 to 3.3, mozjpeg's scans
// about as much, Photoshop's less; a file of seven full-band refinements 7.5, of eight 8.3.
constexpr double kMaxDecodePasses = 8;
// The most scans a JPEG may have; encoders write at most a few dozen.
constexpr int64_t kMaxJpegScans = 100;
inline constexpr char kArithmeticCodingRefusal[] =
    "arithmetic-coded JPEG, which no picture tool for games writes";
// Why the decoders refuse a picture of this header before decoding it (its size, its coding or
// its passes), or empty when they decode it.
std::string ImageDecodeRefusal(const ImageHeader& header);
// False when the bytes are no PNG, JPEG or DDS picture or their header cannot be read, or when
// the walk through a JPEG's scans was stopped (DecodeStopRequested). A JPEG whose frame header
// refuses it (its size, its coding) is not walked further: a file's first bytes, through that
// header, are enough to know such a refusal.
bool ReadImageHeader(const uint8_t* data, size_t size, ImageHeader* out);
bool ReadPngHeader(const uint8_t* data, size_t size, ImageHeader* out);
bool ReadJpegHeader(const uint8_t* data, size_t size, ImageHeader* out);
bool ReadDdsHeader(const uint8_t* data, size_t size, ImageHeader* out);

// Decodes the bytes of a PNG, JPEG or DDS file; false and a reason (naming neither the path nor
// the caller) on failure.
bool DecodeImageData(const uint8_t* data, size_t size, DecodedImage& out, std::string& error,
                     PixelLayout layout = PixelLayout::kStraightRgba);
// As above, going by the header ReadImageHeader gave for these same bytes (whole): a JPEG is
// refused or decoded by it, its scans walked once in all.
inline bool DecodeImageData(const uint8_t* data, size_t size, const ImageHeader& header,
                            DecodedImage& out, std::string& error,
                            PixelLayout layout = PixelLayout::kStraightRgba) {
  if (IsJpegData(data, size)) return DecodeJpeg(data, size, out, error, layout, &header);
  return DecodeImageData(data, size, out, error, layout);
}
// Reads a PNG, JPEG or DDS file through the kit's file source and decodes it, as above.
bool ReadImageFile(const char* path, DecodedImage& out, std::string& error,
                   PixelLayout layout = PixelLayout::kStraightRgba);
// Logs why `call` could not load the picture at `path`, once for each call and path however
// often it is asked again (a script may load a broken picture every frame); nothing when the
// decode was stopped (the game is ending, or the job was given up), which is no fault of the file.
void LogImageLoadFailure(const char* call, const char* path, const std::string& error);
// Every failure logged is forgotten (a test's fresh start).
void ForgetImageLoadFailures();
// ReadImageFile for the picture calls (`call` names it): on the frame's thread the read and the
// decode run beside it (RunBesideFrame), so the window is kept however long they take. False on
// failure, logged as LogImageLoadFailure says, and when the game ended meanwhile (not logged).
bool LoadImageFile(const char* call, const char* path, DecodedImage& out,
                   PixelLayout layout = PixelLayout::kStraightRgba);
// The graph LoadGraph makes of a picture file, from the file's bytes already read; -1 and a
// reason when they cannot be decoded.
int MakeGraphOfImageData(const uint8_t* data, size_t size, std::string& error);
