// The otokogi meter: a vertical gauge filled from the bottom with a level 0..2 (the first unit
// fills the gauge). A change of level animates over 240 frames with an up or down sound; the
// meter slides in with a burst and a short screen shake, scatters small flashes while shown,
// hides and shows again with the message window and slides out when closed. It keeps the
// character gauges as the vibe button does but draws no panels, and makes no buttons. Its level
// is kept in the game record at once; its state is saved by the host.
#pragma once

#include <array>
#include <cstdint>

#include "base/task.h"
#include "display/sprite.h"
#include "display/surface.h"
#include "io/sound.h"
#include "widgets/gauges/character_gauges.h"
#include "widgets/gauges/gauge_settings.h"
#include "widgets/popups/shared_sprite.h"

// The engine's picture of the meter's second unit, drawn above the gauge for a level past 1.
inline constexpr char kSecondUnitPicture[] = "kuv\\materials\\otokogi2.png";

class CAdvOtokogiMeter : public Task {
 public:
  static constexpr int32_t kShown = 1;
  static constexpr int32_t kClosing = 2;
  static constexpr int32_t kAppearing = 3;
  static constexpr int32_t kHiding = 5;
  static constexpr int32_t kShowingAgain = 6;
  static constexpr int32_t kLevelFrames = 240;

  // The settings of the adventure system file's "otokogi" element; appearing.
  CAdvOtokogiMeter();
  CAdvOtokogiMeter(const CAdvOtokogiMeter&) = delete;
  CAdvOtokogiMeter& operator=(const CAdvOtokogiMeter&) = delete;
  int32_t GetSize() override { return sizeof(*this); }

  void Update() override;
  void Draw() override;
  // Appearing again (burst and shake) unless shown, appearing, showing again or in state 4.
  void Show();
  // Hiding, unless closing, hiding or in state 0.
  void Hide();
  // Sliding in again without a burst, unless shown, appearing, showing again or in state 4.
  void ShowAgain();
  // Sliding out for good unless closing already or in state 0; deletes itself at the end.
  void Close();
  // The level held to 0..2 (not a number: 0); a new one is saved at once and starts the
  // animation, its sound and a burst; the same one changes nothing.
  void SetLevel(float value);
  // After a load, on a meter just made: a meter saved shown, appearing or showing again slides
  // in again; the level is taken as saved, without animation or sound.
  void Restore(int32_t savedState, float savedLevel);
  // The sprite's size: a single image's, else 1 x 1.
  int32_t SpriteWidth() const;
  int32_t SpriteHeight() const;
  // The fill drawn this frame, 0..2: the animated level while it runs, else the level.
  float ShownLevel() const { return levelTimer > 0 ? levelShown : level; }

  CSprite sprite;
  CSurface gaugeImage;
  // The second unit's picture, shared through the sprite cache.
  SharedSprite secondUnit;
  float x = 0.0f;
  float y = 0.0f;
  float level = 0.0f;
  float levelShown = 0.0f;
  float levelFrom = 0.0f;
  float levelTo = 0.0f;
  int32_t levelTimer = 0;
  int32_t frameCount = 0;
  int32_t motionTimer = 0;
  int32_t stateTimer = 0;
  // 0, 1 shown, 2 closing, 3 appearing, 4, 5 hiding, 6 showing again.
  int32_t state = kAppearing;
  float slideX = 256.0f;
  float slideY = 0.0f;
  int32_t width = 144;
  int32_t height = 224;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float drawX = 0.0f;
  float drawY = 0.0f;
  CSystemSound onSound, offSound, enableSound, disableSound, overSound, clickSound, upSound,
      downSound;
  // Read and kept; the meter makes no buttons of them.
  std::array<GaugeChoiceSetting, 2> choice;
  CharacterGauges gauges;

 private:
  // False when the meter has deleted itself.
  bool StepState();
  void Flash();
  void DrawGaugeRows(int32_t top, int32_t bottom, float alpha, int32_t blendKind);
};
