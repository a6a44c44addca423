// How a card draws itself: shadow, meters, the face or back as a quad, glow, status icons, its
// numbers, star and label.
#include <algorithm>
#include <cmath>

#include "base/float_to_int.h"
#include "card/card_master.h"
#include "card/cards/card.h"
#include "display/blend_mode.h"
#include "display/sprite.h"
#include "display/surface.h"
#include "kit/draw.h"

namespace {

constexpr int32_t kBlendNormal = 0;
constexpr int32_t kBlendAdd = 1;
constexpr uint32_t kEcstasyProfessions = 0x8 | 0x40;  // passer, finis

// Truncates, then clamps, so an alpha of 0.5 becomes 127 and anything above 1 stays at 255.
int32_t AlphaByte(float alpha) {
  return std::clamp(TruncateToInt(alpha * 255.0f), 0, 255);
}

int32_t Px(float v) {
  return TruncateToInt(v, 1 << 20);
}

// Every meter is shown 20 ahead of its value: 0 fills a fifth, and 80 or more counts as full. The
// ready glow and icons use this same figure, so they agree with the bar.
float MeterFill(float meter) {
  return std::min(100.0f, meter + 20.0f);
}

// Gives -1 when there is no sprite, no first source or nothing loaded yet; Draw and DrawQuad take
// that as nothing to draw.
int32_t GraphOf(const CSprite* sprite) {
  if (!sprite || !sprite->sources[0] || !sprite->sources[0]->loaded) return -1;
  return sprite->sources[0]->graph;
}

}  // namespace

// Swings between 0 and 1, and repeats about every 63 frames (20 times pi). Everything that pulses
// on a card reads this one value, so it all beats together.
float CCard::Pulse() const {
  return std::fabs(std::sin(static_cast<float>(state.frameCounter) / 20.0f));
}

// Compares first, so that a figure is only rebuilt when its number has changed.
void CCard::SyncFigures() {
  if (costFigure.value != state.cost) costFigure.SetValue(state.cost);
  if (powerFigure.value != state.power) powerFigure.SetValue(state.power);
  if (toughnessFigure.value != state.toughness) toughnessFigure.SetValue(state.toughness);
}

void CCard::DrawQuad(int32_t graph, float drawAlpha, int32_t blendKind) const {
  if (graph == -1) return;
  SetBlendMode(blendKind, AlphaByte(drawAlpha));
  const float ox = static_cast<float>(DrawOffsetX());
  const float oy = static_cast<float>(DrawOffsetY());
  // Corners go clockwise from the top left. The left and right edges have their own top and bottom
  // heights, which lets a flipping card lean in perspective.
  DrawModiGraph(Px(quadLeft + ox), Px(leftTop + oy), Px(quadRight + ox), Px(rightTop + oy),
                Px(quadRight + ox), Px(rightBottom + oy), Px(quadLeft + ox), Px(leftBottom + oy),
                graph, 1);
}

void CCard::DrawIcon(const SharedSprite& icon, float x, float y, float drawAlpha,
                     int32_t blendKind) const {
  const CSprite* sprite = icon.Get();
  if (!sprite || !sprite->sources[0]) return;
  CSurface& image = *sprite->sources[0];
  const float s = hoverScale;
  // The size comes from the picture itself and x, y is its centre: a picture 48 wide at hover
  // scale 1.5 and motion scale 1 is drawn 72 wide, from x - 36 to x + 36.
  const float w = static_cast<float>(image.width) * s * state.motion.scaleX;
  const float h = static_cast<float>(image.height) * s * state.motion.scaleY;
  const SurfaceRect destination{Px(x - w / 2.0f), Px(y - h / 2.0f), Px(x + w / 2.0f),
                                Px(y + h / 2.0f)};
  image.DrawRect(destination, nullptr, drawAlpha, blendKind);
}

// Attack fills the left half in red, block the right half in blue, both growing up from the
// bottom. Draw calls this before the face, so an opaque card covers the middle and the bars show
// as a rim around it.
void CCard::DrawMeters() const {
  const float sx = hoverScale * state.motion.scaleX;
  const float sy = hoverScale * state.motion.scaleY;
  const int32_t ox = DrawOffsetX();
  const int32_t oy = DrawOffsetY();
  const float top = screenY - height / 2.0f;
  const float bottom = screenY + height / 2.0f;
  const float pulse = Pulse();
  if (state.attackRate > 0.0f) {
    const float fill = MeterFill(state.attackMeter);
    const int32_t x1 = Px(quadLeft - 4.0f * sx) + ox;
    const int32_t x2 = Px(screenX) + ox;
    // The top edge sinks by the unfilled share of the height: at fill 50 on a card 200 high it
    // lies 100 lower than at fill 100.
    const int32_t y1 = Px(top - 4.0f * sy + height * (1.0f - fill / 100.0f)) + oy;
    const int32_t y2 = Px(bottom + 4.0f * sy) + oy;
    int32_t grow = 0;
    // Four boxes, alpha 255, 239, 223 and 207, each one dot larger on the outer sides, give a soft
    // edge. The edge at the card's centre stays put so the two halves do not overlap through
    // growth.
    for (int32_t a = 255; a >= 207; a -= 16, ++grow) {
      SetBlendMode(kBlendNormal, a);
      DrawBox(x1 - grow, y1 - grow, x2, y2 + grow, GetColor(255, 0, 0), 1);
    }
    // grow has already moved past the last box and is 4 here, so the white flash reaches one dot
    // further than the red.
    if (fill >= 100.0f) {
      SetBlendMode(kBlendAdd, AlphaByte(pulse));
      DrawBox(x1 - grow, y1 - grow, x2, y2 + grow, GetColor(255, 255, 255), 1);
    }
  }
  if (state.blockRate > 0.0f) {
    const float fill = MeterFill(state.blockMeter);
    const int32_t x1 = Px(screenX) + ox;
    const int32_t x2 = Px(quadRight) + ox;
    const int32_t y1 = Px(top + height * (1.0f - fill / 100.0f)) + oy;
    const int32_t y2 = Px(bottom) + oy;
    int32_t grow = 0;
    // The same soft edge in five steps, down to alpha 191, so grow is 5 when the loop ends.
    for (int32_t a = 255; a >= 191; a -= 16, ++grow) {
      SetBlendMode(kBlendNormal, a);
      DrawBox(x1, y1 - grow, x2 + grow, y2 + grow, GetColor(0, 0, 255), 1);
    }
    if (fill >= 100.0f) {
      SetBlendMode(kBlendAdd, AlphaByte(pulse));
      DrawBox(x1, y1 - grow, x2 + grow, y2 + grow, GetColor(255, 255, 255), 1);
    }
  }
}

void CCard::Draw() {
  // Until laidOut is set, the size and quad members may still hold their starting zeros.
  if (state.waitFrames > 0 || state.deleted || !laidOut) return;
  // The zoom's priority changes here, in the draw pass, so that the update pass walks every card
  // exactly once a frame.
  SetPriority(hoverScale > 1.0f ? basePriority + 1.0f : basePriority);

  // Must come before DrawFront, which draws the figures with whatever value they hold.
  SyncFigures();
  const float alpha = state.motion.alpha;
  const int32_t graph = GraphOf(shown);
  const float ox = static_cast<float>(DrawOffsetX());
  const float oy = static_cast<float>(DrawOffsetY());
  const int32_t shadowGraph = GraphOf(shadow.Get());
  if (shadowGraph != -1 && graph != -1) {
    // The shadow uses the card's own quad moved by 12 dots, so it flips and scales along with it,
    // and at half the card's alpha it fades with it too. The 12 dots do not grow with the zoom.
    SetBlendMode(kBlendNormal, AlphaByte(0.5f * alpha));
    DrawModiGraph(Px(quadLeft + 12 + ox), Px(leftTop + 12 + oy), Px(quadRight + 12 + ox),
                  Px(rightTop + 12 + oy), Px(quadRight + 12 + ox), Px(rightBottom + 12 + oy),
                  Px(quadLeft + 12 + ox), Px(leftBottom + 12 + oy), shadowGraph, 1);
  }
  // Off the field a full meter neither glows nor shows its ready icon. The test on the rate
  // matches the one in DrawMeters.
  const bool attackFull =
      state.onField && state.attackRate > 0.0f && MeterFill(state.attackMeter) >= 100.0f;
  const bool blockFull =
      state.onField && state.blockRate > 0.0f && MeterFill(state.blockMeter) >= 100.0f;
  if (state.onField) DrawMeters();

  const bool zoomed = hoverScale > 1.0f;
  // A dimmed card returns to its full alpha while it is zoomed.
  DrawQuad(graph, dim && !zoomed ? alpha * 0.5f : alpha, kBlendNormal);


  const CardData* record = state.record;
  bool ecstasy = false;
  // Starts below 30 percent of the record's toughness: with 20 on the record, 5 qualifies and 7
  // does not. The test runs on every draw, so PlayEcstasy is called again for as long as it holds
  // and has to ignore the repeats.
  if (record && (record->typeFlags & kCardTypeFace) &&
      (record->professionFlags & kEcstasyProfessions) &&
      static_cast<float>(state.toughness) < 0.3f * static_cast<float>(record->toughness)) {
    ecstasy = true;
    PlayEcstasy();
  }
  // The glow is the same picture added on top of itself. Several reasons at once still add it just
  // once, so the brightness does not pile up.
  if (hovered || attackFull || blockFull || ecstasy) {
    DrawQuad(graph, Pulse() * alpha, kBlendAdd);
  }
  if (state.motion.side == 0) DrawFront(attackFull, blockFull);
}

void CCard::DrawFront(bool attackFull, bool blockFull) {
  const float alpha = state.motion.alpha;
  const float pulse = Pulse() * alpha;
  // All status icons share the card's centre and the same pulse; when several statuses run
  // together, the later ones in this list lie over the earlier.
  if (state.hasteFrames > 0) DrawIcon(hasteIcon, screenX, screenY, pulse, kBlendNormal);
  if (state.chargeFrames > 0) DrawIcon(chargeIcon, screenX, screenY, pulse, kBlendNormal);
  if (state.stopFrames > 0) DrawIcon(stopIcon, screenX, screenY, pulse, kBlendNormal);
  if (state.slowFrames > 0) DrawIcon(slowIcon, screenX, screenY, pulse, kBlendNormal);
  if (state.shadowAssault == 1) DrawIcon(shadowAssaultIcon1, screenX, screenY, pulse, kBlendNormal);
  if (state.shadowAssault == 2) DrawIcon(shadowAssaultIcon2, screenX, screenY, pulse, kBlendNormal);
  if (state.absorb > 0) DrawIcon(absorbIcon, screenX, screenY, pulse, kBlendNormal);
  if (attackFull) DrawIcon(attackReadyIcon, screenX, screenY, pulse, kBlendNormal);
  if (blockFull) DrawIcon(blockReadyIcon, screenX, screenY, pulse, kBlendNormal);

  const float s = hoverScale * state.motion.scaleX;
  // Horizontal scale serves both directions here, so icons and numbers keep an equal distance from
  // the side and the top or bottom: 24 dots, or 36 at hover scale 1.5.
  const float inset = 24.0f * s;
  const float top = screenY - height / 2.0f;
  const float bottom = screenY + height / 2.0f;
  // frontOverlayAlpha fades the numbers and their icons separately from the face; the star, status
  // icons and label do not follow it.
  const float figureAlpha = alpha * state.motion.frontOverlayAlpha;
  const float figureScale = s;
  if (state.showCost) {
    // The icon goes first in each pair, so that the number lies on top of it.
    DrawIcon(costIcon, quadLeft + inset, top + inset, figureAlpha, kBlendNormal);
    costFigure.Draw(quadLeft + inset, top + inset, figureAlpha, figureScale, figureScale);
  }
  if (state.showPower) {
    DrawIcon(attackIcon, quadLeft + inset, bottom - inset, figureAlpha, kBlendNormal);
    powerFigure.Draw(quadLeft + inset, bottom - inset, figureAlpha, figureScale, figureScale);
  }
  if (state.showToughness) {
    DrawIcon(hitpointIcon, quadRight - inset, bottom - inset, figureAlpha, kBlendNormal);
    toughnessFigure.Draw(quadRight - inset, bottom - inset, figureAlpha, figureScale, figureScale);
  }
  if (state.record && state.record->rarity == kCardRaritySpecialRare) {
    DrawIcon(star, quadLeft + 100.0f * s, top + 8.0f * s, pulse, kBlendAdd);
  }
  if (labelShown) {
    label.DrawString(quadRight - 16.0f * s, top - 16.0f * s, alpha);
  }
}
