// Builds motion files byte by byte for the motion tests.
#pragma once

#include <cstdint>
#include <memory>

#include "../../tools/motion_file_writer.h"
#include "base/log.h"
#include "display/motion/motion_file.h"

inline MotionHeader ValidHeader() {
  MotionHeader h;
  h.version = 204800;
  h.lastFrame = 10;
  h.partCount = 3;
  h.framesPerSecond = 30;
  h.divisor = 1000;
  return h;
}

// The shared writer with the tests' default header and a parse of what was written.
class MotionWriter : public BasicMotionWriter<MotionWriter> {
 public:
  explicit MotionWriter(const MotionHeader& h = ValidHeader()) : BasicMotionWriter(h) {}

  std::unique_ptr<MotionData> Parse() const {
    g_pendingLogText.clear();
    return ParseMotionData(bytes.data(), bytes.size(), "test.ssad");
  }
};
