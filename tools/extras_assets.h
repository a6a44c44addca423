// The extras of the sample: the event pictures the night's end shows and the galleries list, the
// scene list's and galleries' thumbnails, the medal list's picture of a medal not yet got, the
// grids' page buttons, the music room's cover and two more short tracks, and the files of the
// galleries, the scene list, the music room and the extra menu, written under the data folder:
//   event/          ev_dawn.png (and large/ev_dawn.png at 1.5 times the size, for zooming in)
//                   with the two layers its pinwheel turns on, ev_dawn_still.png (the picture
//                   without the blades) and ev_dawn_blades.png; ev_rain.png, ev_sunday.png, and
//                   ev_pinwheel.png with its two layers ev_pinwheel_blades.png and
//                   ev_pinwheel_moon.png
//   thumbnail/      each event picture at 240 x 135 (the pinwheel's with its layers), and
//                   empty.png for what is still locked
//   Parts/medal/    medal_off.png, a medal not yet got
//   bgm/            night_walk.ogg and dawn.ogg, both played once
//   kuv/extras/     gallery.xml, scene.xml, bgm.xml and extra.xml (named by kuv.xml), the page
//                   buttons {prev,next}{,_over}.png and the music room's cover.png
// The medal list's layout (medalmode) and the medals stand in kuv/system/system.xml.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "asset_drawing.h"
#include "ogg_vorbis_writer.h"
#include "widget_medal_assets.h"

namespace extras_assets {

inline constexpr int kScreenWidth = 1280;
inline constexpr int kScreenHeight = 720;
inline constexpr int kThumbnailWidth = 240;
inline constexpr int kThumbnailHeight = 135;
// The pinwheel page's layers and where they lie on its base picture.
inline constexpr int kBladesSize = 320;
inline constexpr int kBladesX = 700, kBladesY = 150;
inline constexpr int kMoonSize = 160;
inline constexpr int kMoonX = 180, kMoonY = 70;
// The dawn's pinwheel turns on two layers over ev_dawn.png: the picture without its blades,
// then the blades alone about the hub at (640, 370).
inline constexpr int kDawnBladesSize = 200;

inline constexpr int kRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kBeat = 0.5;  // 120 beats a minute
// dawn.ogg: one bar of introduction and four bars, then a second for the last notes to ring out.
inline constexpr int kDawnFrames = static_cast<int>(20 * kBeat * kRate) + kRate;

inline unsigned Mix(unsigned a, unsigned b, float t) {
  auto channel = [&](int shift) {
    const float x = static_cast<float>((a >> shift) & 0xFF);
    const float y = static_cast<float>((b >> shift) & 0xFF);
    return static_cast<unsigned>(std::lround(x + (y - x) * t)) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

// The scenes the pictures show.
enum class Event { Dawn, Rain, Sunday, Pinwheel };

struct Sky {
  unsigned top, bottom;
};

inline Sky SkyOf(Event event) {
  switch (event) {
    case Event::Dawn:
      return {0x1B2F5E, 0xF2A65A};
    case Event::Rain:
      return {0x0A1420, 0x24384A};
    case Event::Sunday:
      return {0x4F8FD0, 0xCDE6F5};
    case Event::Pinwheel:
      return {0x0B1630, 0x2E4670};
  }
  return {0, 0};
}

// The pinwheel's four blades around (cx, cy), turned by `turn` radians.
inline void Blades(float cx, float cy, float radius, float turn) {
  const unsigned colours[] = {0xE76F51, 0xF4D35E, 0x2A9D8F, 0x3E84C5};
  for (int n = 0; n < 4; ++n) {
    const float a = turn + static_cast<float>(n) * static_cast<float>(kPi) / 2.0f;
    for (int k = 1; k <= 8; ++k) {
      const float r = radius * static_cast<float>(k) / 8.0f;
      const float b = a + 0.35f * static_cast<float>(k) / 8.0f;
      Circle(cx + r * std::cos(b), cy + r * std::sin(b), radius * (0.10f + 0.02f * k), colours[n],
             255);
    }
  }
  Circle(cx, cy, radius * 0.12f, kWhite, 255);
}

// An event picture at `scale` times the screen: the sky, the city's lights, the rooftop's fence
// and what the event adds. The large variant draws more stars and lit windows.
inline int DrawEvent(Event event, float scale, bool withLayers = true) {
  const int width = static_cast<int>(std::lround(kScreenWidth * scale));
  const int height = static_cast<int>(std::lround(kScreenHeight * scale));
  const int screen = BeginImage(width, height);
  const Sky sky = SkyOf(event);
  const int band = std::max(1, static_cast<int>(4 * scale));
  for (int y = 0; y < height; y += band) {
    Box(0, y, width, y + band, Mix(sky.top, sky.bottom, static_cast<float>(y) / height));
  }
  auto at = [scale](float v) { return v * scale; };
  const bool night = event != Event::Sunday;
  const int stars = event == Event::Rain ? 0 : (scale > 1.2f ? 240 : 60);
  for (int n = 0; n < stars; ++n) {
    const float x = static_cast<float>((n * 7919) % kScreenWidth);
    const float y = static_cast<float>((n * 104729) % 300);
    Circle(at(x), at(y), at(n % 5 == 0 ? 2.0f : 1.2f), kWhite, event == Event::Dawn ? 120 : 220);
  }
  if (event == Event::Dawn) Circle(at(980), at(520), at(90), 0xFFD9A0, 255);
  if (event == Event::Sunday) {
    for (int n = 0; n < 5; ++n) {
      const float x = 120.0f + n * 260.0f, y = 90.0f + (n % 2) * 60.0f;
      for (int k = 0; k < 4; ++k) Circle(at(x + k * 36.0f), at(y), at(34), kWhite, 230);
    }
  }
  // The city: buildings with lit windows below the horizon.
  const unsigned building = night ? 0x0E1C2A : 0x7C8FA3;
  for (int n = 0; n < 16; ++n) {
    const int x = n * 84;
    const int top = 420 + (n * 37) % 90;
    Box(static_cast<int>(at(x)), static_cast<int>(at(top)), static_cast<int>(at(x + 76)), height,
        building);
    const int step = scale > 1.2f ? 12 : 24;
    for (int wy = top + 12; wy < 600; wy += step) {
      for (int wx = x + 8; wx < x + 68; wx += step) {
        if ((wx * 31 + wy * 17) % 5 < 2) {
          Box(static_cast<int>(at(wx)), static_cast<int>(at(wy)), static_cast<int>(at(wx + 6)),
              static_cast<int>(at(wy + 8)), night ? 0xF4D35E : 0xB9CCDD);
        }
      }
    }
  }
  // The rooftop and its fence.
  Box(0, static_cast<int>(at(600)), width, height, night ? 0x1F2A33 : 0x6B7A86);
  for (int x = 0; x <= kScreenWidth; x += 40) {
    Stroke(at(x), at(520), at(x), at(600), at(4), night ? 0x5C6E7A : 0x3A4A56);
  }
  Stroke(0, at(525), at(kScreenWidth), at(525), at(6), night ? 0x5C6E7A : 0x3A4A56);
  if (event == Event::Rain) {
    for (int n = 0; n < 220; ++n) {
      const float x = static_cast<float>((n * 613) % kScreenWidth);
      const float y = static_cast<float>((n * 331) % kScreenHeight);
      Stroke(at(x), at(y), at(x - 8), at(y + 36), at(1.5f), 0x9FB6C8, 110);
    }
  }
  if (event == Event::Dawn || event == Event::Sunday || event == Event::Rain) {
    // The pinwheel tied to the fence; without the layers, its stick alone.
    Stroke(at(640), at(520), at(640), at(380), at(6), 0x8A6E4B);
    if (withLayers) Blades(at(640), at(370), at(70), event == Event::Rain ? 0.0f : 0.6f);
  }
  if (event == Event::Pinwheel) {
    Stroke(at(kBladesX + kBladesSize / 2), at(kBladesY + kBladesSize / 2), at(860), at(600), at(10),
           0x8A6E4B);
    if (withLayers) {
      Blades(at(kBladesX + kBladesSize / 2.0f), at(kBladesY + kBladesSize / 2.0f),
             at(kBladesSize / 2.0f - 10), 0.3f);
      Circle(at(kMoonX + kMoonSize / 2.0f), at(kMoonY + kMoonSize / 2.0f), at(70), 0xFFF3C4, 255);
    }
  }
  return screen;
}

// The dawn's pinwheel blades as they lie on ev_dawn.png, for a layer centred on its hub.
inline int DrawDawnBladesLayer() {
  const int screen = BeginImage(kDawnBladesSize, kDawnBladesSize);
  Blades(kDawnBladesSize / 2.0f, kDawnBladesSize / 2.0f, 70.0f, 0.6f);
  return screen;
}

inline int DrawBladesLayer() {
  const int screen = BeginImage(kBladesSize, kBladesSize);
  Blades(kBladesSize / 2.0f, kBladesSize / 2.0f, kBladesSize / 2.0f - 10, 0.3f);
  return screen;
}

inline int DrawMoonLayer() {
  const int screen = BeginImage(kMoonSize, kMoonSize);
  Circle(kMoonSize / 2.0f, kMoonSize / 2.0f, 76, 0xFFF3C4, 60);
  Circle(kMoonSize / 2.0f, kMoonSize / 2.0f, 70, 0xFFF3C4, 255);
  Circle(kMoonSize / 2.0f - 20, kMoonSize / 2.0f - 12, 12, 0xE8DCA8, 255);
  Circle(kMoonSize / 2.0f + 18, kMoonSize / 2.0f + 20, 8, 0xE8DCA8, 255);
  return screen;
}

// A locked cell: a dark card with a padlock.
inline int DrawEmptyThumbnail() {
  const int screen = BeginImage(kThumbnailWidth, kThumbnailHeight);
  RoundBox(0, 0, kThumbnailWidth, kThumbnailHeight, 10, 0x0E2530);
  RoundBox(3, 3, kThumbnailWidth - 3, kThumbnailHeight - 3, 8, 0x16323F);
  const int cx = kThumbnailWidth / 2, cy = kThumbnailHeight / 2;
  Circle(static_cast<float>(cx), static_cast<float>(cy - 14), 20, 0x5C6E7A, 255);
  Circle(static_cast<float>(cx), static_cast<float>(cy - 14), 13, 0x16323F, 255);
  RoundBox(cx - 26, cy - 10, cx + 26, cy + 30, 6, 0x5C6E7A);
  Circle(static_cast<float>(cx), static_cast<float>(cy + 8), 5, 0x16323F, 255);
  return screen;
}

// A medal not yet got: the medal's rim in grey around a question.
inline int DrawMedalOff() {
  const int screen = BeginImage(96, 96);
  Circle(48, 48, 46, 0x7A8690, 255);
  Circle(48, 48, 38, 0x3A4650, 255);
  widget_medal_assets::Star(48, 48, 26, 11, 0x7A8690);
  return screen;
}

// A round page button with an arrow; brighter when the pointer is over it.
inline int DrawPageButton(bool next, bool over) {
  const int screen = BeginImage(64, 64);
  Circle(32, 32, 30, over ? 0xF4A261 : kInk, 255);
  Circle(32, 32, 25, 0x0E2530, 255);
  const float d = next ? 1.0f : -1.0f;
  Stroke(32 - 8 * d, 18, 32 + 8 * d, 32, 5, kWhite);
  Stroke(32 + 8 * d, 32, 32 - 8 * d, 46, 5, kWhite);
  return screen;
}

// The music room's cover: the pinwheel against the night.
inline int DrawCover() {
  const int screen = BeginImage(128, 128);
  for (int y = 0; y < 128; y += 2) Box(0, y, 128, y + 2, Mix(0x0B1630, 0x3E84C5, y / 128.0f));
  Circle(100, 26, 12, 0xFFF3C4, 255);
  Stroke(64, 64, 64, 124, 4, 0x8A6E4B);
  Blades(64, 60, 40, 0.4f);
  return screen;
}

// A plucked melody with a soft bass under it, mono: `notes` semitones from A4 (-99 a rest), one
// each `beat` seconds, over `frames` samples.
inline std::vector<float> Tune(const std::vector<int>& notes, const std::vector<int>& bass,
                               int frames, double level) {
  std::vector<float> mono(static_cast<size_t>(frames), 0.0f);
  auto add = [&](double hz, double start, double seconds, double amplitude, double decay) {
    const int first = static_cast<int>(start * kRate);
    const int count = static_cast<int>(seconds * kRate);
    for (int i = 0; i < count && first + i < frames; ++i) {
      const double s = static_cast<double>(i) / kRate;
      const double env =
          std::min(1.0, s / 0.01) * std::exp(-decay * s) * std::min(1.0, (seconds - s) / 0.05);
      const double phase = 2.0 * kPi * hz * s;
      mono[static_cast<size_t>(first + i)] +=
          static_cast<float>(amplitude * env * (std::sin(phase) + 0.2 * std::sin(2.0 * phase)));
    }
  };
  for (size_t n = 0; n < notes.size(); ++n) {
    if (notes[n] == -99) continue;
    add(440.0 * std::pow(2.0, notes[n] / 12.0), n * kBeat, kBeat * 1.8, level, 3.0);
  }
  for (size_t n = 0; n < bass.size(); ++n) {
    add(440.0 * std::pow(2.0, bass[n] / 12.0), n * 4 * kBeat, 4 * kBeat, level * 0.8, 0.6);
  }
  for (float& s : mono) s = std::clamp(s, -1.0f, 1.0f);
  return mono;
}

// Night walk: eight bars in A minor, played once.
inline std::vector<float> NightWalk() {
  const std::vector<int> melody = {0,  3, 7, 3, 5, 3, 0,  -99, -2, 0,  3, 7, 5, 3,  -2, -99,
                                   -4, 0, 3, 0, 2, 0, -4, -99, -5, -2, 0, 3, 2, -2, 0,  -99};
  const std::vector<int> bass = {-24, -26, -28, -29, -24, -26, -29, -24};
  return Tune(melody, bass, static_cast<int>(32 * kBeat * kRate) + kRate, 0.25);
}

// Dawn: a bar of introduction, then four bars in C major.
inline std::vector<float> Dawn() {
  const std::vector<int> melody = {-99, -99, 3, 7,   10, 7, 12, 10, 7,  5,
                                   3,   5,   7, -99, 5,  3, 2,  3,  -2, 3};
  const std::vector<int> bass = {-21, -21, -24, -28, -26};
  return Tune(melody, bass, kDawnFrames, 0.25);
}

inline std::vector<uint8_t> Ogg(const std::vector<float>& mono) {
  return EncodeOggVorbis(mono, 1, kRate, 0.3f);
}

// The ImGui look of the music room and the extra menu, in the sample's night colours.
inline const char kStyle[] = R"(<style>
  <background color="#0A1A22" alpha="80"/>
  <text color="#FFFFFF" alpha="100"/>
  <textDesc color="#B8CCD8" alpha="100"/>
  <textDisabled color="#6F8794" alpha="100"/>
  <windowBg color="#0A1A22" alpha="94"/>
  <childBg color="#0E2530" alpha="60"/>
  <popupBg color="#0A1A22" alpha="97"/>
  <border color="#3E84C5" alpha="80"/>
  <borderShadow color="#000000" alpha="0"/>
  <frameBg color="#1F4C5D" alpha="80"/>
  <frameBgHovered color="#2A6A80" alpha="90"/>
  <frameBgActive color="#3E84C5" alpha="100"/>
  <titleBg color="#0E2530" alpha="100"/>
  <titleBgActive color="#1F4C5D" alpha="100"/>
  <titleBgCollapsed color="#0E2530" alpha="60"/>
  <menuBarBg color="#0E2530" alpha="100"/>
  <scrollbarBg color="#0A1A22" alpha="40"/>
  <scrollbarGrab color="#1F4C5D" alpha="100"/>
  <scrollbarGrabHovered color="#3E84C5" alpha="100"/>
  <scrollbarGrabActive color="#F4A261" alpha="100"/>
  <checkMark color="#F4A261" alpha="100"/>
  <sliderGrab color="#FFF3C4" alpha="100"/>
  <sliderGrabActive color="#F4A261" alpha="100"/>
  <button color="#1F4C5D" alpha="100"/>
  <buttonHovered color="#3E84C5" alpha="100"/>
  <buttonActive color="#F4A261" alpha="100"/>
  <header color="#1F4C5D" alpha="100"/>
  <headerHovered color="#3E84C5" alpha="90"/>
  <headerActive color="#3E84C5" alpha="100"/>
  <separator color="#3E84C5" alpha="60"/>
  <separatorHovered color="#3E84C5" alpha="100"/>
  <separatorActive color="#F4A261" alpha="100"/>
  <resizeGrip color="#3E84C5" alpha="30"/>
  <resizeGripHovered color="#3E84C5" alpha="70"/>
  <resizeGripActive color="#F4A261" alpha="100"/>
  <closeButton color="#6F8794" alpha="60"/>
  <closeButtonHovered color="#E76F51" alpha="100"/>
  <closeButtonActive color="#E76F51" alpha="100"/>
  <plotLines color="#B8CCD8" alpha="100"/>
  <plotLinesHovered color="#F4A261" alpha="100"/>
  <plotHistogram color="#2A9D8F" alpha="100"/>
  <plotHistogramHovered color="#F4A261" alpha="100"/>
  <textSelectedBg color="#3E84C5" alpha="50"/>
  <modalWindowDarkening color="#000000" alpha="0"/>
  <dragDropTarget color="#F4A261" alpha="90"/>
  <navHighlight color="#F4A261" alpha="100"/>
  <window paddingx="20" paddingy="16" rounding="12" border="2"/>
  <frame paddingx="12" paddingy="6" border="1" rounding="8"/>
  <item spacingx="12" spacingy="10" innerSpacingx="8" innerSpacingy="6"/>
  <indent spacing="25"/>
  <scroll barSize="14" rounding="7"/>
  <grab minSize="20" rounding="7"/>
  <popup border="2"/>
  <child border="1"/>
</style>
)";

// The configurable gallery: a row of three cells of 240 x 135 between the page buttons (low enough
// that the save notice passes above them), above the story's choice bar that leaves it; pictures
// from event\, their thumbnails from thumbnail\.
inline const char kGalleryXml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<cgmode x="190" y="110" stepx="310" stepy="210" column="3" row="1" cgfolder="">
  <prev x="60" y="154" file="prev.png" over="prev_over.png"/>
  <next x="1156" y="154" file="next.png" over="next_over.png"/>
  <thumbnail empty="\thumbnail\empty.png" folder="thumbnail\"/>
  <event folder="event\"/>
</cgmode>
)";

// The scene list: the same cells, for the scenes' thumbnails.
inline const char kSceneXml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<scenemode x="190" y="110" stepx="310" stepy="210" column="3" row="1">
  <prev x="60" y="154" file="prev.png" over="prev_over.png"/>
  <next x="1156" y="154" file="next.png" over="next_over.png"/>
  <thumbnail empty="\thumbnail\empty.png" folder="thumbnail\"/>
</scenemode>
)";

// The music room: the theme, then a separator, then the two tracks made here. The theme loops
// from its second bar as the story plays it; the two others play once, so that after the room
// the story's theme comes back when the track chosen there has ended.
inline std::string BgmXml() {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + kStyle +
         "<bgmmode>\n"
         "  <default cover=\"cover.png\"/>\n"
         "  <sound over=\"\\title\\over.ogg\" click=\"\\title\\click.ogg\"/>\n"
         "  <bgm title=\"風を待つ屋上\" composer=\"kuvサンプル\" file=\"title\\theme.ogg\" "
         "in=\"110250\" out=\"0\" repeat=\"0\"/>\n"
         "  <bgm title=\"\"/>\n"
         "  <bgm title=\"夜の散歩\" composer=\"kuvサンプル\" file=\"bgm\\night_walk.ogg\" "
         "repeat=\"1\"/>\n"
         "  <bgm title=\"夜明け\" composer=\"kuvサンプル\" file=\"bgm\\dawn.ogg\" "
         "repeat=\"1\"/>\n"
         "</bgmmode>\n";
}

// The extra menu: its sounds beside the configuration screen's file (kuv\config\), the
// thumbnails' size and folders, and the two tabs' words.
inline std::string ExtraXml() {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + kStyle +
         "<config>\n"
         "  <sound over=\"\\title\\over.ogg\" click=\"\\title\\click.ogg\" "
         "cancel=\"\\system\\cancel.ogg\" ok=\"\\system\\ok.ogg\"/>\n"
         "  <thumbnail width=\"240\" height=\"135\"/>\n"
         "</config>\n"
         "<gallery>\n"
         "  <thumbnail folder=\"thumbnail\\\"/>\n"
         "  <event folder=\"event\\\"/>\n"
         "</gallery>\n"
         "<extra>\n"
         "  <text>\n"
         "    <galleryTitle><jpn>ギャラリー</jpn><eng>Gallery</eng></galleryTitle>\n"
         "    <sceneTitle><jpn>シーン</jpn><eng>Scenes</eng></sceneTitle>\n"
         "  </text>\n"
         "</extra>\n";
}

inline std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

inline bool WriteExtrasAssets(const std::filesystem::path& dataFolder, std::string& error) {
  const float thumb = static_cast<float>(kThumbnailWidth) / kScreenWidth;
  const std::vector<DrawnPicture> events = {
      {"ev_dawn.png", [] { return DrawEvent(Event::Dawn, 1.0f); }},
      {"ev_rain.png", [] { return DrawEvent(Event::Rain, 1.0f); }},
      {"ev_sunday.png", [] { return DrawEvent(Event::Sunday, 1.0f); }},
      {"ev_dawn_still.png", [] { return DrawEvent(Event::Dawn, 1.0f, false); }},
      {"ev_dawn_blades.png", DrawDawnBladesLayer},
      {"ev_pinwheel.png", [] { return DrawEvent(Event::Pinwheel, 1.0f, false); }},
      {"ev_pinwheel_blades.png", DrawBladesLayer},
      {"ev_pinwheel_moon.png", DrawMoonLayer},
  };
  const std::vector<DrawnPicture> large = {
      {"ev_dawn.png", [] { return DrawEvent(Event::Dawn, 1.5f); }}};
  const std::vector<DrawnPicture> thumbnails = {
      {"ev_dawn.png", [thumb] { return DrawEvent(Event::Dawn, thumb); }},
      {"ev_rain.png", [thumb] { return DrawEvent(Event::Rain, thumb); }},
      {"ev_sunday.png", [thumb] { return DrawEvent(Event::Sunday, thumb); }},
      {"ev_pinwheel.png", [thumb] { return DrawEvent(Event::Pinwheel, thumb); }},
      {"empty.png", DrawEmptyThumbnail},
  };
  const std::vector<DrawnPicture> medal = {{"medal_off.png", DrawMedalOff}};
  const std::vector<DrawnPicture> extras = {
      {"prev.png", [] { return DrawPageButton(false, false); }},
      {"prev_over.png", [] { return DrawPageButton(false, true); }},
      {"next.png", [] { return DrawPageButton(true, false); }},
      {"next_over.png", [] { return DrawPageButton(true, true); }},
      {"cover.png", DrawCover},
  };
  const AssetFile tracks[] = {{"night_walk.ogg", Ogg(NightWalk())}, {"dawn.ogg", Ogg(Dawn())}};
  const AssetFile files[] = {
      {"gallery.xml", Bytes(kGalleryXml)},
      {"scene.xml", Bytes(kSceneXml)},
      {"bgm.xml", Bytes(BgmXml())},
      {"extra.xml", Bytes(ExtraXml())},
  };
  return WritePictures(dataFolder / "event", events, error) &&
         WritePictures(dataFolder / "event" / "large", large, error) &&
         WritePictures(dataFolder / "thumbnail", thumbnails, error) &&
         WritePictures(dataFolder / "Parts" / "medal", medal, error) &&
         WritePictures(dataFolder / "kuv" / "extras", extras, error) &&
         WriteAssetFiles(dataFolder / "bgm", tracks, error) &&
         WriteAssetFiles(dataFolder / "kuv" / "extras", files, error);
}

}  // namespace extras_assets
