// The motion-file reader: an "SSAD" header, then tagged chunks that fill one part after another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "display/motion/motion_data.h"
#include "display/motion/motion_stream.h"

// Older files lay their records out differently.
inline constexpr uint32_t kMotionMinVersion = 204800;
// Sprite time runs at 60 ticks per second and a frame lasts 60 / fps whole ticks, so faster
// motions would get a tick divisor of 0.
inline constexpr uint32_t kMotionMaxFramesPerSecond = 60;
// Parts are counted and child ids stored in single bytes.
inline constexpr uint32_t kMotionMaxParts = 255;
// Parts times frames (last frame + 1): what a bake holds and a load sorts.
inline constexpr uint64_t kMotionMaxPartFrames = 1u << 18;

struct MotionHeader {
  uint32_t version = 0;
  uint32_t lastFrame = 0;
  uint32_t format = 0;
  uint32_t partCount = 0;
  uint32_t framesPerSecond = 0;
  uint32_t divisor = 0;
};

// Reads the game-data file whole; nothing (with the cause logged) when it is refused.
std::unique_ptr<MotionData> ReadMotionFile(const std::string& path);
// The same for a file's bytes; `name` is used in log lines.
std::unique_ptr<MotionData> ParseMotionData(const uint8_t* bytes, std::size_t size,
                                            const std::string& name);
// 1 valid, 0 invalid, -1 a version too old. Does not judge what this engine can play.
int ReadMotionHeader(MotionStream& stream, MotionHeader& header);
// Parses one chunk whose 8-byte header has been read into `part`, then moves the stream past
// the chunk's counted size. False when the chunk fails its checks or the file ends inside it.
bool ReadMotionPartChunk(uint32_t chunkSize, MotionPart& part, MotionStream& stream,
                         const char tag[4]);
