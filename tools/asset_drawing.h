// What the asset generators draw with: transparent kit screens, soft shapes in premultiplied
// colour, and PNG files written from a graph's straight colours.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "kit/draw.h"
#include "kit/font.h"
#include "kit/graph.h"

// The sample game's colours.
inline constexpr unsigned kInk = 0x3E84C5;   // (62, 132, 197)
inline constexpr unsigned kDeep = 0x1F4C5D;  // (31, 76, 93)
inline constexpr unsigned kWhite = 0xFFFFFF;

// Writes the bytes to a temporary file beside `path`, then renames it over `path`.
inline bool WriteFileReplacing(const std::filesystem::path& path, const void* data, size_t size) {
  const std::filesystem::path temporary = path.string() + ".tmp";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  if (std::fclose(file) != 0 || !written) {
    std::filesystem::remove(temporary);
    return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  return !error;
}

// Makes the folder and those above it; false, with the cause in `error`, when it cannot.
inline bool MakeAssetFolder(const std::filesystem::path& folder, std::string& error) {
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (made) {
    error = "cannot make " + folder.string();
    return false;
  }
  return true;
}

// A file made in memory: its name in its folder and its bytes (none when it could not be made).
struct AssetFile {
  const char* name;
  std::vector<uint8_t> bytes;
};

// Writes each file into `folder` (made when missing); false, with the cause in `error`, at the
// first that was not made or cannot be written.
template <typename Files>
inline bool WriteAssetFiles(const std::filesystem::path& folder, const Files& files,
                            std::string& error) {
  if (!MakeAssetFolder(folder, error)) return false;
  for (const AssetFile& file : files) {
    if (file.bytes.empty() ||
        !WriteFileReplacing(folder / file.name, file.bytes.data(), file.bytes.size())) {
      error = "cannot write " + (folder / file.name).string();
      return false;
    }
  }
  return true;
}

// Straight RGBA bytes, row after row, encoded as an 8-bit RGBA PNG; empty when it cannot be.
inline std::vector<png_byte> EncodePixelsPng(int width, int height,
                                             const std::vector<png_byte>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) {
    return {};
  }
  std::vector<png_byte> encoded(size);
  if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, pixels.data(), 0, nullptr)) {
    return {};
  }
  encoded.resize(size);
  return encoded;
}

// Writes straight RGBA bytes, row after row, as an 8-bit RGBA PNG, through a temporary file.
inline bool WritePixelsPng(int width, int height, const std::vector<png_byte>& pixels,
                           const std::filesystem::path& path) {
  const std::vector<png_byte> encoded = EncodePixelsPng(width, height, pixels);
  return !encoded.empty() && WriteFileReplacing(path, encoded.data(), encoded.size());
}

// Writes the graph's straight colours as an 8-bit RGBA PNG, through a temporary file.
inline bool WritePng(int graph, const std::filesystem::path& path) {
  int width = 0, height = 0;
  if (GetGraphSize(graph, &width, &height) != 0) return false;
  std::vector<png_byte> pixels(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int r = 0, g = 0, b = 0, a = 0;
      GetPixelGraph(graph, x, y, &r, &g, &b, &a);
      png_byte* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = static_cast<png_byte>(r);
      p[1] = static_cast<png_byte>(g);
      p[2] = static_cast<png_byte>(b);
      p[3] = static_cast<png_byte>(a);
    }
  }
  return WritePixelsPng(width, height, pixels, path);
}

// Draws a picture with `draw` (which returns its graph) and writes it to `folder`/`file` under
// the data folder; false, with the cause in `error`, when it cannot be written. The kit's draw
// screen is put back.
template <typename Draw>
inline bool WriteDrawnPicture(const std::filesystem::path& dataFolder, const char* folderName,
                              const char* fileName, Draw draw, std::string& error) {
  const std::filesystem::path folder = dataFolder / folderName;
  if (!MakeAssetFolder(folder, error)) return false;
  const int previousScreen = GetDrawScreen();
  const int screen = draw();
  const bool ok = WritePng(screen, folder / fileName);
  DeleteGraph(screen);
  if (!ok) error = "cannot write " + (folder / fileName).string();
  SetDrawScreen(previousScreen);
  SetDrawBlendMode(kBlendNone, 255);
  return ok;
}

// A transparent screen to draw one image on; it becomes the draw screen.
inline int BeginImage(int width, int height) {
  const int screen = MakeScreen(width, height, true);
  SetDrawScreen(screen);
  ClearDrawScreen();
  SetDrawMode(kDrawBilinear);
  return screen;
}

inline void Circle(float x, float y, float radius, unsigned colour, int alpha) {
  SetDrawBlendMode(kBlendPremulAlpha, alpha);
  DrawCircleAA(x, y, radius, 64, colour, 1);
}

inline void Box(int x1, int y1, int x2, int y2, unsigned colour, int alpha = 255) {
  SetDrawBlendMode(kBlendPremulAlpha, alpha);
  DrawBox(x1, y1, x2, y2, colour, 1);
}

// A stroke with round ends.
inline void Stroke(float x1, float y1, float x2, float y2, float thickness, unsigned colour,
                   int alpha = 255) {
  SetDrawBlendMode(kBlendPremulAlpha, alpha);
  DrawLineAA(x1, y1, x2, y2, colour, thickness);
  DrawCircleAA(x1, y1, thickness * 0.5f, 64, colour, 1);
  DrawCircleAA(x2, y2, thickness * 0.5f, 64, colour, 1);
}

// The face the sample's texts are drawn in: the one the game's message window asks for by name,
// which the kit finds among the system's faces.
inline constexpr char kSampleFace[] = "ＭＳ ゴシック";

// Text in the sample's face, anti-aliased, its cell's top-left at (x, y), with an edge of
// `edgeColour` one dot wide when `edge` is set; the text's width in dots, or -1 without a face.
inline int Text(int x, int y, const char* text, int size, unsigned colour, bool edge = false,
                unsigned edgeColour = 0, int thickness = 6) {
  const int font = CreateFontToHandle(
      kSampleFace, size, thickness, edge ? DX_FONTTYPE_ANTIALIASING_EDGE : DX_FONTTYPE_ANTIALIASING,
      -1, edge ? 2 : -1);
  if (font < 0) return -1;
  SetDrawBlendMode(kBlendAlpha, 255);
  DrawStringToHandle(x, y, text, colour, font, edgeColour);
  const int width = GetDrawStringWidthToHandle(text, -1, font);
  DeleteFontToHandle(font);
  return width;
}

// The width in dots of a text in the sample's face; -1 without a face.
inline int TextWidth(const char* text, int size, int thickness = 6) {
  const int font = CreateFontToHandle(kSampleFace, size, thickness, DX_FONTTYPE_ANTIALIASING);
  if (font < 0) return -1;
  const int width = GetDrawStringWidthToHandle(text, -1, font);
  DeleteFontToHandle(font);
  return width;
}

// A text centred across `width` dots from x.
inline void CentredText(int x, int width, int y, const char* text, int size, unsigned colour,
                        bool edge = false, unsigned edgeColour = 0, int thickness = 6) {
  const int w = TextWidth(text, size, thickness);
  if (w < 0) return;
  Text(x + (width - w) / 2, y, text, size, colour, edge, edgeColour, thickness);
}

// A box with round corners of radius r. Below full opacity the box is drawn whole on a screen
// of its own first, so that its overlapping pieces do not darken its corners.
inline void RoundBox(int x1, int y1, int x2, int y2, int r, unsigned colour, int alpha = 255) {
  if (alpha < 255) {
    const int target = GetDrawScreen();
    const int layer = MakeScreen(x2 - x1, y2 - y1, true);
    SetDrawScreen(layer);
    ClearDrawScreen();
    RoundBox(0, 0, x2 - x1, y2 - y1, r, colour);
    SetDrawScreen(target);
    SetDrawBlendMode(kBlendPremulAlpha, alpha);
    DrawGraph(x1, y1, layer, 1);
    DeleteGraph(layer);
    return;
  }
  Box(x1 + r, y1, x2 - r, y2, colour);
  Box(x1, y1 + r, x1 + r, y2 - r, colour);
  Box(x2 - r, y1 + r, x2, y2 - r, colour);
  for (const float cx : {static_cast<float>(x1 + r), static_cast<float>(x2 - r)}) {
    for (const float cy : {static_cast<float>(y1 + r), static_cast<float>(y2 - r)}) {
      Circle(cx, cy, static_cast<float>(r), colour, 255);
    }
  }
}

// One picture of a list: its file name and the function that draws it (returning its graph).
struct DrawnPicture {
  std::string name;
  std::function<int()> draw;
};

// Draws each picture and writes it into `folder` (made when missing); false, with the cause in
// `error`, at the first that cannot be written. The kit's draw screen is put back.
template <typename Pictures>
inline bool WritePictures(const std::filesystem::path& folder, const Pictures& pictures,
                          std::string& error) {
  if (!MakeAssetFolder(folder, error)) return false;
  const int previousScreen = GetDrawScreen();
  bool ok = true;
  for (const auto& picture : pictures) {
    const int screen = picture.draw();
    ok = WritePng(screen, folder / picture.name);
    DeleteGraph(screen);
    if (!ok) {
      error = "cannot write " + (folder / picture.name).string();
      break;
    }
  }
  SetDrawScreen(previousScreen);
  SetDrawBlendMode(kBlendNone, 255);
  return ok;
}

// A button face with round corners: an edge, a face and a centred label of `size` dots.
inline int DrawLabelButton(int width, int height, const char* label, int size, unsigned edge,
                           unsigned face, unsigned ink) {
  const int screen = BeginImage(width, height);
  const int radius = height / 2 - 2;
  RoundBox(0, 0, width, height, radius, edge);
  RoundBox(2, 2, width - 2, height - 2, radius - 2, face);
  CentredText(0, width, (height - size) / 2 - 1, label, size, ink);
  return screen;
}
