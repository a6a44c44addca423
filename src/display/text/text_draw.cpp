// Drawing the text object: the laid-out segments with their actions, the typewriter lines and
// the one-call string. Every blend change goes through the engine's blend cache.
#include <algorithm>
#include <cstdint>

#include "base/float_to_int.h"
#include "display/blend_mode.h"
#include "display/screen_host.h"
#include "display/surface.h"
#include "display/text/text.h"
#include "display/text/text_host.h"
#include "kit/draw.h"
#include "kit/font.h"

namespace {

// alpha x 255 x factor as a blend parameter.
int32_t BlendAlpha(float alpha, float factor = 1.0f) {
  // Truncation comes before the clamp, so an alpha above 1 or below 0 still gives a valid
  // parameter. Alpha 0.5 with factor 0.6 gives 76.5, which becomes 76.
  return std::clamp(TruncateToInt(alpha * 255.0f * factor), 0, 255);
}

// A draw position: the integer parts first, the float last.
int32_t DrawPosition(int64_t integers, float f) {
  // Callers add their int32 parts as int64, so the sum cannot wrap before it becomes a float.
  return TruncateToInt(static_cast<float>(integers) + f, kDrawLimit);
}

// The effect of an action segment when it comes due.
void Act(const TextSegment& segment) {
  // A shake needs no text host, so it is handled before the host check. Either quake pointer may
  // be null on its own.
  if (segment.kind == kSegmentShake) {
    if (g_screenHost.quakeFrames) *g_screenHost.quakeFrames = segment.shakeFrames;
    if (g_screenHost.quakeAmplitude) *g_screenHost.quakeAmplitude = segment.shakePower;
    return;
  }
  CTextHost* host = g_textHost;
  // Draw marks the segment fired even when this returns early, so an action due while there is no
  // host is not made up later.
  if (!host) return;
  switch (segment.kind) {
    case kSegmentSePlay:
      host->PlaySound(TextSoundChannel::kSe, segment.parameter);
      break;
    case kSegmentSeStop:
      host->StopSound(TextSoundChannel::kSe);
      break;
    case kSegmentHsePlay:
      host->PlaySound(TextSoundChannel::kHse, segment.parameter);
      break;
    case kSegmentHseStop:
      host->StopSound(TextSoundChannel::kHse);
      break;
    case kSegmentBgsePlay:
      host->PlaySound(TextSoundChannel::kBackgroundSe, segment.parameter);
      break;
    case kSegmentBgseStop:
      host->StopSound(TextSoundChannel::kBackgroundSe);
      break;
    case kSegmentBghsePlay:
      host->PlaySound(TextSoundChannel::kBackgroundHse, segment.parameter);
      break;
    case kSegmentBghseStop:
      host->StopSound(TextSoundChannel::kBackgroundHse);
      break;
    case kSegmentBgmPlay:
      host->PlayBgm(segment.parameter, true, segment.loopStart, segment.loopEnd);
      break;
    case kSegmentBgmPlayOnce:
      host->PlayBgm(segment.parameter, false, 0, 0);
      break;
    case kSegmentBgmStop:
      host->StopBgm();
      break;
    default:
      break;
  }
}

// The eight copies of an edge ring at distance d; b widens the right side for bold glyphs.
struct RingOffset {
  int dx, dy;
  bool right;  // takes the bold widening
};
// Only the copies with dx 1 are marked, because a bold glyph grows by one pixel to the right
// alone. Draw is the one reader of the mark; the line and string edges ignore it.
constexpr RingOffset kRing[8] = {{-1, 0, false},  {1, 0, true},   {0, 1, false}, {0, -1, false},
                                 {-1, -1, false}, {-1, 1, false}, {1, 1, true},  {1, -1, true}};

}  // namespace

void CText::Draw(float drawX, float drawY, int32_t time, float alpha) {
  // An empty layout leaves allShown and the end position as they were.
  if (segments.empty()) return;
  const int32_t a = BlendAlpha(alpha);
  for (size_t i = 0; i < segments.size(); ++i) {
    TextSegment& segment = segments[i];
    // Segments are taken in list order, so one with an earlier start time still waits behind a
    // later one that precedes it.
    if (segment.startTime > time) break;
    SetBlendMode(0, a);
    if (segment.kind == kSegmentGlyph) {
      const int32_t x0 = DrawPosition(int64_t{DrawOffsetX()} + x + segment.x, drawX);
      const int32_t y0 = DrawPosition(int64_t{DrawOffsetY()} + y + segment.y, drawY);
      auto copy = [&](int32_t atX, int32_t atY, uint32_t colour) {
        DrawExtendStringToHandle(atX, atY, segment.scaleX, segment.scaleY, segment.text.c_str(),
                                 colour, segment.fontHandle, 0, vertical);
      };
      if (segment.shadow) {
        // The edge rings reach two pixels out, so an edged glyph's shadow moves to three to show
        // beyond them.
        const int32_t d = segment.edge ? 3 : 1;
        copy(x0 + d, y0 + d, segment.shadowColor);
      }
      if (segment.edge) {
        const int32_t b = segment.bold ? 1 : 0;
        // Two rings make a soft edge: at alpha 1 the inner is drawn at 153 and the outer over it
        // at 76. For a bold glyph, the lower right copy of the outer ring lands at x0 + 3, y0 + 2.
        for (const auto& [distance, factor] : {std::pair{1, 0.6f}, std::pair{2, 0.3f}}) {
          SetBlendMode(0, BlendAlpha(alpha, factor));
          for (const RingOffset& o : kRing) {
            copy(x0 + o.dx * distance + (o.right ? b : 0), y0 + o.dy * distance, segment.edgeColor);
          }
        }
        // Without this the glyph itself would be drawn with the outer ring's faint alpha.
        SetBlendMode(0, a);
      }
      if (segment.bold) copy(x0 + 1, y0, segment.color);
      copy(x0, y0, segment.color);
      // Relative to the text object, without its y or the draw offset. Pictures do not count.
      largestShownY = std::max(largestShownY, segment.y);
    } else if (segment.kind == kSegmentGaiji) {
      // Opaque whatever the alpha, and placed without the object's origin.
      const CSurface* picture = g_textHost ? g_textHost->Gaiji(segment.gaijiNumber) : nullptr;
      // A missing or unloaded picture draws nothing, but its segment still counts for allShown and
      // the end position.
      if (picture && picture->loaded) {
        SetBlendMode(0, 255);
        DrawGraph(DrawPosition(int64_t{segment.x} + DrawOffsetX(), drawX),
                  DrawPosition(int64_t{segment.y} + DrawOffsetY(), drawY), picture->graph, 1);
      }
    } else if (segment.kind != kSegmentFired) {
      Act(segment);
      // Draw walks the list from the start on every call; the changed kind keeps the action from
      // repeating until SetText lays out new segments.
      segment.kind = kSegmentFired;
    }
    if (i + 1 == segments.size()) allShown = true;
    // The segment's size serves as its width, whatever the character. Each due segment overwrites
    // both values, actions included, so the last due one decides.
    endX = TruncateToInt(static_cast<float>(x) + drawX + static_cast<float>(segment.x) +
                             static_cast<float>(segment.size),
                         kDrawLimit);
    endY = TruncateToInt(static_cast<float>(y) + drawY + static_cast<float>(segment.y), kDrawLimit);
  }
}

void CText::DrawLines(float drawX, float drawY, int32_t time, float alpha, bool noDraw) {
  // The index may step one past the last string, hence the check before writing the indent.
  auto lineBreak = [this] {
    ++lineIndex;
    if (lineIndex < kLineStrings && indent) lines[static_cast<size_t>(lineIndex)] = "　";
  };
  // One call catches up on all that is due: with a wait of 3 and a first reveal at 0, time 7 shows
  // the characters of 0, 3 and 6 and leaves revealTime at 9.
  while (time >= revealTime) {
    if (lineIndex >= std::min(lineLimit, kLineStrings)) break;
    const std::string c = NextChar();
    // Nothing is left to reveal (and with a wait of 0 or less the time would never pass).
    if (c.empty()) break;
    // The character after a backslash is consumed whatever it is, and neither is shown. Line
    // breaks take no reveal time.
    if (c == "\\") {
      if (NextChar() == "n") lineBreak();
    } else if (c == "\n") {
      lineBreak();
    } else {
      lines[static_cast<size_t>(lineIndex)] += c;
      // Punctuation holds the next character back four waits, 12 instead of 3 by default.
      const bool pause = c == "、" || c == "。" || c == "…" || c == "！" || c == "？";
      const int64_t next = int64_t{revealTime} + (pause ? int64_t{4} * charWait : charWait);
      revealTime = static_cast<int32_t>(std::clamp<int64_t>(next, INT32_MIN, INT32_MAX));
    }
  }
  if (!noDraw) DrawLineSlots(drawX, drawY, alpha);
}

void CText::DrawLineSlots(float drawX, float drawY, float alpha) {
  if (fontHandle == -1) return;
  const int32_t a = BlendAlpha(alpha);
  // After a break on the last string lineIndex equals kLineStrings, so it is clamped before it
  // indexes the array.
  const int32_t last = std::clamp(lineIndex, 0, kLineStrings - 1);
  const float shadowShift = static_cast<float>(size) / 10.0f + 1.0f;
  for (int32_t i = 0; i <= last; ++i) {
    const char* line = lines[static_cast<size_t>(i)].c_str();
    const float lineX = static_cast<float>(int64_t{DrawOffsetX()} + x) + drawX;
    const float lineY =
        static_cast<float>(int64_t{DrawOffsetY()} + y + int64_t{lineHeight} * i) + drawY;
    const int32_t ix = TruncateToInt(lineX, kDrawLimit);
    const int32_t iy = TruncateToInt(lineY, kDrawLimit);
    SetBlendMode(0, a);
    // One ring at distance 2 with the full alpha, unlike Draw's two faint ones; the shadow then
    // goes over it.
    if (edge) {
      for (const RingOffset& o : kRing) {
        DrawStringToHandle(ix + 2 * o.dx, iy + 2 * o.dy, line, edgeColor, fontHandle, 0, vertical);
      }
    }
    if (shadow) {
      SetBlendMode(0, BlendAlpha(alpha, 0.5f));
      // The shift is added before truncation: at size 28 it is 3.8, so a lineX of 10.5 puts the
      // shadow at 14 and the text at 10.
      DrawStringToHandle(TruncateToInt(lineX + shadowShift, kDrawLimit),
                         TruncateToInt(lineY + shadowShift, kDrawLimit), line, shadowColor,
                         fontHandle, shadowColor, vertical);
    }
    SetBlendMode(0, a);
    DrawStringToHandle(ix, iy, line, color, fontHandle, 0, vertical);
  }
  // Measured from the last line's string, so an indent counts towards the width.
  endX = TruncateToInt(
      static_cast<float>(x) + drawX +
          static_cast<float>(GetStringWidth(lines[static_cast<size_t>(last)], fontHandle)),
      kDrawLimit);
  endY = TruncateToInt(
      static_cast<float>(int64_t{lineHeight} * last) + drawY + static_cast<float>(y), kDrawLimit);
}

void CText::DrawString(float drawX, float drawY, float alpha) {
  // Unlike the other two ways of drawing, this one never updates endX and endY.
  if (text.empty() || fontHandle == -1) return;
  const float left = static_cast<float>(int64_t{DrawOffsetX()} + x) + drawX;
  const float top = static_cast<float>(int64_t{DrawOffsetY()} + y) + drawY;
  const int32_t ix = TruncateToInt(left, kDrawLimit);
  const int32_t iy = TruncateToInt(top, kDrawLimit);
  // The shadow lies under the edge here.
  if (shadow) {
    const float shift = static_cast<float>(size) / 10.0f + 1.0f;
    SetBlendMode(0, BlendAlpha(alpha, 0.5f));
    DrawStringToHandle(TruncateToInt(left + shift, kDrawLimit),
                       TruncateToInt(top + shift, kDrawLimit), text.c_str(), shadowColor,
                       fontHandle, shadowColor, vertical);
  }
  const int32_t a = BlendAlpha(alpha);
  if (edge) {
    SetBlendMode(0, a);
    for (const RingOffset& o : kRing) {
      DrawStringToHandle(ix + 2 * o.dx, iy + 2 * o.dy, text.c_str(), edgeColor, fontHandle, 0,
                         vertical);
    }
  }
  // Needed even without an edge, since the shadow leaves the blend at half alpha.
  SetBlendMode(0, a);
  DrawStringToHandle(ix, iy, text.c_str(), color, fontHandle, 0, vertical);
}
