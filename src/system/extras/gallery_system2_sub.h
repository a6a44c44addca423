// The large view of a gallery entry: its pages one at a time over a dimmed screen, with zoom by
// the wheel and the up and down keys, panning by the arrows and a drag, a row of page dots, and
// page turns by the arrows, a click or a sideways flick. Cancel or a flick up or down closes it.
// The story's buttons and scripts hold still while it is open. The galleries and the extra menu
// make it: AddPage and AddLayer fill a page, `pageCount` + 1 completes it, then ShowPage(page).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/task.h"
#include "system/extras/extras_grid.h"

class CSprite;

struct GalleryLayer {
  std::string image;
  int32_t x = 0, y = 0;
  bool locked = false;
};
// The first layer is the base picture and carries the page's locked flag.
using GalleryPage = std::vector<GalleryLayer>;

class CGallerySystem2Sub : public Task {
 public:
  static constexpr int32_t kKind = 44;
  static constexpr float kPriority = 9000.0f;
  static constexpr int32_t kFadeFrames = 30;
  static constexpr int32_t kMaxDots = 256;
  enum VisState : int32_t { kAppearing = 3, kShown = 4, kClosing = 5 };
  enum DotState : int32_t { kDotsAppearing = 0, kDotsShown = 1, kDotsHiding = 2 };

  CGallerySystem2Sub();
  ~CGallerySystem2Sub() override;
  CGallerySystem2Sub(const CGallerySystem2Sub&) = delete;
  CGallerySystem2Sub& operator=(const CGallerySystem2Sub&) = delete;

  int32_t GetSize() override { return sizeof(*this); }
  void Update() override;
  void Draw() override;

  // A new page of one layer; `page` becomes the first page not locked (the page count when all
  // are).
  void AddPage(const std::string& image, int32_t x, int32_t y, bool locked);
  // A layer onto the page being filled (number `pageCount`); nothing before the first AddPage.
  void AddLayer(const std::string& image, int32_t x, int32_t y);
  // The page's base picture with its layers drawn onto it; nothing for a page that is not there.
  void ShowPage(int32_t index);
  // The next (+1) or previous (-1) page not locked; none: the view closes with the cancel sound.
  void GoPage(int32_t direction);
  // The picture, its large variant when there is one, as the current picture at rest.
  void LoadPageImage(const std::string& name);
  // The layer drawn onto the current picture at (x, y).
  void CompositeLayer(const std::string& name, int32_t x, int32_t y);
  // Starts closing: `visState` 5 from frame 0.
  void StartClosing();

  std::vector<GalleryPage> pages;
  int32_t pageCount = 0;
  int32_t page = 0, prevPage = 0;
  int32_t visState = kAppearing;
  int32_t frameCount = 0;
  float alpha = 0.0f;
  float x = 0.0f, y = 0.0f, scaleX = 1.0f, scaleY = 1.0f;
  float zoomVX = 0.0f, zoomVY = 0.0f;
  float panX = 0.0f, panY = 0.0f, panVX = 0.0f, panVY = 0.0f;
  float slideVX = 0.0f, slideVY = 0.0f;
  CSprite* current = nullptr;
  CSprite* previous = nullptr;
  float prevX = 0.0f, prevY = 0.0f, prevScaleX = 1.0f, prevScaleY = 1.0f, previousAlpha = 0.0f;
  float zoomMinX = 1.0f, zoomMinY = 1.0f, zoomMaxX = 2.0f, zoomMaxY = 2.0f;
  int32_t contentW = 0, contentH = 0;
  struct Dot {
    float x = 0.0f, y = 0.0f, radius = 3.0f;
  };
  std::array<Dot, kMaxDots> dotRecords{};
  float dotScale = 1.0f;
  int32_t dotState = kDotsAppearing, dotTimer = 0, dotOffset = 60;
  float lastPointerX = 0.0f, lastPointerY = 0.0f;
  GallerySounds sounds;

 private:
  void StepDotRow(bool pointerMoved);
  void StepDots(bool decide);
  void Turn();
  void StepZoomAndPan();
  bool PageLocked(int32_t index) const;
};
