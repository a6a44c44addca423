// Drawing a button set beneath its buttons: background, clipping and the scroll bar.
#include "io/button_host.h"
#include "io/button_set.h"
#include "io/input.h"
#include "kit/draw.h"
#include "kit/graph.h"

namespace {

void ResetDrawArea() {
  int width = 0, height = 0;
  GetGraphSize(GetDrawScreen(), &width, &height);
  SetDrawArea(0, 0, width, height);
}

int32_t AlphaByte(float alpha) {
  return static_cast<int32_t>(alpha * 255.0f);
}

}  // namespace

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

void CSpriteButtonCtrl::Draw() {
  if (suspended) return;
  if (clips) SetDrawArea(clipLeft, clipTop, clipRight, clipBottom);
  if (background.loaded) {
    background.Draw(static_cast<int32_t>(offsetX + shiftX - scrollX),
                    static_cast<int32_t>(offsetY + shiftY - scrollY), 0, AlphaByte(alpha));
  }
  if (clips) ResetDrawArea();
  if (scrollBarEnabled) DrawScrollBar();
}

void CSpriteButtonCtrl::DrawScrollBar() {
  const float range = ScrollRange();
  const float travel =
      static_cast<float>(scrollTrack.height - scrollBar.height - 2 * scrollBarMargin);
  // Content that fits the view keeps the knob at the top.
  const float knob = range > 0.0f ? scrollY / range * travel : 0.0f;
  const float left = offsetX + shiftX + scrollBarX;
  const float top = offsetY + shiftY + scrollBarY;
  const int32_t a = AlphaByte(alpha);
  if (scrollTrack.loaded) {
    scrollTrack.Draw(static_cast<int32_t>(left), static_cast<int32_t>(top), 0, a);
  }
  const CInput* input = g_buttonHost.input;
  const bool hot = input != nullptr && ScrollBarValue(input->mouseX, input->mouseY) != -1;
  CSurface& image = hot ? scrollBarHover : scrollBar;
  if (image.loaded) {
    image.Draw(static_cast<int32_t>(left + scrollBarOffsetX),
               static_cast<int32_t>(top + scrollBarMargin + knob), 0, a);
  }
}
