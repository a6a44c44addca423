// How a button draws: image choice, hover lift, the toggle-pair flip, cells, label, decorations,
// the caption panel and the typewriter text; and how its label and typing text are set up.
#include <algorithm>

#include "base/float_to_int.h"
#include "display/blend_mode.h"
#include "display/sprite.h"
#include "io/button.h"
#include "io/button_host.h"
#include "kit/draw.h"
#include "settings/global_config.h"

namespace {

// An image at natural size with its top-left at (x, y), blend kind 0.
void DrawNatural(const CSprite* sprite, float x, float y, float alpha) {
  CSurface* surface = CButton::LoadedSurface(sprite);
  if (surface == nullptr) return;
  SetBlendMode(0, TruncateToInt(alpha * 255.0f));
  // Each coordinate is cut to a whole dot before the draw offset is added, and the sum is taken in
  // double so that a far-off place is limited instead of overflowing.
  DrawGraph(DrawPlace(static_cast<double>(TruncateToInt(x)) + DrawOffsetX()),
            DrawPlace(static_cast<double>(TruncateToInt(y)) + DrawOffsetY()), surface->graph, 1);
}

// The number of lines of a label: one plus each two-character "\n" marker.
int32_t LabelLines(const std::string& text) {
  int32_t lines = 1;
  // The search resumes two characters on, past the whole marker: "a\nb" written with the marker
  // counts 2 lines, an empty text 1.
  for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 2)) {
    ++lines;
  }
  return lines;
}

}  // namespace

// Drawing also moves state on: the hover lift grows and decays here, and the panel is told to
// enter or leave. It has to run once a frame, as a second call would speed up the lift; a button
// that is not shown keeps both as they are.
void CButton::Draw() {
  if (!Shown()) return;
  const float screenX = x + slideX - liftX + offsetX + OwnerX(fixed) + bounceX;
  const float screenY = y - liftY + offsetY + OwnerY(fixed) + bounceY;

  CSprite* base = normalImage;
  CSprite* layer = nullptr;
  // Pair mode is left out because DrawPairWipe makes its own use of Chosen.
  if (state == 0 && !pairMode && Chosen()) {
    base = pressedImage != nullptr ? pressedImage : overImage;
  } else if (state == 1) {
    if (overImage != nullptr) {
      layer = overImage;
    } else {
      // Hover adds 2 and the end of the draw takes 1 back. The place was computed before this, so
      // it shifts by 0, 1, 2 and then stays at 3 dots; after hover it returns by 1 a frame.
      liftX = std::min(liftX + 2.0f, 4.0f);
      liftY = std::min(liftY + 2.0f, 4.0f);
    }
  } else if (state == 2 && overImage != nullptr) {
    base = overImage;
  }
  float a = alpha;
  if (dimWhenInactive && !clickable) a *= 0.5f;
  const float drawAlpha = a * alphaScale;

  if (!fixed) ClipToOwner();
  if (pairMode && DrawPairWipe(screenX, screenY, drawAlpha)) {
    // This exit skips the common reset at the end, so it gives the screen back itself; otherwise
    // later draws would stay clipped.
    if (!fixed && owner->clip) ResetClip();
    return;
  }

  if (centered) {
    if (CSurface* surface = LoadedSurface(base)) {
      surface->DrawCentered(screenX, screenY, drawAlpha, 0);
    }
    if (CSurface* surface = LoadedSurface(layer)) {
      surface->DrawCentered(screenX, screenY, highlight * drawAlpha, 1);
    }
  } else {
    if (cellCount > 0) {
      if (CSurface* surface = LoadedSurface(base)) {
        // The cells lie side by side and only the first two are used: with 3 cells in a 300-dot
        // image, hover reads 100 to 200 and other states 0 to 100.
        const int32_t cw = surface->width / cellCount;
        const int32_t h = surface->height;
        const SurfaceRect source =
            state == 1 ? SurfaceRect{cw, 0, 2 * cw, h} : SurfaceRect{0, 0, cw, h};
        const int32_t l = DrawPlace(screenX), t = DrawPlace(screenY);
        surface->DrawRect({l, t, l + cw, t + h}, &source, drawAlpha, 0);
      }
    } else {
      DrawNatural(base, screenX, screenY, drawAlpha);
      // Here the over image is laid on in each state, with the highlight as its strength; only the
      // centred branch depends on `layer`.
      DrawNatural(overImage, screenX, screenY, highlight * drawAlpha);
      DrawNatural(hoverImage, screenX + hoverImageX, screenY + hoverImageY, highlight * drawAlpha);
    }
    if (labelSet) label.DrawLines(screenX + labelX, screenY + labelY, 9999, drawAlpha, false);
  }

  // Decorations sit at whole dots from the button; the sums are taken wide, as both may be far.
  const double sx = DrawPlace(screenX), sy = DrawPlace(screenY);
  for (ImageDecoration& d : imageDecorations) {
    if (d.sprite != nullptr) {
      // Decorations take the plain alpha, so neither the dimming of an unclickable button nor
      // alphaScale reaches them; the mark further down follows both.
      d.sprite->Draw(0, DrawPlace(sx + d.x), DrawPlace(sy + d.y), alpha, 1.0f, 1.0f, 0.0f, 0);
    }
  }
  for (RectDecoration& d : rectDecorations) {
    if (CSurface* surface = LoadedSurface(d.sprite)) {
      surface->DrawRect({DrawPlace(sx + d.x), DrawPlace(sy + d.y), DrawPlace(sx + d.x + d.width),
                         DrawPlace(sy + d.y + d.height)},
                        nullptr, alpha, 0);
    }
  }
  for (auto* list : {&textDecorations, &textDecorations2}) {
    for (TextDecoration& d : *list) {
      if (d.text) d.text->Draw(screenX + d.x, screenY + d.y, 9999, alpha);
    }
  }
  if (markSprite != nullptr) {
    markSprite->Draw(0, DrawPlace(sx + markX), DrawPlace(sy + markY), drawAlpha, 1.0f, 1.0f, 0.0f,
                     0);
  }
  if (state == 1) DrawNatural(overlayImage, screenX + overlayX, screenY + overlayY, drawAlpha);
  if (liftX > 0.0f) liftX -= 1.0f;
  if (liftY > 0.0f) liftY -= 1.0f;

  // Hover opens the panel only from hidden. When hover returns during the slide out, that slide
  // ends first and the panel then enters anew.
  if (state == 1) {
    if (panelState == 0) {
      panelState = 2;
      panelTimer = 0;
    }
  } else if (panelState == 2 || panelState == 1) {
    panelState = 3;
    panelTimer = 0;
  }
  DrawPanel();
  if (typingActive) typingText.Draw(screenX + typingX, screenY + typingY, stateTime, 1.0f);
  if (!fixed && owner->clip) ResetClip();
}

// Outside a flip the unchosen side ends the draw and the chosen one goes on to the normal draw.
// During a flip `eased` runs from 0 towards 2: the unchosen image narrows to nothing below 1, the
// chosen one widens above it. With length 15 the total is 120, so after 4 steps (54) it is 0.9 and
// the unchosen side is a tenth wide; after 5 (65) the chosen side has begun.
bool CButton::DrawPairWipe(float screenX, float screenY, float a) {
  const bool chosen = Chosen();
  if (wipeTimer <= 0) return !chosen;
  const int64_t length = wipeLength;
  const int64_t total = EasedTotal(length);
  // A length of 0 has a total of 0, which must not reach the division below.
  if (total <= 0) return !chosen;
  const float eased =
      2.0f * static_cast<float>(EasedSteps(length, length - wipeTimer)) / static_cast<float>(total);
  CSurface* surface = LoadedSurface(normalImage);
  if (surface == nullptr) return true;
  const float w = static_cast<float>(surface->width);
  const float dw = (chosen ? eased - 1.0f : 1.0f - eased) * w;
  if (dw <= 0.0f) return true;
  // The strip stays centred on the image: for a width of 200 and `dw` 50 it covers 75 to 125, at
  // full height.
  const SurfaceRect destination{DrawPlace(screenX + w / 2 - dw / 2), DrawPlace(screenY),
                                DrawPlace(screenX + w / 2 + dw / 2),
                                DrawPlace(screenY + surface->height)};
  surface->DrawRect(destination, nullptr, a, 0);
  return true;
}

void CButton::DrawPanel() {
  // Both slides reach their full sum of 120 at frame 15; beyond it the slide-in formula would turn
  // back, giving 119 at 17.
  panelTimer = std::min(panelTimer, 15);
  if (panelState == 0) return;
  const int32_t s = g_buttonHost.screenWidth != nullptr ? *g_buttonHost.screenWidth : 1280;
  const int32_t t = panelTimer;
  double px = panelX;
  if (panelState == 2) {
    // Enters from one screen width to the right, slowing down: on 1280 dots the offset is 1280 at
    // frame 0, 586 at frame 5 and 0 at frame 15.
    px += TruncateToInt(s - static_cast<float>((31 - t) * t / 2) * s / 120.0f);
    if (t >= 15) panelState = 1;
  } else if (panelState == 3) {
    // Leaves to the right, speeding up: the offset is 160 at frame 5 and 1280 at frame 15.
    px += TruncateToInt(static_cast<float>(t * (t + 1) / 2) * s / 120.0f);
    if (t >= 15) panelState = 0;
  }
  if (panelSprite != nullptr) {
    panelSprite->Draw(0, DrawPlace(px), panelY, 1.0f, 1.0f, 1.0f, 0.0f, 0);
  }
  for (Caption* c : {&caption, &subCaption}) {
    if (!c->text.empty()) {
      c->object.Draw(static_cast<float>(px + c->x),
                     static_cast<float>(static_cast<double>(panelY) + c->y), 9999, 1.0f);
    }
  }
}

void CButton::SetLabel(int32_t labelXArg, int32_t labelYArg, int32_t size, uint32_t colour,
                       bool edge, bool centred, const std::string& text) {
  label.SetText(text);
  label.SetColor(colour);
  label.edgeColor = 0x000000;
  label.edge = edge;
  label.areaWidth = 2048;
  label.areaHeight = 576;
  label.fontName = "源暎ラテミン";
  label.SetFontSize(size);
  label.SetupFont();
  // The label is fitted to the normal image, so that image has to be set first; without one the
  // width counts as 1.
  const int32_t imageWidth = ImageWidth(normalImage);
  // The sums are taken wide: a size and a place out of range are the caller's, not an overflow.
  if (imageWidth < label.GetWidth()) {
    // A label wider than the image is shrunk once, not until it fits. Size 24 becomes 20, and a
    // label that is not centred moves down 6 dots.
    label.SetFontSize(static_cast<int32_t>(size / 1.2));
    label.SetupFont();
    labelYArg = TruncateToInt(static_cast<double>(labelYArg) + size / 4);
  }
  if (centred) {
    labelX = imageWidth / 2 - label.GetWidth() / 2;
    // Half the height of all lines, by the requested size even after shrinking: 2 lines of 24 in a
    // 100-dot image give 50 - 24 - 2 = 24.
    const int64_t lineRun = int64_t{LabelLines(text)} * size / 2;
    labelY = TruncateToInt(static_cast<double>(ImageHeight(normalImage) / 2 - lineRun - 2));
  } else {
    labelX = labelXArg;
    labelY = labelYArg;
  }
  labelSet = true;
}

void CButton::SetTypingText(int32_t typingXArg, int32_t typingYArg, int32_t size, uint32_t colour,
                            bool, bool centred, const std::string& fontName,
                            const std::string& text) {
  typingText.SetText(text);
  typingText.SetColor(colour);
  typingText.edgeColor = 0x000000;
  typingText.SetFontSize(size);
  // The edge argument is ignored; edge, shadow and bold follow the global settings, or these
  // defaults when there are none.
  typingText.edge = g_globalConfig ? g_globalConfig->enableFontEdge : true;
  typingText.shadow = g_globalConfig ? g_globalConfig->enableFontShadow : false;
  typingText.bold = g_globalConfig ? g_globalConfig->enableFontBold : true;
  typingText.areaWidth = 1024;
  typingText.areaHeight = 576;
  if (!fontName.empty()) typingText.fontName = fontName;
  typingText.SetupFont();
  // Centring affects only the horizontal place, and it too needs the normal image set beforehand.
  typingX = centred ? ImageWidth(normalImage) / 2 - typingText.GetWidth() / 2 : typingXArg;
  typingY = typingYArg;
  typingSource = text;
  typingActive = true;
}
