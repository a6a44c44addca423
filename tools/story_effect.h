// The effect the story shows when the pinwheel first turns, written into a data folder:
//   effect/pinwheel_wind.efk   sparks flung off the wheel's tips as it gathers speed, a wisp of
//                              wind circling it and a warm glow at the hub; about 150 frames
//   effect/soft.png, spark.png, ring.png   the pictures it draws with (effect_textures.h)
// The story's EFFECT statement plays it on the hub of the pinwheel on the rooftop background.
#pragma once

#include <filesystem>
#include <string>

#include "asset_drawing.h"
#include "effect_file_writer.h"
#include "effect_parts.h"
#include "effect_textures.h"
#include "night_scene.h"
#include "rooftop_background.h"

namespace story_effect {

// The rooftop wheel's radius in pixels, to the tips of its vanes.
inline constexpr float kWheelRadius = 84 * rooftop_background::kWheelScale;

inline EffectData PinwheelWind() {
  namespace parts = effect_parts;
  EffectData d = MakeEffect();
  const parts::Textures tex = parts::AddTextures(d);
  const parts::Tint warm{night_scene::kCream, night_scene::kSun};
  const parts::Tint coral{night_scene::kCream, night_scene::kCoral};

  // The hub glows while the wheel turns.
  const int glow = parts::Flash(d, 0, tex, 90, 220, {0, 1, 0, 120, 120}, warm);
  parts::At(d, glow).sprite.color = parts::Fading(warm, 200);
  SetEffectFades(parts::At(d, glow), 30, 0);

  // Sparks leave the tips sideways, the way the vanes turn (counter-clockwise on the stage),
  // slowing as they drift out.
  const int sparks = AddEffectSprite(d, 0, tex.spark);
  EffectNode& s = parts::At(d, sparks);
  SetEffectSpawning(s, 64, 1.5f, 30, 46);
  s.spawn.kind = 3;
  s.spawn.rotateWithShape = true;
  s.spawn.circleDivision = 64;
  s.spawn.circleRadius = EffectRange(kWheelRadius * 0.8f, kWheelRadius);
  s.spawn.circleAngleEnd = EffectRange(parts::kTurn, parts::kTurn);
  SetEffectMotion(s, {}, EffectRange3({-3.5f, 0.5f, 0}, {-2, 1.5f, 0}),
                  EffectRange3({0.03f, 0, 0}, {0.05f, 0, 0}));
  SetEffectStretchEase(s, {9, 36}, {4, 10}, parts::kLinear);
  s.sprite.color = parts::Fading(coral);

  // A wisp of wind round the wheel, a little wider than it.
  parts::Spiral(d, 0, tex, {0, 0}, kWheelRadius + 24, 0.16f, 0, 100, 14, 20, warm);

  parts::Twinkles(d, 0, tex,
                  EffectRange3({-kWheelRadius - 56, -kWheelRadius - 56, 0},
                               {kWheelRadius + 56, kWheelRadius + 56, 0}),
                  22, {20, 16, 6, 24, 30}, warm);
  return d;
}

// Writes the effect and its pictures into <data folder>/effect; false, with the cause in `error`,
// when it cannot.
inline bool WriteStoryEffect(const std::filesystem::path& dataFolder, std::string& error) {
  const std::filesystem::path folder = dataFolder / "effect";
  const AssetFile file[] = {
      {"pinwheel_wind.efk", WriteEffectFile(PinwheelWind(), effect_parts::kVersion)}};
  return WriteAssetFiles(folder, file, error) &&
         effect_textures::WriteEffectTextures(folder, error);
}

}  // namespace story_effect
