// The card game's effects, written under <data folder>/card with the pictures they draw with
// (effect_textures.h) beside them:
//   effect/vespin/   LossOfBlood (a hit), FeatherBomb (the battle's opening), Benediction (its
//                    end), CosmicMist (the card pack)
//   effect/corvel/   boss_death (a face card destroyed)
//   effect/lumora/   hits (blow6, blow7), heals (cure4, Cure1, Toughness*), haste (fast,
//                    fastAttack, shadowassult), stop, slow, destruction (Extinction*), power-ups
//                    (power*, pointPlayer, Ecstasy) and the flights from card to card (move*)
//   get/effect2      the single card reward's burst
// Every effect ends by itself (no part spawns forever): a card's effect task lives until then.
// They play around the place they are started at, one unit a pixel; the battle's opening and end
// at half speed, the reward at 0.3 and scale 0.15, the pack at scale 0.2 (those two are made at
// magnifications that bring them back to their size on screen).
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "asset_drawing.h"
#include "effect_file_writer.h"
#include "effect_parts.h"
#include "effect_textures.h"

namespace card_effects {

using effect_parts::At;
using effect_parts::Textures;
using effect_parts::Timing;
using effect_parts::Tint;

// A blow: a flash, a ring of light, sparks flying out and two crossing cuts; about 30 frames.
inline EffectData Hit(const Tint& tint) {
  EffectData d = MakeEffect();
  const Textures tex = effect_parts::AddTextures(d);
  effect_parts::Flash(d, 0, tex, 30, 150, {0, 1, 0, 18, 18}, tint);
  effect_parts::Shockwave(d, 0, tex, 40, 200, {2, 1, 0, 22, 22}, tint);
  effect_parts::Sparks(d, 0, tex.spark, 70, 130, 10, 48, {0, 16, 0, 20, 30}, tint);
  effect_parts::Slash(d, 0, tex, 0.75f, 240, {0, 1, 0, 16, 16}, tint);
  effect_parts::Slash(d, 0, tex, -0.75f, 240, {3, 1, 0, 16, 16}, tint);
  return d;
}

// A heal: a flat ring of light at the feet, motes rising and a ribbon spiralling up; about 75
// frames.
inline EffectData Heal(const Tint& tint) {
  EffectData d = MakeEffect();
  const Textures tex = effect_parts::AddTextures(d);
  const int band = effect_parts::Band(d, 0, 20, 90, 16, {0, 1, 0, 34, 34}, tint, 0.4f);
  At(d, band).translation.fixed = {0, -50, 0};
  effect_parts::Motes(d, 0, tex, EffectRange3({-50, -50, 0}, {50, -20, 0}),
                      EffectRange3({0, 1.2f, 0}, {0, 2.4f, 0}), EffectAt(0, 0.02f), 22, 8,
                      {0, 24, 1.5f, 30, 40}, tint);
  effect_parts::Spiral(d, 0, tex, {0, -50}, 40, 0.22f, 2.2f, 36, 10, 14, tint);
  effect_parts::Flash(d, 0, tex, 40, 110, {4, 1, 0, 30, 30}, tint);
  return d;
}

// Quickening: streaks shooting up, two rings of light and a flash; about 50 frames.
inline EffectData Haste(const Tint& tint) {
  EffectData d = MakeEffect();
  const Textures tex = effect_parts::AddTextures(d);
  effect_parts::Streaks(d, 0, tex, EffectRange3({-60, -70, 0}, {60, -30, 0}),
                        EffectRange3({0, 6, 0}, {0, 9, 0}), 5, 44, {0, 16, 1.5f, 14, 20}, tint);
  effect_parts::Band(d, 0, 10, 100, 10, {0, 2, 12, 20, 20}, tint, 0.5f);
  effect_parts::Flash(d, 0, tex, 20, 90, {0, 1, 0, 16, 16}, tint);
  return d;
}

// A stop: a ring closing in, six shards standing round the card and a still light; about 50
// frames.
inline EffectData Stop(const Tint& tint) {
  EffectData d = MakeEffect();
  const Textures tex = effect_parts::AddTextures(d);
  effect_parts::Band(d, 0, 130, 40, 14, {0, 1, 0, 40, 40}, tint);
  effect_parts::Shockwave(d, 0, tex, 150, 110, {0, 1, 0, 46, 46}, tint);
  const int shards = AddEffectSprite(d, 0, tex.spark);
  EffectNode& n = At(d, shards);
  SetEffectSpawning(n, 6, 0, 46, 46);
  n.spawn.kind = 3;
  n.spawn.rotateWithShape = true;
  n.spawn.circleDivision = 6;
  n.spawn.circleOrder = 1;  // evenly round, in turn
  n.spawn.circleRadius = EffectRange(58, 58);
  n.spawn.circleAngleEnd = EffectRange(effect_parts::kTurn, effect_parts::kTurn);
  SetEffectStretchEase(n, {5, 0}, {5, 30}, effect_parts::kOutCubic);
  n.sprite.color = EffectColorEase(EffectRGB(tint.core), EffectRGB(tint.glow, 160));
  SetEffectFades(n, 0, 14);
  effect_parts::Flash(d, 0, tex, 20, 70, {0, 1, 0, 46, 46}, tint);
  return d;
}

// A slowing: a ring of light shrinking slowly, motes drawn in and drifting down; about 70
// frames.
inline EffectData Slow(const Tint& tint) {
  EffectData d = MakeEffect();
  const Textures tex = effect_parts::AddTextures(d);
  effect_parts::Shockwave(d, 0, tex, 170, 110, {0, 1, 0, 64, 64}, tint);
  effect_parts::Converge(d, 0, tex, 80, 16, {0, 12, 3, 48, 48}, tint);
  effect_parts::Motes(d, 0, tex, EffectRange3({-60, 20, 0}, {60, 60, 0}),
                      EffectRange3({0, -0.6f, 0}, {0, -0.3f, 0}), {}, 12, 6, {0, 10, 4, 40, 50},
                      tint);
  return d;
}

// A destruction: motes drawn in, then a burst of light, a wave, sparks and falling debris;
// about 60 frames. `magnification` makes it larger (a face card's).
inline EffectData Destruction(const Tint& tint, float magnification = 1) {
  EffectData d = MakeEffect(magnification);
  const Textures tex = effect_parts::AddTextures(d);
  effect_parts::Converge(d, 0, tex, 90, 18, {0, 16, 0, 20, 20}, tint);
  effect_parts::Flash(d, 0, tex, 40, 230, {20, 1, 0, 26, 26}, tint);
  effect_parts::Band(d, 0, 20, 170, 24, {20, 1, 0, 28, 28}, tint);
  effect_parts::Sparks(d, 0, tex.spark, 90, 160, 12, 56, {20, 22, 0, 24, 34}, tint);
  effect_parts::Motes(d, 0, tex, EffectRange3({-20, -20, 0}, {20, 20, 0}),
                      EffectRange3({-3, 1, 0}, {3, 4, 0}), EffectAt(0, -0.15f), 10, 4,
                      {22, 12, 0, 30, 40}, tint);
  return d;
}

// A power-up: a swelling light, streaks rising, two rings and twinkles; about 55 frames.
inline EffectData PowerUp(const Tint& tint) {
  EffectData d = MakeEffect();
  const Textures tex = effect_parts::AddTextures(d);
  effect_parts::Flash(d, 0, tex, 30, 120, {0, 1, 0, 40, 40}, tint);
  effect_parts::Streaks(d, 0, tex, EffectRange3({-40, -50, 0}, {40, -30, 0}),
                        EffectRange3({0, 3, 0}, {0, 4, 0}), 6, 36, {0, 10, 3, 22, 26}, tint);
  effect_parts::Band(d, 0, 10, 80, 10, {0, 2, 15, 24, 24}, tint);
  effect_parts::Twinkles(d, 0, tex, EffectRange3({-70, -40, 0}, {70, 80, 0}), 24,
                         {4, 10, 3, 20, 24}, tint);
  return d;
}

// A flight from card to card (the effect is moved along the way): a light that follows it, the
// trail it leaves, motes shed behind and a ring where it lands; about 30 frames.
inline EffectData Travel(const Tint& tint) {
  EffectData d = MakeEffect();
  const Textures tex = effect_parts::AddTextures(d);
  const int head = AddEffectSprite(d, 0, tex.soft);
  EffectNode& h = At(d, head);
  SetEffectSpawning(h, 1, 0, 24, 24);
  SetEffectSize(h, 34);
  h.sprite.color = EffectColorEase(EffectRGB(tint.core), EffectRGB(tint.glow, 200));
  SetEffectFades(h, 0, 6);
  effect_parts::Trail(d, 0, 18, 18, 10, tint);
  const int shed = effect_parts::Motes(d, 0, tex, EffectRange3({-4, -4, 0}, {4, 4, 0}),
                                       EffectRange3({-0.8f, -0.8f, 0}, {0.8f, 0.8f, 0}), {}, 10, 2,
                                       {0, 18, 1, 10, 16}, tint);
  SetEffectLeftBehind(At(d, shed));
  effect_parts::Shockwave(d, 0, tex, 20, 110, {15, 1, 0, 14, 14}, tint);
  return d;
}

// The battle's opening at the screen's centre: a blinding flash, a wave across the screen,
// feathers of light thrown out and twinkles; about 80 frames (twice that at half speed).
inline EffectData Opening(const Tint& tint) {
  EffectData d = MakeEffect();
  const Textures tex = effect_parts::AddTextures(d);
  effect_parts::Flash(d, 0, tex, 100, 520, {0, 1, 0, 34, 34}, tint);
  effect_parts::Band(d, 0, 40, 620, 40, {0, 1, 0, 40, 40}, tint);
  effect_parts::Shockwave(d, 0, tex, 80, 700, {6, 1, 0, 40, 40}, tint);
  const int feathers =
      effect_parts::Sparks(d, 0, tex.soft, 200, 420, 14, 34, {0, 40, 0, 60, 80}, tint);
  SetEffectFades(At(d, feathers), 0, 20);
  effect_parts::Twinkles(d, 0, tex, EffectRange3({-420, -230, 0}, {420, 230, 0}), 28,
                         {10, 40, 1, 24, 34}, tint);
  return d;
}

// The battle's end at the screen's centre: light falling like snow through slanting rays, and a
// slow halo; about 150 frames (twice that at half speed).
inline EffectData Ending(const Tint& tint) {
  EffectData d = MakeEffect();
  const Textures tex = effect_parts::AddTextures(d);
  effect_parts::Motes(d, 0, tex, EffectRange3({-520, 300, 0}, {520, 380, 0}),
                      EffectRange3({-0.3f, -3.5f, 0}, {0.3f, -2, 0}), {}, 16, 8, {0, 60, 1, 70, 90},
                      tint);
  const int rays = effect_parts::Streaks(d, 0, tex, EffectRange3({-400, 0, 0}, {400, 0, 0}), {}, 60,
                                         760, {0, 6, 8, 80, 90}, tint);
  EffectNode& r = At(d, rays);
  r.rotation.kind = 1;
  r.rotation.angle = {{0, 0, -0.15f}, {0, 0, 0.15f}};
  r.sprite.color = EffectColorEase(EffectRGB(tint.core, 70), EffectRGB(tint.glow, 0));
  SetEffectFades(r, 20, 30);
  effect_parts::Band(d, 0, 100, 420, 60, {0, 1, 0, 90, 90}, tint);
  return d;
}

// The reward's burst round the card: rays turning slowly outward, a swelling light, a ring and
// twinkles; about 60 frames (200 at the reward's speed). Made 6.5 times larger, as the reward
// plays it at scale 0.15.
inline EffectData Reward(const Tint& tint) {
  EffectData d = MakeEffect(6.5f);
  const Textures tex = effect_parts::AddTextures(d);
  const int wheel = effect_parts::Group(d, 0, {0, 1, 0, 60, 60});
  SetEffectSpin(At(d, wheel), 0, 0, 0.02f, 0.02f);
  const int rays = AddEffectSprite(d, wheel, tex.spark);
  EffectNode& r = At(d, rays);
  SetEffectSpawning(r, 12, 0, 50, 50);
  r.spawn.kind = 3;
  r.spawn.rotateWithShape = true;
  r.spawn.circleDivision = 12;
  r.spawn.circleOrder = 1;
  r.spawn.circleRadius = EffectRange(10, 10);
  r.spawn.circleAngleEnd = EffectRange(effect_parts::kTurn, effect_parts::kTurn);
  r.translation.kind = 2;
  r.translation.easing =
      EffectEaseVector(EffectAt(0, 20), EffectAt(0, 90), effect_parts::kOutCubic);
  SetEffectStretchEase(r, {14, 60}, {8, 220}, effect_parts::kOutCubic);
  r.sprite.color = effect_parts::Fading(tint);
  effect_parts::Flash(d, 0, tex, 60, 260, {0, 1, 0, 40, 40}, tint);
  effect_parts::Band(d, 0, 20, 200, 20, {0, 2, 14, 30, 30}, tint);
  effect_parts::Twinkles(d, 0, tex, EffectRange3({-160, -160, 0}, {160, 160, 0}), 30,
                         {6, 20, 2, 24, 30}, tint);
  return d;
}

// The card pack's mist over the cards: large soft clouds drifting and twinkles; about 150
// frames. Made 5 times larger, as the pack plays it at scale 0.2.
inline EffectData Mist(const Tint& tint) {
  EffectData d = MakeEffect(5);
  const Textures tex = effect_parts::AddTextures(d);
  const int clouds = effect_parts::Motes(d, 0, tex, EffectRange3({-400, -200, 0}, {400, 200, 0}),
                                         EffectRange3({-0.6f, -0.6f, 0}, {0.6f, 0.6f, 0}), {}, 90,
                                         160, {0, 30, 2, 60, 90}, tint);
  EffectNode& c = At(d, clouds);
  c.sprite.color = effect_parts::Fading(tint, 110);
  SetEffectFades(c, 20, 0);
  effect_parts::Twinkles(d, 0, tex, EffectRange3({-420, -220, 0}, {420, 220, 0}), 26,
                         {0, 40, 2, 24, 34}, tint);
  return d;
}

// Each effect file: its folder under card/, its name, its design.
struct CardEffect {
  const char* folder;
  const char* name;
  std::function<EffectData()> make;
};

inline std::vector<CardEffect> CardEffects() {
  const Tint red{0xFFE0C0, 0xE02818}, ember{0xFFF0C0, 0xFF6A20}, steel{0xF0FAFF, 0x4C8CFF},
      green{0xF0FFE0, 0x3CD060}, teal{0xE8FFF8, 0x20C0B0}, mint{0xF4FFF0, 0x80E8A0},
      sky{0xF0F8FF, 0x60B0FF}, lime{0xFFFFE0, 0xA0E040}, gold{0xFFF8D8, 0xFFB020},
      violet{0xF0E0FF, 0x8040FF}, magenta{0xFFE0F8, 0xE040C0}, ice{0xFFFFFF, 0x60D8FF},
      dusk{0xE8E0FF, 0x6050E0}, cyan{0xE0FFFF, 0x20C8F0}, pink{0xFFE8F4, 0xFF5AA8},
      blood{0xFFD0C8, 0xC01030};
  return {
      {"effect/vespin", "LossOfBlood.efk", [=] { return Hit(blood); }},
      {"effect/vespin", "FeatherBomb.efk", [=] { return Opening(gold); }},
      {"effect/vespin", "Benediction.efk",
       [=] {
         return Ending({0xFFF8E0, 0xFFD070});
       }},
      {"effect/vespin", "CosmicMist.efk", [=] { return Mist(dusk); }},
      {"effect/corvel", "boss_death.efk", [=] { return Destruction(magenta, 1.8f); }},
      {"effect/lumora", "fast.efk", [=] { return Haste(lime); }},
      {"effect/lumora", "fastAttack.efk", [=] { return Haste(ember); }},
      {"effect/lumora", "stop.efk", [=] { return Stop(ice); }},
      {"effect/lumora", "slow.efk", [=] { return Slow(dusk); }},
      {"effect/lumora", "shadowassult.efk", [=] { return Haste(violet); }},
      {"effect/lumora", "Extinction.efk", [=] { return Destruction(violet); }},
      {"effect/lumora", "ExtinctionPlayer.efk", [=] { return Destruction(magenta); }},
      {"effect/lumora", "Toughness.efk", [=] { return Heal(green); }},
      {"effect/lumora", "ToughnessPlayer.efk", [=] { return Heal(teal); }},
      {"effect/lumora", "power.efk", [=] { return PowerUp(ember); }},
      {"effect/lumora", "powerPlayer.efk", [=] { return PowerUp(gold); }},
      {"effect/lumora", "pointPlayer.efk", [=] { return PowerUp(cyan); }},
      {"effect/lumora", "Ecstasy.efk", [=] { return PowerUp(pink); }},
      {"effect/lumora", "cure4.efk", [=] { return Heal(mint); }},
      {"effect/lumora", "Cure1.efk", [=] { return Heal(sky); }},
      {"effect/lumora", "blow6.efk", [=] { return Hit(steel); }},
      {"effect/lumora", "blow7.efk", [=] { return Hit(red); }},
      {"effect/lumora", "moveAttack.efk", [=] { return Travel(red); }},
      {"effect/lumora", "moveHeal.efk", [=] { return Travel(green); }},
      {"effect/lumora", "MoveExtinction.efk", [=] { return Travel(violet); }},
      {"effect/lumora", "MovePowerup.efk", [=] { return Travel(gold); }},
      {"get", "effect2.efk", [=] { return Reward(gold); }},
  };
}

// Writes every effect, and the pictures into each folder that holds one.
inline bool WriteCardEffects(const std::filesystem::path& dataFolder, std::string& error) {
  const std::filesystem::path card = dataFolder / "card";
  std::vector<std::string> folders;
  for (const CardEffect& e : CardEffects()) {
    const AssetFile file[] = {{e.name, WriteEffectFile(e.make(), effect_parts::kVersion)}};
    if (!WriteAssetFiles(card / e.folder, file, error)) return false;
    if (std::find(folders.begin(), folders.end(), e.folder) == folders.end()) {
      folders.push_back(e.folder);
      if (!effect_textures::WriteEffectTextures(card / e.folder, error)) return false;
    }
  }
  return true;
}

}  // namespace card_effects
