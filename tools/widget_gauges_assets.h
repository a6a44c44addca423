// The money panels', life bars' and score popups' pictures and sounds, drawn and synthesised
// here and written under the data folder:
//   Parts/money/status_money_nocalendar.png  the money panel: money and repayment wells
//   Parts/money/status_money_calendar.png    the calendar tab that bobs beside it
//   Parts/money/day_01.png .. day_31.png     the days left, shown on the tab
//   Parts/money/status_money2.png            the small money panel
//   Parts/money/up.wav                       two bright rising notes: more money, less debt
//   Parts/figure/{g,r,gb,q}/0.png .. 9.png   money, repayment, bar and level digits
//   Parts/figure/popup_plus/, popup_minus/   the popups' digits with "+.png" and "-.png"
//   Parts/lifebar/bar.png                    a life bar with its trough (the sample's bar)
//   Parts/lifebar/status_bar.png             the fill stretched into the trough
//   Parts/lifebar/po.wav                     a short soft blip while a bar moves
// Digits are seven-segment strokes, so no face is needed.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "asset_drawing.h"

namespace widget_gauges_assets {

inline constexpr unsigned kGold = 0xF2C14E;
inline constexpr unsigned kRed = 0xE0584C;
inline constexpr unsigned kGreen = 0x6ED38A;
inline constexpr unsigned kPaper = 0xF7F3EA;
inline constexpr unsigned kNight = 0x16263A;

// The segments a (top), b, c (right, top to bottom), d (bottom), e, f (left, bottom to top) and
// g (middle) lit for each digit, bit 0 for a.
inline constexpr int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// One seven-segment digit in the box (x, y, w, h), its strokes `t` thick.
inline void SegmentDigit(float x, float y, float w, float h, int digit, float t, unsigned colour) {
  const float l = x + t, r = x + w - t, top = y + t, mid = y + h / 2.0f, bottom = y + h - t;
  const int bits = kSegments[digit];
  const float ends[7][4] = {{l, top, r, top},   {r, top, r, mid},    {r, mid, r, bottom},
                            {l, bottom, r, bottom}, {l, mid, l, bottom}, {l, top, l, mid},
                            {l, mid, r, mid}};
  for (int s = 0; s < 7; ++s) {
    if (bits & (1 << s)) Stroke(ends[s][0], ends[s][1], ends[s][2], ends[s][3], t, colour);
  }
}

// A digit (0..9), 10 a plus sign or 11 a minus sign, in `colour` over a dark edge.
inline int DrawGlyph(int w, int h, int symbol, unsigned colour) {
  const int screen = BeginImage(w, h);
  const float t = std::max(2.0f, w / 6.0f);
  for (const auto& [ink, thick] : {std::pair{kNight, t + 3.0f}, std::pair{colour, t}}) {
    if (symbol < 10) {
      SegmentDigit(2.0f, 2.0f, w - 4.0f, h - 4.0f, symbol, thick, ink);
    } else {
      const float cx = w / 2.0f, cy = h / 2.0f, arm = w / 2.0f - t - 1.0f;
      Stroke(cx - arm, cy, cx + arm, cy, thick, ink);
      if (symbol == 10) Stroke(cx, cy - arm, cx, cy + arm, thick, ink);
    }
  }
  return screen;
}

inline void AddDigits(std::vector<DrawnPicture>& pictures, const std::string& folder, int w,
                      int h, unsigned colour, bool signs) {
  for (int d = 0; d <= 9; ++d) {
    pictures.push_back({folder + std::to_string(d) + ".png",
                        [=] { return DrawGlyph(w, h, d, colour); }});
  }
  if (signs) {
    pictures.push_back({folder + "+.png", [=] { return DrawGlyph(w, h, 10, colour); }});
    pictures.push_back({folder + "-.png", [=] { return DrawGlyph(w, h, 11, colour); }});
  }
}

// A dark well the figures stand in, with a thin light rim.
inline void Well(int x1, int y1, int x2, int y2) {
  RoundBox(x1 - 2, y1 - 2, x2 + 2, y2 + 2, 10, kInk);
  RoundBox(x1, y1, x2, y2, 8, kNight);
}

// The engine draws the money panel at (930, 180), where the shop's second column of cards
// reaches to x 1054 (widget_shop_assets.h) while the story keeps the panel open over the shop,
// and the rooftop's pinwheel turns left of it, about its hub at (1008, 248), its vanes reaching
// to x 1066 (rooftop_background.h). The panel's pictures start at x 1080, clear of the wheel, and
// hold the figures the engine draws right-aligned at x 1198, y 232 and 298. The tab and the days
// left, drawn at (-64, -64) and (-32, -8) from the panel, hang below the panel's right end, under
// the repayment figure and clear of the wheel, the shop and the score popups rising from the
// figures.
inline constexpr int kMoneyPanelLeft = 150, kMoneyPanelTop = 34;
inline constexpr int kTabLeft = 292, kTabTop = 228;

inline int DrawMoneyPanel() {
  const int screen = BeginImage(330, 172);
  RoundBox(kMoneyPanelLeft, kMoneyPanelTop, 330, 172, 18, kDeep, 235);
  RoundBox(kMoneyPanelLeft + 6, kMoneyPanelTop + 6, 324, 166, 14, kInk, 90);
  Well(kMoneyPanelLeft + 12, 46, 316, 92);
  Well(kMoneyPanelLeft + 12, 112, 316, 158);
  return screen;
}

inline int DrawCalendarTab() {
  const int screen = BeginImage(kTabLeft + 96, kTabTop + 104);
  const int m = kTabLeft, t = kTabTop;
  RoundBox(m, t + 8, m + 96, t + 104, 10, kNight);
  RoundBox(m + 3, t + 11, m + 93, t + 101, 8, kPaper);
  Box(m + 3, t + 19, m + 93, t + 36, kRed);
  RoundBox(m + 3, t + 11, m + 93, t + 30, 8, kRed);
  for (const float x : {26.0f, 70.0f}) {
    Circle(static_cast<float>(m) + x, static_cast<float>(t) + 10.0f, 6.0f, kNight, 255);
    Circle(static_cast<float>(m) + x, static_cast<float>(t) + 10.0f, 3.0f, kPaper, 255);
  }
  return screen;
}

// The days left, two dark digits on the tab's page.
inline int DrawDaysLeft(int days) {
  const int screen = BeginImage(kTabLeft + 48, kTabTop + 40);
  const float m = static_cast<float>(kTabLeft), t = static_cast<float>(kTabTop);
  SegmentDigit(m + 4.0f, t + 4.0f, 18.0f, 32.0f, days / 10, 3.0f, kNight);
  SegmentDigit(m + 26.0f, t + 4.0f, 18.0f, 32.0f, days % 10, 3.0f, kNight);
  return screen;
}

inline int DrawMiniPanel() {
  const int screen = BeginImage(330, 96);
  RoundBox(0, 0, 330, 96, 16, kDeep, 235);
  Circle(40.0f, 68.0f, 14.0f, kGold, 255);
  Circle(40.0f, 68.0f, 8.0f, kDeep, 255);
  Well(64, 46, 304, 90);
  return screen;
}

inline int DrawLifeBar() {
  const int screen = BeginImage(320, 52);
  RoundBox(0, 0, 320, 52, 12, kDeep, 235);
  RoundBox(108, 2, 134, 26, 6, kGold);
  RoundBox(18, 26, 302, 48, 8, kInk);
  Box(22, 30, 298, 44, kNight);
  return screen;
}

// The fill: green brightening toward its top edge.
inline int DrawFill() {
  const int screen = BeginImage(276, 14);
  for (int y = 0; y < 14; ++y) {
    const double lift = 1.0 - y / 14.0;
    const unsigned g = static_cast<unsigned>(150 + 90 * lift);
    const unsigned r = static_cast<unsigned>(40 + 80 * lift * lift);
    Box(0, y, 276, y + 1, (r << 16) | (g << 8) | 0x60);
  }
  return screen;
}

// 16-bit mono PCM.
inline std::vector<uint8_t> EncodeWav(const std::vector<float>& mono, int rate) {
  std::vector<uint8_t> bytes;
  auto put = [&bytes](uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  const auto dataSize = static_cast<uint32_t>(mono.size() * 2);
  for (const char c : std::string("RIFF")) bytes.push_back(static_cast<uint8_t>(c));
  put(36 + dataSize, 4);
  for (const char c : std::string("WAVEfmt ")) bytes.push_back(static_cast<uint8_t>(c));
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(static_cast<uint32_t>(rate), 4);
  put(static_cast<uint32_t>(rate * 2), 4);
  put(2, 2);
  put(16, 2);
  for (const char c : std::string("data")) bytes.push_back(static_cast<uint8_t>(c));
  put(dataSize, 4);
  for (const float s : mono) {
    put(static_cast<uint16_t>(static_cast<int16_t>(std::clamp(s, -1.0f, 1.0f) * 32767.0f)), 2);
  }
  return bytes;
}

// Bell-like notes one after another, `gap` seconds apart.
inline std::vector<float> Chime(std::initializer_list<double> hz, double gap, double decay) {
  constexpr int kRate = 44100;
  constexpr double kPi = 3.14159265358979323846;
  const int noteFrames = kRate / 4;
  const int step = static_cast<int>(gap * kRate);
  std::vector<float> mono(static_cast<size_t>(step * (hz.size() - 1) + noteFrames), 0.0f);
  int start = 0;
  for (const double note : hz) {
    for (int i = 0; i < noteFrames; ++i) {
      const double s = static_cast<double>(i) / kRate;
      const double env = std::min(1.0, s / 0.002) * std::exp(-s * decay);
      const double phase = 2.0 * kPi * note * s;
      mono[static_cast<size_t>(start + i)] +=
          static_cast<float>(0.3 * env * (std::sin(phase) + 0.3 * std::sin(2.76 * phase)));
    }
    start += step;
  }
  return mono;
}

inline bool WriteGaugeAssets(const std::filesystem::path& dataFolder, std::string& error) {
  std::vector<DrawnPicture> money = {
      {"status_money_nocalendar.png", DrawMoneyPanel},
      {"status_money_calendar.png", DrawCalendarTab},
      {"status_money2.png", DrawMiniPanel},
  };
  for (int days = 1; days <= 31; ++days) {
    char name[16];
    std::snprintf(name, sizeof name, "day_%02d.png", days);
    money.push_back({name, [days] { return DrawDaysLeft(days); }});
  }
  std::vector<DrawnPicture> figures;
  // Narrow enough that the 20000 the story starts with, its leading digit 1.2 times the size and
  // the gap after four digits, stays inside the well the panel leaves clear of the shop and the
  // pinwheel's hub.
  AddDigits(figures, "g/", 15, 28, kGold, false);
  AddDigits(figures, "r/", 15, 28, kRed, false);
  AddDigits(figures, "gb/", 14, 20, kPaper, false);
  AddDigits(figures, "q/", 14, 20, kGold, false);
  AddDigits(figures, "popup_plus/", 18, 26, kGreen, true);
  AddDigits(figures, "popup_minus/", 18, 26, kRed, true);
  for (const char* sub : {"g", "r", "gb", "q", "popup_plus", "popup_minus"}) {
    if (!MakeAssetFolder(dataFolder / "Parts" / "figure" / sub, error)) return false;
  }
  const std::vector<DrawnPicture> bars = {{"bar.png", DrawLifeBar}, {"status_bar.png", DrawFill}};
  const AssetFile moneySounds[] = {{"up.wav", EncodeWav(Chime({1046.5, 1568.0}, 0.08, 14.0), 44100)}};
  const AssetFile barSounds[] = {{"po.wav", EncodeWav(Chime({660.0}, 0.0, 40.0), 44100)}};
  return WritePictures(dataFolder / "Parts" / "money", money, error) &&
         WritePictures(dataFolder / "Parts" / "figure", figures, error) &&
         WritePictures(dataFolder / "Parts" / "lifebar", bars, error) &&
         WriteAssetFiles(dataFolder / "Parts" / "money", moneySounds, error) &&
         WriteAssetFiles(dataFolder / "Parts" / "lifebar", barSounds, error);
}

}  // namespace widget_gauges_assets
