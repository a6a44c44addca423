// Masks: a grey picture that lets a layer's picture through where it is white and hides it where
// it is black, placed through the camera like the layers. Every mask draws through the kit's one
// mask screen, which exists while some mask holds a mask surface.
#pragma once

#include <cstdint>
#include <string>

#include "display/curve_track.h"

class CSurface;

// Masks that own a mask surface; the kit's mask screen exists while this is above 0.
extern int32_t g_maskScreenUsers;

class CMask {
 public:
  CMask() = default;
  virtual ~CMask();
  CMask(const CMask&) = delete;
  CMask& operator=(const CMask&) = delete;

  // Loads the mask picture (data folder + name) as a blend graph. An empty name gives false
  // quietly; a picture that cannot be loaded is logged. The first load that succeeds makes the
  // mask surface and counts this mask among the mask screen's users, once.
  bool Load(const std::string& newName);
  // Deletes the loaded picture; the mask surface, name and position stay.
  void ReleasePicture();
  // Moves the picture to (x, y) and stops both position tracks.
  void SetPosition(float x, float y);
  // Draws the source's graph at (0, 0) of the current screen through the mask, with the engine
  // blend kind at alpha 255. Nothing without a loaded picture.
  void Draw(const CSurface& source, int32_t kind);

  int32_t moveState = 0;
  int32_t moveKind = 8;  // interpolation kind owners give both tracks (ease out)
  int32_t graph = -1;
  // 0: white lets the source through (the kit's reverse effect on); set: black does.
  int32_t invert = 0;
  // 1: the parts of the mask screen the moved picture leaves uncovered are filled white.
  int32_t fillBorder = 1;
  float positionX = 0.0f;
  float positionY = 0.0f;
  float offsetX = 0.0f;  // the position tracks' current values, written by the owner
  float offsetY = 0.0f;
  bool loaded = false;
  CurveTrack xTrack;
  CurveTrack yTrack;
  std::string name;
  int32_t halfWidth = 0;
  int32_t halfHeight = 0;
  CSurface* maskSurface = nullptr;  // owned; a drawable screen of the logical screen size
};
