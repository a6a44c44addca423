// Drawing the message window: window image, face, parts, name plate or name box, the message and
// the continue prompt. While the hide key is held only the face is drawn.
#include <algorithm>
#include <cstdint>

#include "adv/sprite_extent.h"
#include "adv/window/message_window.h"
#include "base/float_to_int.h"
#include "base/sine_table.h"
#include "display/blend_mode.h"
#include "display/mask/draw_bright.h"
#include "display/sprite.h"
#include "display/surface.h"
#include "io/input.h"
#include "script/interpreter/script_host.h"
#include "settings/global_config.h"

namespace {

int32_t ToDrawInt(float value) {
  return TruncateToInt(value, kDrawLimit);
}

// Without an input object the key counts as not held, so the whole window is drawn.
bool HideKeyHeld() {
  return g_scriptMain.input && (g_scriptMain.input->buttons & InputAltDecide) != 0;
}

}  // namespace

// Layers go down back to front, so the order of calls decides what covers what. The face and
// prompt fades advance inside their draw helpers, so a frame that returns early or is never drawn
// holds them still.
void CAdvText::Draw() {
  if (SceneSkipRunning() || !ScriptActive()) return;
  // Dimming reaches the message and the speaker's name only; the window image and the parts follow
  // windowAlpha instead.
  const bool dim = LineWasRead() && g_globalConfig && g_globalConfig->enableSkipModeAlpha;
  const float textAlpha = dim ? 0.3f : 1.0f;
  // The setting is a percentage: 80 gives 0.8, and without a configuration the window is fully
  // opaque.
  const float windowAlpha =
      static_cast<float>(g_globalConfig ? g_globalConfig->windowAlpha : 100) / 100.0f;
  const float x0 = windowX;
  // Scroll lowers scrollCurrent below zero, which moves everything placed by y0 upwards. The face
  // and a window-relative prompt must stay put during a scroll, so their helpers get x0 alone and
  // work out y without it.
  const float y0 = windowY + slideOffset + static_cast<float>(scrollCurrent);
  const bool hidden = HideKeyHeld();

  if (!hidden) {
    windowSprite.Draw(counter, ToDrawInt(x0), ToDrawInt(y0), windowAlpha, 1.0f, 1.0f, 0.0f, 0);
  }
  DrawFace(x0);
  if (hidden) return;

  for (MessageWindowPart& part : parts) {
    if (!part.inUse || !part.sprite) continue;
    // Parts are stronger than the window image: a setting of 60 draws them at 0.9, and from 67 on
    // the value passes 1.0.
    part.sprite->Draw(counter, ToDrawInt(x0 + static_cast<float>(part.x)),
                      ToDrawInt(y0 + static_cast<float>(part.y)), 1.5f * windowAlpha, 1.0f, 1.0f,
                      0.0f, 0);
  }
  // Update takes 0.05 steps off nameAlpha and can end slightly below zero, hence the clamp. Half
  // faded, 0.5 gives 127.
  if (namePlate && namePlate->loaded) {
    // CSurface::Draw adds the draw offset itself.
    namePlate->Draw(ToDrawInt(static_cast<float>(nameBoxX) + x0),
                    ToDrawInt(static_cast<float>(nameBoxY) + y0), 0,
                    std::clamp(ToDrawInt(nameAlpha * 255.0f), 0, 255));
  }
  DrawNameBox(x0, y0, textAlpha);
  // The cast drops the fraction of charCounter. At message speed 25 it grows by 0.5 a frame, so a
  // new character appears every second frame.
  messageText.Draw(static_cast<float>(textX) + x0, static_cast<float>(textY) + y0,
                   static_cast<int32_t>(charCounter), textAlpha);
  DrawPrompt(x0);
  DrawNudeModeIndicator();
}

// The host's coordinates are used as they are, so the indicator neither slides nor scrolls with
// the window.
void CAdvText::DrawNudeModeIndicator() {
  const CScriptHost* host = links.host;
  if (!host || !host->nudeModeIndicator || !g_globalConfig || !g_globalConfig->nudeModeEnabled) {
    return;
  }
  host->nudeModeIndicator->Draw(0, host->nudeModeIndicatorX, host->nudeModeIndicatorY, 1.0f,
                                1.0f, 1.0f, 0.0f, 0);
}

void CAdvText::DrawFace(float x0) {
  float alpha = 1.0f;
  // A faceFade of 15 gives alpha 0, 14 gives 1/15 and 1 gives 14/15; at 0 the face is opaque.
  // Values above 15 would make alpha negative. The count runs down even while there is no face.
  if (faceFade > 0) {
    alpha = static_cast<float>(15 - faceFade) / 15.0f;
    --faceFade;
  }
  if (!faceSprite) return;
  SetDrawBrightCached(faceRed, faceGreen, faceBlue);
  faceSprite->Draw(
      counter, ToDrawInt(x0 + static_cast<float>(int64_t{faceX} + faceWindowX)),
      ToDrawInt(windowY + static_cast<float>(int64_t{faceY} + faceWindowY) + slideOffset), alpha,
      faceScaleX, faceScaleY, 0.0f, 0);
  // Brightness is shared drawing state; left tinted, it would colour the parts and text drawn
  // next.
  SetDrawBrightCached(1.0f, 1.0f, 1.0f);
}

void CAdvText::DrawNameBox(float x0, float y0, float textAlpha) {
  if (name.empty()) return;
  const float boxX = static_cast<float>(nameBoxX) + x0;
  const float boxY = static_cast<float>(nameBoxY) + y0;
  nameBoxSprite.Draw(0, ToDrawInt(boxX), ToDrawInt(boxY), nameAlpha, 1.0f, 1.0f, 0.0f, 0);
  const int32_t boxWidth = SpriteExtentWidth(&nameBoxSprite);
  const int32_t textWidth = nameText.GetWidth();
  nameText.DrawLines(0.0f, 0.0f, static_cast<int32_t>(kAllCharacters), 1.0f, true);
  float x = boxX + static_cast<float>(nameTextX);
  // With a box 200 wide and a text 80 wide, centring adds 100 - 40 = 60 and right alignment adds
  // 120; left adds nothing. nameTextX counts in all three cases.
  if (nameAlign == 0) x += static_cast<float>(boxWidth / 2 - textWidth / 2);
  if (nameAlign == 2) x += static_cast<float>(boxWidth - textWidth);
  nameText.Draw(x, boxY + static_cast<float>(nameTextY), static_cast<int32_t>(kAllCharacters),
                textAlpha * nameAlpha);
}

void CAdvText::DrawPrompt(float x0) {
  if (currentText.empty() || !IsMessageComplete() || !promptEnabled) return;
  promptFade = std::min(promptFade + 1, 30);
  const float p = static_cast<float>(promptFade) / 30.0f;
  float x = x0 + static_cast<float>(promptX);
  float y = windowY + slideOffset + static_cast<float>(promptY);
  if (promptPositionType == 1) {
    // The text's end position already holds the window's place, slide included.
    x = static_cast<float>(messageText.endX + promptX);
    y = static_cast<float>(messageText.endY + promptY);
  }
  // The angle is in radians, so one swing of k from 1 to -1 and back takes about 126 frames. Blink
  // turns that into an alpha between 0 and 2, while the flips use k as a scale that is negative
  // for half the swing.
  const float k = CosineLookup(static_cast<float>(counter) / 20.0f);
  float alpha = 1.0f, scaleX = 1.0f, scaleY = 1.0f, angle = 0.0f;
  bool centred = false;
  switch (promptEffect) {
    case kPromptBlink:
      alpha = 1.0f + k;
      break;
    case kPromptFlipX:
      scaleX = k;
      centred = true;
      break;
    case kPromptFlipY:
      scaleY = k;
      centred = true;
      break;
    // The only effect that uses the fade-in: after 15 draws p is 0.5, so the prompt is half opaque
    // and half as wide.
    case kPromptRotate:
      alpha = p;
      scaleX = p;
      angle = static_cast<float>(counter);
      centred = true;
      break;
    default:
      break;
  }
  // The flag belongs to the sprite, so it is set for this one draw and then put back.
  const bool wasCentred = promptSprite.centred;
  promptSprite.centred = centred;
  promptSprite.Draw(counter, ToDrawInt(x), ToDrawInt(y), alpha, scaleX, scaleY, angle, 0);
  promptSprite.centred = wasCentred;
}
