// Small effect files for the tests of the effect's callers: one untextured (white) sprite that
// lives a given number of frames, written as the effect editor lays its files out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "effect_builder.h"
#include "effect_file_writer.h"

// One white square of `size` pixels born at the effect's place in the first update and living
// `lifeFrames` frames; the effect exists until the update after the one in which it died. A
// `texture` (named as the effect editor stores it) is drawn on the square.
inline std::vector<uint8_t> SmallEffectBytes(int32_t lifeFrames, float size = 8,
                                             const std::u16string& texture = {}) {
  EffectData data = MakeEffect();
  const int sprite = AddEffectSprite(data, 0, texture.empty() ? -1 : AddEffectTexture(data, texture));
  EffectNode& node = data.nodes[static_cast<size_t>(sprite)];
  SetEffectSpawning(node, 1, 1, static_cast<float>(lifeFrames), static_cast<float>(lifeFrames));
  SetEffectSize(node, size);
  node.renderer.blend = 1;
  node.sprite.color = EffectColorFixed(EffectRGB(0xFFFFFF));
  return WriteEffectFile(data, 1610);
}

inline std::string SmallEffectText(int32_t lifeFrames, float size = 8,
                                   const std::u16string& texture = {}) {
  const std::vector<uint8_t> bytes = SmallEffectBytes(lifeFrames, size, texture);
  return std::string(bytes.begin(), bytes.end());
}

inline void WriteSmallEffect(const std::filesystem::path& path, int32_t lifeFrames,
                             float size = 8, const std::u16string& texture = {}) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << SmallEffectText(lifeFrames, size, texture);
}
