// Font tests draw into an alpha screen of their own, in premultiplied blending, and read the
// kit's log lines.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/system.h"
#include "kit_fixture.h"

class FontCanvasFixture : public KitFixture {
 protected:
  FontCanvasFixture(int width, int height) : width_(width), height_(height) {}

  void SetUp() override {
    KitFixture::SetUp();
    Log().clear();
    SetKitLogSink(CaptureLog);
    screen_ = MakeScreen(width_, height_, true);
    SetDrawScreen(screen_);
    SetDrawBlendMode(kBlendPremulAlpha, 255);
  }
  void TearDown() override {
    SetKitLogSink(nullptr);
    KitFixture::TearDown();
  }

  // The kit's log lines since the test began.
  static std::vector<std::string>& Log() {
    static std::vector<std::string> lines;
    return lines;
  }
  static int LogLinesNaming(const std::string& name) {
    return static_cast<int>(std::count_if(Log().begin(), Log().end(), [&](const std::string& l) {
      return l.find(name) != std::string::npos;
    }));
  }

  int screen_ = -1;

 private:
  static void CaptureLog(KitLogLevel, const char* message) { Log().emplace_back(message); }

  int width_;
  int height_;
};
