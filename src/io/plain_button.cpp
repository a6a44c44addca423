// A plain button's update and draw. Its sums are taken wide: widgets place it from their own
// offsets and layouts, and a sum past the int range must neither overflow nor wrap into view.
#include "io/plain_button.h"

#include <algorithm>

#include "base/float_to_int.h"
#include "display/blend_mode.h"
#include "io/button_host.h"
#include "io/input.h"
#include "io/mouse_cursor.h"
#include "kit/draw.h"
#include "kit/graph.h"

CPlainButton::CPlainButton(int32_t x, int32_t y, int32_t effect, const std::string& overSoundName,
                           const std::string& clickSoundName, const std::string& imageName,
                           const std::string& name) {
  image.Load(false, false, true, imageName);
  Setup(x, y, effect, overSoundName, clickSoundName, name);
}

CPlainButton::CPlainButton(int32_t x, int32_t y, int32_t effect, const std::string& overSoundName,
                           const std::string& clickSoundName, const std::string& imageName,
                           const std::string& overImageName, const std::string& name) {
  overImage.Load(false, false, true, overImageName);
  image.Load(false, false, true, imageName);
  Setup(x, y, effect, overSoundName, clickSoundName, name);
}

// Leaves the images and the tooltip alone, so the constructors can load their pictures first; a
// second call restarts the button without loading them again.
void CPlainButton::Setup(int32_t setX, int32_t setY, int32_t setEffect,
                         const std::string& overSoundName, const std::string& clickSoundName,
                         const std::string& setName) {
  x = setX;
  y = setY;
  effect = setEffect;
  glow = 0;
  scaleX = scaleY = 100;
  offsetX = offsetY = 0;
  hovered = clicked = forceHover = forceClick = false;
  waitFrames = 0;
  held = false;
  name = setName;
  ready = true;
  clickSound.Load(clickSoundName);
  overSound.Load(overSoundName);
}

void CPlainButton::SetupFromGraph(const CSurface& source, int32_t setX, int32_t setY,
                                  const std::string& setName) {
  int width = 1;
  int height = 1;
  if (GetGraphSize(source.graph, &width, &height) != 0) width = height = 1;
  image.CreateScreen(width, height);
  if (image.graph != -1 && source.graph != -1) {
    // The copy is drawn into the image's own screen, so the target in use before must come back,
    // or the caller's next draws would land in the button.
    const int previous = GetDrawScreen();
    SetDrawScreen(image.graph);
    SetDrawBlendMode(kBlendNone, 255);
    DrawGraph(DrawOffsetX(), DrawOffsetY(), source.graph, true);
    SetDrawScreen(previous);
    // The copy set the kit's blend mode itself; the cache no longer knows what the kit holds.
    ForgetBlendCache();
  }
  Setup(setX, setY, kPop, "Parts\\Item\\over.wav", "Parts\\Item\\click.wav", setName);
}

bool CPlainButton::Update(int32_t dx, int32_t dy) {
  if (!ready) return false;
  // A wait below 0 is no wait: counting it down would stop the button for good.
  if (waitFrames > 0) {
    // While waiting, nothing else runs: hover, click and glow stay as the last full update left
    // them. With waitFrames 2, two calls return false and the third reacts.
    --waitFrames;
    return false;
  }
  const CInput* input = g_buttonHost.input;
  const int64_t left = int64_t{x} + offsetX + dx;
  const int64_t top = int64_t{y} + offsetY + dy;
  // The stored hover includes the last update's forceHover, so a pointer arriving on a button
  // already forced plays no over sound.
  const bool wasHovered = hovered;
  hovered = false;
  if (input && !held) {
    const int64_t mx = input->GetMouseX();
    const int64_t my = input->GetMouseY();
    hovered = left < mx && mx < left + image.width && top < my && my < top + image.height;
  }
  if (hovered) {
    if (!wasHovered) overSound.Play(false, 0, 0, 1);
    if (g_buttonHost.mouseCursor) g_buttonHost.mouseCursor->Request(CMouseCursor::kHand);
  }

  const bool wasClicked = clicked;
  // A decide press counts wherever the pointer is; the hover joined to it in the result makes it
  // this button's click.
  clicked = input && input->IsDecidePressed();
  if (clicked && hovered && !wasClicked) clickSound.Play(false, 0, 0, 1);

  // Forcing joins after the sounds and the cursor request, so a forced hover or click is silent
  // but still drives the effect and the result.
  clicked = clicked || forceClick;
  hovered = hovered || forceHover;
  StepEffect();
  return hovered && clicked;
}

// Integer steps throughout: each division or multiplication by a fraction truncates.
void CPlainButton::StepEffect() {
  auto divide = [](int32_t value, double by) { return static_cast<int32_t>(value / by); };
  switch (effect) {
    case kGlow:
      if (hovered) glow = 255;
      // This fade and the common one at the end both apply: a hovered 255 becomes 252, then 229.
      glow = divide(std::clamp(glow, 0, 255), 1.01);
      break;
    case kFadingImage:
      if (hovered) glow = 255;
      // While held, growth meets the common fade at the cap: 255 x 1.5 is capped to 256, fades to
      // 232, and the next updates give 232 again.
      glow = held ? static_cast<int32_t>(std::min(glow * 1.5, 256.0)) : divide(glow, 1.01);
      break;
    case kPop:
    case kHalfAlphaPop:
      if (hovered) {
        glow = 255;
        // The step below runs in the same update, so a hovered button shows 107 percent and needs
        // seven updates without hover to return to 100.
        scaleX = scaleY = 108;
      } else if (effect == kHalfAlphaPop) {
        // The floor keeps the resting image half visible: 128 leaves the common fade as 116, drawn
        // at about 0.45.
        glow = std::max(glow, 128);
      }
      scaleX = std::max(scaleX - 1, 100);
      scaleY = std::max(scaleY - 1, 100);
      break;
    default:
      break;
  }
  glow = divide(glow, 1.1);
}

void CPlainButton::DrawNatural(const CSurface& surface, int32_t drawX, int32_t drawY,
                               int32_t alpha) {
  if (!surface.loaded) return;
  SetBlendMode(0, alpha);
  DrawGraph(TruncateToInt(static_cast<double>(drawX) + DrawOffsetX(), kDrawLimit),
            TruncateToInt(static_cast<double>(drawY) + DrawOffsetY(), kDrawLimit), surface.graph,
            true);
}

void CPlainButton::Draw(int32_t dx, int32_t dy) {
  if (!ready) return;
  const int32_t drawX = TruncateToInt(static_cast<double>(offsetX) + x + dx, kDrawLimit);
  const int32_t drawY = TruncateToInt(static_cast<double>(offsetY) + y + dy, kDrawLimit);
  switch (effect) {
    case kFadingImage:
      DrawNatural(image, drawX, drawY, glow);
      break;
    case kPop:
    case kHalfAlphaPop:
      image.DrawScaled(static_cast<float>(drawX), static_cast<float>(drawY), scaleX / 100.0f,
                       scaleY / 100.0f, effect == kPop ? 1.0f : glow / 255.0f, true);
      break;
    default:
      // The plain image stays opaque under the over image, which fades with the glow; held, both
      // follow the glow.
      DrawNatural(image, drawX, drawY, held ? glow : 255);
      DrawNatural(overImage, drawX, drawY, glow);
      break;
  }
  if (!tooltipText.empty() && hovered) {
    // The tooltip's own place stands in for x and y, so moving the button by those leaves the
    // tooltip where it was; offsetX and offsetY move both.
    tooltip.Draw(static_cast<float>(static_cast<double>(offsetX) + tooltipX + dx),
                 static_cast<float>(static_cast<double>(offsetY) + tooltipY + dy), 9999, 1.0f);
  }
}
