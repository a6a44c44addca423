/*
 * Builds one small effect in memory, has the writer turn it into a version 8 file and compares the
 * result with a table of expected bytes. The table works as a chain: a row has to start where the
 * one before it ended, and the last has to end at the file's size, so no byte goes unchecked.
 * Small helpers turn integers, floats and text into the bytes the rows hold.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "effect_builder.h"
#include "effect_file_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Lowest byte first: 8 becomes 08 00 00 00 and -1 becomes FF FF FF FF. The shift works on the
// unsigned value, so the sign plays no part.
Bytes Words(std::initializer_list<int32_t> words) {
  Bytes out;
  for (int32_t w : words) {
    for (int k = 0; k < 4; ++k)
      out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * k)));
  }
  return out;
}

int32_t Bits(float f) {
  int32_t bits = 0;
  std::memcpy(&bits, &f, 4);
  return bits;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A model shown once: a block turned 20 degrees about x and y, scaled to a twentieth, lit, from
// a model file of its own; version 8.
EffectData BlockSimple() {
  EffectData data = MakeEffect();
  data.models.push_back(u"Model/block.efkmodel");
  const int block = AddEffectNode(data, 0, kEffectNodeModel);
  EffectNode& n = data.nodes[static_cast<size_t>(block)];
  n.common.life = {100, 100};
  n.common.interval = {1, 1};
  // Radians: 20 degrees is about 0.349066.
  n.rotation.fixed = {0.34906584f, 0.34906584f, 0};
  n.scaling.fixed = {0.05f, 0.05f, 0.05f};
  n.renderer.zTest = true;
  n.renderer.zWrite = true;
  n.model.modelIndex = 0;
  n.model.lighting = true;
  return data;
}

TEST(EffectWriter, WritesTheSmallestModelEffectByteForByte) {
  const Bytes file = WriteEffectFile(BlockSimple(), 8);

  // The path takes two bytes a character. Its 20 characters are all ASCII, so the high byte is
  // zero, and the closing pair of zeros makes the 21 that the models row counts. That row is 8 +
  // 42 = 50 bytes long, from 0x010 to 0x042.
  Bytes path;
  for (char16_t c : std::u16string(u"Model/block.efkmodel")) {
    path.push_back(static_cast<uint8_t>(c));
    path.push_back(0);
  }
  path.insert(path.end(), {0, 0});
  struct Row {
    size_t offset;
    Bytes bytes;
    const char* field;
  };
  const Row rows[] = {
      {0x000, {'S', 'K', 'F', 'E'}, "magic"},
      {0x004, Words({8}), "version"},
      {0x008, Words({0}), "colour textures"},
      {0x00C, Words({0}), "sounds"},
      {0x010, Cat({Words({1, 21}), path}), "models"},
      {0x042, Words({Bits(1.0f)}), "magnification"},
      {0x046, Words({-1}), "root"},
      {0x04A, Words({1}), "root child count"},
      {0x04E, Words({5}), "node kind"},
      {0x052, Words({44, 1, 2, 2, 2, 1, 0, 0, 100, 100, Bits(1.0f), Bits(0.0f)}), "common values"},
      {0x082, Words({0, 12, 0, 0, 0}), "translation"},
      {0x096, Words({0, 0}), "legacy attraction"},
      {0x09E, Words({0, 12, Bits(0.34906584f), Bits(0.34906584f), 0}), "rotation"},
      {0x0B2, Words({0, 12, Bits(0.05f), Bits(0.05f), Bits(0.05f)}), "scaling"},
      {0x0C6, Words({0, 0, 0, 0, 0, 0, 0, 0}), "spawn shape"},
      {0x0E6, Words({-1, 1, 1, 0, 1, 1, 0, 0, 0}), "renderer common"},
      {0x10A, Words({5, Bits(1.0f), 0, -1, 1, 0, 0, -1}), "model block"},
      {0x12A, Words({0}), "sound"},
      {0x12E, Words({0}), "child count"},
  };
  size_t next = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.field);
    EXPECT_EQ(row.offset, next) << "the rows leave a gap";
    // Ends the test before the iterators below could run past the end of a short file.
    ASSERT_LE(row.offset + row.bytes.size(), file.size());
    EXPECT_EQ(Bytes(file.begin() + static_cast<std::ptrdiff_t>(row.offset),
                    file.begin() + static_cast<std::ptrdiff_t>(row.offset + row.bytes.size())),
              row.bytes);
    next = row.offset + row.bytes.size();
  }
  EXPECT_EQ(file.size(), 306u);
}

}  // namespace
