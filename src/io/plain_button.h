// A light image button held by value in a widget (not a task, not in a button set): hover
// effects, an over and a click sound, and a tooltip while hovered.
#pragma once

#include <cstdint>
#include <string>

#include "display/surface.h"
#include "display/text/text.h"
#include "io/sound.h"

class CInput;
class CMouseCursor;

class CPlainButton {
 public:
  enum Effect : int32_t { kGlow = 0, kFadingImage = 1, kPop = 2, kNone = 3, kHalfAlphaPop = 4 };

  CPlainButton() = default;
  CPlainButton(int32_t x, int32_t y, int32_t effect, const std::string& overSoundName,
               const std::string& clickSoundName, const std::string& imageName,
               const std::string& name);
  CPlainButton(int32_t x, int32_t y, int32_t effect, const std::string& overSoundName,
               const std::string& clickSoundName, const std::string& imageName,
               const std::string& overImageName, const std::string& name);
  virtual ~CPlainButton() = default;
  CPlainButton(const CPlainButton&) = delete;
  CPlainButton& operator=(const CPlainButton&) = delete;

  // Resets every state and result field and makes the button ready; sounds that do not load
  // stay silent.
  void Setup(int32_t setX, int32_t setY, int32_t setEffect, const std::string& overSoundName,
             const std::string& clickSoundName, const std::string& setName);
  // A popping button showing a copy of `source`, with the item sounds.
  void SetupFromGraph(const CSurface& source, int32_t setX, int32_t setY,
                      const std::string& setName);
  // Once per frame with the owner's offset: true when hovered and clicked (or forced).
  bool Update(int32_t dx, int32_t dy);
  void Draw(int32_t dx, int32_t dy);

  bool ready = false;
  CSurface image;
  CSurface overImage;
  CText tooltip;
  std::string tooltipText;
  int32_t tooltipX = 0;
  int32_t tooltipY = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  int32_t effect = kGlow;
  // Highlight strength 0..255.
  int32_t glow = 0;
  // Percent.
  int32_t scaleX = 100;
  int32_t scaleY = 100;
  // Shown held down: never hovered, its image follows the glow.
  bool held = false;
  bool hovered = false;
  bool clicked = false;
  bool forceHover = false;
  bool forceClick = false;
  // Updates still to skip before the button reacts.
  int32_t waitFrames = 0;
  std::string name;
  CSystemSound clickSound;
  CSystemSound overSound;

 private:
  void StepEffect();
  // A loaded surface at natural size, blend kind 0, at the draw offset.
  static void DrawNatural(const CSurface& surface, int32_t drawX, int32_t drawY, int32_t alpha);
};
