// Drawing the open backlog: the base image or a dimmed screen, then every entry in view with its
// name, message, dashed separator and marks.
#include <string>

#include "adv/backlog/backlog_window.h"
#include "base/float_to_int.h"
#include "display/blend_mode.h"
#include "display/screen_host.h"
#include "display/surface.h"
#include "io/button.h"
#include "io/button_set.h"
#include "kit/draw.h"
#include "settings/global_config.h"

namespace {

constexpr int32_t kEntryReach = 128;
constexpr int32_t kSeparatorAbove = 24;
constexpr int32_t kDashStep = 16;
constexpr int32_t kDashLength = 8;
// Late enough that every segment of a text is due.
constexpr int32_t kWholeText = 1 << 30;

int32_t AlphaOf(float a) {
  return TruncateToInt(a * 255.0f);
}

// A text shown again in the backlog plays none of its sounds, music or shakes a second time.
void SilenceActions(CText& text) {
  for (TextSegment& segment : text.segments) {
    if (segment.kind != kSegmentGlyph && segment.kind != kSegmentGaiji) {
      segment.kind = kSegmentFired;
    }
  }
}

}  // namespace

void CBacklogWindow::Draw() {
  if (!visible) return;
  if (g_globalConfig) {
    messageText.edge = g_globalConfig->enableFontEdge;
    messageText.shadow = g_globalConfig->enableFontShadow;
    messageText.bold = g_globalConfig->enableFontBold;
  }
  int32_t width = 0, height = 0;
  LogicalScreenSize(&width, &height);
  if (hasBaseImage) {
    baseSprite.Draw(0, 0, 0, alpha, 1.0f, 1.0f, 0.0f, 0);
  } else if (dim > 0.0f) {
    SetBlendMode(0, AlphaOf(dim < 1.0f ? dim : 1.0f));
    const int32_t ox = DrawOffsetX(), oy = DrawOffsetY();
    DrawBox(ox, oy, ox + width, oy + height, GetColor(0, 0, 0), 1);
  }

  const int32_t scroll = buttonSet ? TruncateToInt(buttonSet->scrollY) : 0;
  const int32_t left = textX + x;
  const bool jumpOn = g_globalConfig && g_globalConfig->enableBacklogJump;
  for (size_t i = 0; i < entries.size(); ++i) {
    const BacklogEntry& entry = entries[i];
    const int32_t listY = entry.y - scroll;
    const int32_t y = listY + slideY;
    if (y <= -kEntryReach || y >= height) continue;
    if (!entry.name.empty()) {
      // The colour first: a text takes it into its runs when it is set.
      nameText.SetColor(entry.colour);
      nameText.SetText(entry.name);
      nameText.DrawLines(static_cast<float>(entry.nameX + left),
                         static_cast<float>(entry.nameY + y), 9999, alpha, false);
    }
    messageText.SetColor(entry.colour);
    messageText.SetText(entry.message);
    SilenceActions(messageText);
    messageText.Draw(static_cast<float>(messageX + entry.messageX + left),
                     static_cast<float>(entry.messageY + y), kWholeText, alpha);
    if (i > 0) {
      SetBlendMode(0, AlphaOf(alpha));
      const int32_t lineY = y - kSeparatorAbove;
      // Only the dashes on the screen are drawn, in the phase the line starts in.
      int64_t sx = separatorX;
      if (sx < -kDashStep) sx += (-kDashStep - sx) / kDashStep * kDashStep;
      const int64_t end = separatorEndX < width ? separatorEndX : width;
      for (; sx < end; sx += kDashStep) {
        DrawBox(static_cast<int>(sx), lineY, static_cast<int>(sx + kDashLength), lineY + 1,
                separatorColour, 1);
      }
    }
    // The marks are hit where the list stands without the slide, and drawn where they show.
    if (!entry.voices.empty()) {
      const bool over = MarkHit(voiceMark, entry.voiceMarkX, entry.voiceMarkY, left, listY);
      CSprite& mark = over && voiceMarkOver.loaded ? voiceMarkOver : voiceMark;
      mark.Draw(0, entry.voiceMarkX + left, entry.voiceMarkY + y, alpha, 1.0f, 1.0f, 0.0f, 0);
    }
    if (jumpOn && entry.snapshot.Complete()) {
      const bool over = MarkHit(jumpMark, entry.jumpMarkX, entry.jumpMarkY, left, listY);
      CSprite& mark = over && jumpMarkOver.loaded ? jumpMarkOver : jumpMark;
      mark.Draw(0, entry.jumpMarkX + left, entry.jumpMarkY + y, alpha, 1.0f, 1.0f, 0.0f, 0);
    }
  }
}
