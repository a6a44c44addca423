// Writes motion files ("SSAD") byte by byte: the 32-byte header, then tagged chunks of
// little-endian 32-bit words. The motion tests build their files (well-formed or broken on
// purpose) with it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "display/motion/motion_file.h"

// One key of a value track (position, angle, scale, alpha ...): the value in 1/divisor units,
// the interpolation to the next key (0 step, 1 linear, 2 Hermite, 3 Bezier) and its four curve
// parameters in thousandths.
struct MotionValueKeyWords {
  int32_t frame = 0;
  int32_t value = 0;
  int32_t interpolation = 0;
  int32_t params[4] = {};
};

// `Self` is the writer that the chaining calls hand back, so a derived writer keeps its own calls
// in a chain.
template <typename Self>
class BasicMotionWriter {
 public:
  explicit BasicMotionWriter(const MotionHeader& h) {
    Tag("SSAD");
    for (uint32_t word :
         {h.version, 0u, h.lastFrame, h.format, h.partCount, h.framesPerSecond, h.divisor}) {
      Word(word);
    }
  }

  Self& Chunk(const char* tag, std::initializer_list<int32_t> words) {
    return ChunkSized(tag, static_cast<uint32_t>(words.size() * 4), words);
  }
  // A size that need not match the words that follow.
  Self& ChunkSized(const char* tag, uint32_t size, std::initializer_list<int32_t> words) {
    Tag(tag);
    Word(size);
    for (int32_t word : words) Word(static_cast<uint32_t>(word));
    return self();
  }
  // A NAME chunk: the name in 32 bytes, zero-filled (longer names are cut).
  Self& Name(const char* name) {
    Tag("NAME");
    Word(32);
    const std::size_t length = std::min<std::size_t>(std::strlen(name), 32);
    bytes.insert(bytes.end(), name, name + length);
    bytes.insert(bytes.end(), 32 - length, 0);
    return self();
  }
  // A track chunk: the two attribute words (inherit flag, inherit rate in ten-thousandths) are
  // not counted in its size.
  Self& Track(const char* tag, int32_t flag, int32_t rate, std::initializer_list<int32_t> words) {
    return Track(tag, flag, rate, std::vector<int32_t>(words));
  }
  Self& Track(const char* tag, int32_t flag, int32_t rate, const std::vector<int32_t>& words) {
    Tag(tag);
    Word(static_cast<uint32_t>(words.size() * 4));
    Word(static_cast<uint32_t>(flag));
    Word(static_cast<uint32_t>(rate));
    for (int32_t word : words) Word(static_cast<uint32_t>(word));
    return self();
  }
  // A value track: the key count, then 28 bytes per key.
  Self& ValueTrack(const char* tag, int32_t flag, int32_t rate,
                   std::initializer_list<MotionValueKeyWords> keys) {
    std::vector<int32_t> words{static_cast<int32_t>(keys.size())};
    for (const MotionValueKeyWords& k : keys) {
      words.insert(words.end(), {k.frame, k.value, k.interpolation, k.params[0], k.params[1],
                                 k.params[2], k.params[3]});
    }
    return Track(tag, flag, rate, words);
  }
  Self& Part(int32_t kind, int32_t id, int32_t parentId) {
    return Chunk("PART", {kind}).Chunk("MYID", {id}).Chunk("PAID", {parentId});
  }
  // A root and two image parts, the second a child of the first.
  Self& Tree() { return Part(1, -1, -1).Part(0, 0, -1).Part(0, 1, 0); }
  Self& Raw(std::initializer_list<uint8_t> raw) {
    bytes.insert(bytes.end(), raw);
    return self();
  }

  std::vector<uint8_t> bytes;

 private:
  Self& self() { return static_cast<Self&>(*this); }
  void Tag(const char* tag) { bytes.insert(bytes.end(), tag, tag + 4); }
  void Word(uint32_t w) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(w >> shift));
  }
};

class MotionFileWriter : public BasicMotionWriter<MotionFileWriter> {
 public:
  using BasicMotionWriter::BasicMotionWriter;
};
