// Drawing a button set beneath its buttons: background, decorations, title, clipping and the
// scroll bar; and the decorations' lists.
#include "base/float_to_int.h"
#include "display/sprite.h"
#include "io/button_host.h"
#include "io/button_set.h"
#include "io/input.h"
#include "kit/draw.h"
#include "kit/graph.h"

namespace {

// Opens the area to the full size of the current draw target, asked for anew on each call. It
// doesn't bring back an area that was set before Draw narrowed it.
void ResetDrawArea() {
  int width = 0, height = 0;
  GetGraphSize(GetDrawScreen(), &width, &height);
  SetDrawArea(0, 0, width, height);
}

// Maps 0..1 to 0..255 by cutting off the fraction: 1.0 gives 255, and 0.5 gives 127.5 and so 127.
// Nothing is clamped, so the caller's alpha must already be in range.
int32_t AlphaByte(float alpha) {
  return TruncateToInt(alpha * 255.0f);
}

}  // namespace

// The margin counts at both ends of the track. Until this has run, scrollBarEnabled keeps the bar
// out of both Draw and ScrollBarValue.
void CSpriteButtonCtrl::SetScrollBar(int32_t x, int32_t y, int32_t knobOffsetX, int32_t margin,
                                     const std::string& track, const std::string& bar,
                                     const std::string& hover) {
  scrollTrack.Load(false, false, true, track);
  scrollBar.Load(false, false, true, bar);
  scrollBarHover.Load(false, false, true, hover);
  scrollBarX = x;
  scrollBarY = y;
  scrollBarOffsetX = knobOffsetX;
  scrollBarMargin = margin;
  scrollBarEnabled = true;
}

void CSpriteButtonCtrl::SetTitle(int32_t x, int32_t y, const std::string& text) {
  titleText = text;
  titleX = x;
  titleY = y;
  title.SetColor(0x000000);
  title.SetFontSize(8);
  title.SetupFont();
  title.SetText(text);
}

void CSpriteButtonCtrl::AddImage(int32_t x, int32_t y, const std::string& name) {
  CSprite* sprite = CButton::AcquireImage(name);
  images.push_back({x, y, sprite});
  // The content must reach 16 below the image: y 100 with height 40 asks for 156. The sum is made
  // in double, so a large y can't overflow an integer.
  GrowContent(static_cast<double>(y) + CButton::ImageHeight(sprite) + 16);
}

// Images come first, then rectangles, then both text lists, so later kinds cover earlier ones.
// Positions are added as doubles because two large 32-bit offsets could overflow as integers.
void CSpriteButtonCtrl::DrawDecorations(int32_t x, int32_t y, float a) {
  const double left = x, top = y;
  for (const CButton::ImageDecoration& d : images) {
    if (d.sprite != nullptr) {
      d.sprite->Draw(0, DrawPlace(left + d.x), DrawPlace(top + d.y), a, 1.0f, 1.0f, 0.0f, 0);
    }
  }
  for (const CButton::RectDecoration& d : rectImages) {
    if (CSurface* surface = CButton::LoadedSurface(d.sprite)) {
      const SurfaceRect to{DrawPlace(left + d.x), DrawPlace(top + d.y),
                           DrawPlace(left + d.x + d.width), DrawPlace(top + d.y + d.height)};
      surface->DrawRect(to, nullptr, a, 0);
    }
  }
  for (auto* list : {&texts, &texts2}) {
    for (const CButton::TextDecoration& d : *list) {
      if (d.text) {
        d.text->Draw(static_cast<float>(left + d.x), static_cast<float>(top + d.y), 9999, a);
      }
    }
  }
}

// The entries hold plain sprite pointers, so each must be released before clear() drops the list.
// ReleaseRectImages follows the same order.
void CSpriteButtonCtrl::ReleaseImages() {
  for (CButton::ImageDecoration& d : images) CButton::ReleaseImage(d.sprite);
  images.clear();
}

void CSpriteButtonCtrl::ReleaseRectImages() {
  for (CButton::RectDecoration& d : rectImages) CButton::ReleaseImage(d.sprite);
  rectImages.clear();
}

void CSpriteButtonCtrl::DeleteTexts() {
  texts.clear();
  texts2.clear();
}

void CSpriteButtonCtrl::Draw() {
  if (suspended) return;
  if (clip) SetDrawArea(clipLeft, clipTop, clipRight, clipBottom);
  // Scroll is subtracted, so a scrollY of 30 moves the background and decorations up by 30.
  const int32_t left = DrawPlace(offsetX + shiftX - scrollX);
  const int32_t top = DrawPlace(offsetY + shiftY - scrollY);
  if (background.loaded) background.Draw(left, top, 0, AlphaByte(alpha));
  DrawDecorations(left, top, alpha);
  // The title ignores offset, shift, scroll and the set's alpha, but is still cut by the clip
  // area.
  if (!titleText.empty())
    title.Draw(static_cast<float>(titleX), static_cast<float>(titleY), 9999, 1.0f);
  // Clipping ends before the scroll bar is drawn, so the bar may lie outside the clipped view.
  if (clip) ResetDrawArea();
  if (scrollBarEnabled) DrawScrollBar();
}

void CSpriteButtonCtrl::DrawScrollBar() {
  // Travel is the track height less the knob and both margins. With a track of 200, a knob of 40
  // and margins of 10 it is 140, so a scrollY of 50 in a range of 200 puts the knob 35 down.
  const float range = ScrollRange();
  const auto travel = static_cast<float>(int64_t{scrollTrack.height} - scrollBar.height -
                                         2 * int64_t{scrollBarMargin});
  // Content that fits the view keeps the knob at the top.
  const float knob = range > 0.0f ? scrollY / range * travel : 0.0f;
  const float left = offsetX + shiftX + scrollBarX;
  const float top = offsetY + shiftY + scrollBarY;
  const int32_t a = AlphaByte(alpha);
  if (scrollTrack.loaded) scrollTrack.Draw(DrawPlace(left), DrawPlace(top), 0, a);
  const CInput* input = g_buttonHost.input;
  // ScrollBarValue also answers while the knob is held, so the hover image stays on when a drag
  // leaves the bar.
  const bool hot = input != nullptr && ScrollBarValue(input->mouseX, input->mouseY) != -1;
  CSurface& image = hot ? scrollBarHover : scrollBar;
  if (image.loaded) {
    image.Draw(DrawPlace(left + scrollBarOffsetX), DrawPlace(top + scrollBarMargin + knob), 0, a);
  }
}
