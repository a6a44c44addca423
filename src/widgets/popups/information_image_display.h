// The least the story needs of the picture popup until the real one exists: it keeps the
// picture, where it goes, its alpha, how long it stays and where it slides in from, draws
// nothing, and goes once its time is over.
#pragma once

#include <cstdint>

#include "base/task.h"
#include "display/surface.h"

class CInformationImageDisplay : public Task {
 public:
  static constexpr int32_t kKind = 34;

  CInformationImageDisplay() { kind = kKind; }
  CInformationImageDisplay(const CInformationImageDisplay&) = delete;
  CInformationImageDisplay& operator=(const CInformationImageDisplay&) = delete;

  void Update() override;
  void Draw() override {}

  CSurface image;
  float x = 0.0f;
  float y = 0.0f;
  float alpha = 0.0f;
  int32_t displayFrames = 0;
  float slideStartX = 0.0f;
  int32_t frames = 0;
};
