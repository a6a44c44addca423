/*
 * Builds a captioned picture popup and lets a PopupSlide move it. The constructor loads the
 * picture and lays out the caption first, because the exit position needs the picture's width and
 * the resting x needs the caption's. After that Update advances the slide one frame at a time, and
 * Draw places picture and caption from the position it left.
 */
#include "widgets/popups/information_display.h"

#include "display/screen_host.h"

namespace {

constexpr float kInformationPriority = 4500.0f;
// Where a popup on the right half enters from and leaves to, whatever the screen's width.
constexpr int32_t kRightExitX = 1280;
constexpr int32_t kTextAreaWidth = 1024;
constexpr int32_t kTextAreaHeight = 576;
// The text width the resting x already allows for.
constexpr int32_t kTextAllowance = 16;

}  // namespace

CInformationDisplay::CInformationDisplay(int32_t duration, int32_t textX, int32_t textY,
                                         int32_t textSize, uint32_t textColour,
                                         const std::string& caption,
                                         const std::string& baseImageFile, float x, float y)
    : Task(kInformationPriority), textX(textX), textY(textY) {
  kind = kKind;
  slide.x = x;
  slide.y = y;
  slide.duration = duration;
  baseImage.Load(false, false, true, baseImageFile);
  text.SetFontSize(textSize);
  text.SetColor(textColour);
  text.areaWidth = kTextAreaWidth;
  text.areaHeight = kTextAreaHeight;
  text.SetupFont();
  text.SetText(caption);

  int32_t screenWidth = 0, screenHeight = 0;
  LogicalScreenSize(&screenWidth, &screenHeight);
  // The side is judged by the x passed in, before the caption shifts it: on a 1280-wide screen x
  // 640 still counts as left and 641 as right.
  slide.exitX = x > static_cast<float>(screenWidth / 2) ? kRightExitX : -baseImage.width;
  slide.drawX = x;
  slide.drawY = y;
  // A caption 116 dots wide rests 100 dots further left, so an x of 700 becomes 600.
  slide.x = x - static_cast<float>(text.GetWidth() - kTextAllowance);
}

void CInformationDisplay::Update() {
  if (InformationPopupsHeld()) return;
  // The object is gone after this, so no member may be used past it.
  if (slide.Step()) delete this;
}

void CInformationDisplay::Draw() {
  // The surface adds the draw offset itself.
  const int32_t x = static_cast<int32_t>(slide.drawX);
  const int32_t y = static_cast<int32_t>(slide.drawY);
  if (baseImage.loaded) baseImage.Draw(x, y, 0, 255);
  text.DrawLines(slide.drawX + static_cast<float>(textX), slide.drawY + static_cast<float>(textY),
                 9999, 1.0f, false);
}
