// The engine's one drawable object named by a file: a single image or movie, a sprite profile whose
// motions animate parts cut from its source images, a skeleton or a particle effect; and the
// reference-counted cache through which screens share sprites by name.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "display/motion/motion_player.h"
#include "display/surface.h"

class CSpine;

enum SpriteKind : int32_t {
  kSpriteNone = 0,
  kSpriteImage = 1,
  kSpriteProfile = 2,
  kSpriteSkeleton = 3,
  kSpriteEffect = 4,
};

inline constexpr int kSpriteSourceCount = 30;
inline constexpr int kSpriteMotionCount = 100;

// The names of effects that did not load: each is logged once, however often it is loaded.
NamedNotices& FailedEffectNotices();

class CSprite {
 public:
  CSprite();
  virtual ~CSprite();
  CSprite(const CSprite&) = delete;
  CSprite& operator=(const CSprite&) = delete;

  // Deletes every source, motion and the effect; the kind becomes 0.
  void Release();
  // The kind follows the extension after the first "." of the file name: "efk" an effect, "atlas"
  // a skeleton, "ssf" a profile, anything else a single image (which reports a missing file as a
  // failure). Failures are logged.
  bool Load(bool bake, bool bakeOnSelect, bool loop, bool rightHalfAlpha, bool prefixDataFolder,
            const std::string& fileName);
  // Replaces source `index` (0..29) by a newly loaded surface; the surface stays when it fails.
  bool LoadSource(int32_t index, bool loop, bool rightHalfAlpha, bool prefixDataFolder,
                  const std::string& fileName);
  bool LoadEffect(const std::string& given);
  // An effect sprite's effect loaded and started again, by the name it was first loaded by, on
  // the runtime running now. The handle it held is forgotten, not released: it belonged to a
  // runtime that has gone. False without a runtime or when the load fails.
  bool ReloadEffect();
  // Selects motion 0..99 when it exists; with bake-on-select only the selected motion stays baked.
  void SetMotion(int32_t index);
  bool IsPlaying() const;
  void SetPlaySpeed(float rate);
  bool SetSpineSkin(const std::string& skin);
  void SetSpineAnimation(const std::string& animation, bool once, int32_t track, float delay);

  // Positions the sprite for the coming frame without drawing: a profile's motion takes the tick
  // and refills the hit rectangles, an effect takes its place, scale and alpha.
  void Update(float x, float y, int32_t tick, float alpha, float scaleX, float scaleY,
              float rotation);
  // alpha 0..1; scales as factors; angle in degrees for single images, radians for motions.
  void Draw(int32_t tick, int32_t x, int32_t y, float alpha, float scaleX, float scaleY,
            float angle, int32_t blendKind);
  // Projects the world position (x, y, z) through the main object's camera and draws there.
  void DrawInCamera(float x, float y, int32_t tick, float z, float alpha, float scaleX,
                    float scaleY, float angle, int32_t blendKind);

  // One frame of `motion` at its current tick: hit rectangles always, parts drawn unless
  // computeOnly (which instead applies user data).
  void DrawMotionFrame(CSpriteMotion& motion, int32_t blendKind, int32_t x, int32_t y, float alpha,
                       float scaleX, float scaleY, float angle, bool computeOnly);

  // The current motion's tick after looping and clamping, stored in the motion.
  static int32_t MotionTick(CSpriteMotion& motion, int32_t tick);
  CSpriteMotion* CurrentMotion() const;

  std::string name;
  int32_t kind = kSpriteNone;
  bool loaded = false;
  bool bakeOnSelect = false;
  bool centred = false;
  std::array<std::unique_ptr<CSurface>, kSpriteSourceCount> sources;
  std::array<std::unique_ptr<CSpriteMotion>, kSpriteMotionCount> motions;
  int32_t currentMotion = 0;
  int32_t bakedMotion = -1;
  int32_t anchorX = 0;
  int32_t anchorY = 0;
  std::unique_ptr<CSpine> spine;
  int32_t effect = -1;
  // The name an effect sprite was loaded by, before the lookup.
  std::string effectName;
  int32_t hitRectCount = 0;
  std::array<MotionHitRect, kMaxMotionHitRects> hitRects{};

 private:
  bool LoadProfile(bool bake, const std::string& path, const std::string& fileName);
  void ReleaseEffect();
  void DrawEffectSprite();
  void DrawImage(int32_t x, int32_t y, float alpha, float scaleX, float scaleY, float angle,
                 int32_t blendKind);
  // Bit i set when source i holds a surface.
  uint32_t SourceBits() const;
};

struct SpriteCacheSlot {
  std::unique_ptr<CSprite> sprite;
  std::string name;
  int32_t references = 0;
};

inline constexpr int kSpriteCacheSlots = 1024;

class CSpriteHandler {
 public:
  CSpriteHandler();
  virtual ~CSpriteHandler();
  CSpriteHandler(const CSpriteHandler&) = delete;
  CSpriteHandler& operator=(const CSpriteHandler&) = delete;

  // The slot of the sprite named `fileName`, shared when already cached, else loaded into the
  // first free slot (kept there even when its load fails); -1 when every slot is taken.
  int32_t Acquire(bool bake, bool bakeOnSelect, bool prefixDataFolder, const std::string& fileName);
  // The sprite of a slot, null for a free slot or a number outside 0..1023.
  CSprite* Get(int32_t slot) const;
  // Gives one reference back; the last one deletes the sprite and frees the slot. A pointer the
  // cache does not hold is ignored.
  void Release(const CSprite* sprite);
  void ReleaseAll();
  int32_t References(int32_t slot) const;

 private:
  std::unique_ptr<std::array<SpriteCacheSlot, kSpriteCacheSlots>> slots_;
};
