// Builds motion files byte by byte for the motion tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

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

// Builds motion files: a header, then chunks of 32-bit words.
class MotionWriter {
 public:
  explicit MotionWriter(const MotionHeader& h = ValidHeader()) {
    Tag("SSAD");
    for (uint32_t word :
         {h.version, 0u, h.lastFrame, h.format, h.partCount, h.framesPerSecond, h.divisor}) {
      Word(word);
    }
  }
  MotionWriter& Chunk(const char* tag, std::initializer_list<int32_t> words) {
    return ChunkSized(tag, static_cast<uint32_t>(words.size() * 4), words);
  }
  // A size that need not match the words that follow.
  MotionWriter& ChunkSized(const char* tag, uint32_t size, std::initializer_list<int32_t> words) {
    Tag(tag);
    Word(size);
    for (int32_t word : words) Word(static_cast<uint32_t>(word));
    return *this;
  }
  // A track chunk: the two attribute words are not counted in its size.
  MotionWriter& Track(const char* tag, int32_t flag, int32_t rate,
                      std::initializer_list<int32_t> words) {
    return Track(tag, flag, rate, std::vector<int32_t>(words));
  }
  MotionWriter& Track(const char* tag, int32_t flag, int32_t rate,
                      const std::vector<int32_t>& words) {
    Tag(tag);
    Word(static_cast<uint32_t>(words.size() * 4));
    Word(static_cast<uint32_t>(flag));
    Word(static_cast<uint32_t>(rate));
    for (int32_t word : words) Word(static_cast<uint32_t>(word));
    return *this;
  }
  MotionWriter& Part(int32_t kind, int32_t id, int32_t parentId) {
    return Chunk("PART", {kind}).Chunk("MYID", {id}).Chunk("PAID", {parentId});
  }
  // A root and two image parts, the second a child of the first.
  MotionWriter& Tree() { return Part(1, -1, -1).Part(0, 0, -1).Part(0, 1, 0); }
  MotionWriter& Raw(std::initializer_list<uint8_t> raw) {
    bytes.insert(bytes.end(), raw);
    return *this;
  }

  std::unique_ptr<MotionData> Parse() const {
    g_pendingLogText.clear();
    return ParseMotionData(bytes.data(), bytes.size(), "test.ssad");
  }

  std::vector<uint8_t> bytes;

 private:
  void Tag(const char* tag) { bytes.insert(bytes.end(), tag, tag + 4); }
  void Word(uint32_t w) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(w >> shift));
  }
};
