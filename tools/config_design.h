// The sample's drawn configuration screen and the backdrop of its ImGui screens, drawn with the
// kit and written into a data folder under kuv/config:
//   base.png                   the screen: the story dimmed behind a panel, "設定" at its top
//   backdrop.png               the night backdrop under the ImGui configuration screen
//   tab_<page>.png, tab_<page>_over.png, tab_<page>_on.png  the page tabs (system, text, sound);
//                              the lit one stands for the page shown
//   label_<part>.png           the name of a row, in Japanese and English
//   on*.png, off*.png          a toggle's two buttons, each at rest, under the pointer and chosen
//   high*.png, middle*.png, low*.png  the effect level's three buttons
//   track.png, fill.png, knob.png  a slider: its track, the track's part up to the value, the knob
//   mute_off.png, mute_on.png  a slider's sound and muted buttons
//   back*.png, title*.png, exit*.png  the buttons at the foot
// The places are those of kuv/config/config.xml in the sample: rows of kRowStep from kRowY on,
// each a label at kLabelX with its buttons or slider to its right.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "asset_drawing.h"
#include "night_scene.h"
#include "story_window.h"

namespace config_design {

inline constexpr int kScreenWidth = 1280, kScreenHeight = 720;
inline constexpr int kPanelLeft = 60, kPanelTop = 40, kPanelRight = 1220, kPanelBottom = 690;
inline constexpr int kTabWidth = 180, kTabHeight = 48;
inline constexpr int kLabelWidth = 380, kLabelHeight = 48;
inline constexpr int kChoiceWidth = 120, kChoiceHeight = 44;
inline constexpr int kTrackWidth = 400, kTrackHeight = 32, kKnobWidth = 24;
inline constexpr int kMuteWidth = 44;
inline constexpr int kFootWidth = 180, kFootHeight = 44;

// A row's name: the part it labels, in Japanese and in English.
struct Label {
  const char* part;
  const char* japanese;
  const char* english;
};
inline constexpr Label kLabels[] = {
    {"windowmode2", "ウィンドウで表示", "Windowed"},
    {"effect", "演出効果", "Effects"},
    {"dialogcheck", "確認ダイアログ", "Confirmations"},
    {"clickeffect", "クリックエフェクト", "Click effect"},
    {"longpressskip", "長押しでスキップ", "Hold to skip"},
    {"backlogjump", "バックログジャンプ", "Backlog jump"},
    {"autosave", "オートセーブ", "Auto save"},
    {"messagespeed", "文字の速さ", "Text speed"},
    {"autospeed", "オートの速さ", "Auto speed"},
    {"windowalpha", "ウィンドウの濃さ", "Window opacity"},
    {"skipmode", "未読もスキップ", "Skip unread text"},
    {"skipmodealpha", "既読を薄く表示", "Dim read text"},
    {"fontedge", "文字の縁取り", "Text outline"},
    {"fontshadow", "文字の影", "Text shadow"},
    {"mastervolume", "全体の音量", "Master volume"},
    {"bgmvolume", "音楽", "Music"},
    {"sevolume", "効果音", "Sound effects"},
    {"voicevolume", "音声", "Voices"},
    {"systemsevolume", "システム音", "System sounds"},
    {"voicekeep", "音声を最後まで再生", "Finish voices"},
};

// The story dimmed, the panel over it and the screen's name.
inline int DrawBase() {
  const int screen = BeginImage(kScreenWidth, kScreenHeight);
  Box(0, 0, kScreenWidth, kScreenHeight, night_scene::kNight, 190);
  RoundBox(kPanelLeft, kPanelTop, kPanelRight, kPanelBottom, 22, kInk, 235);
  RoundBox(kPanelLeft + 3, kPanelTop + 3, kPanelRight - 3, kPanelBottom - 3, 19,
           story_window::kPanel, 235);
  Text(kPanelRight - 190, kPanelTop + 26, "設定", 32, night_scene::kCream, true,
       night_scene::kNight);
  Box(kPanelLeft + 30, 128, kPanelRight - 30, 130, kDeep);
  Box(kPanelLeft + 30, 600, kPanelRight - 30, 602, kDeep);
  return screen;
}

// The night sky from deep blue at the top to the panel's colour at the foot.
inline int DrawBackdrop() {
  const int screen = BeginImage(kScreenWidth, kScreenHeight);
  const unsigned top = night_scene::kNight, bottom = story_window::kPanel;
  for (int y = 0; y < kScreenHeight; y += 4) {
    const int t = y * 256 / kScreenHeight;
    auto mix = [t](unsigned a, unsigned b, int shift) {
      const int from = static_cast<int>(a >> shift & 0xFF),
                to = static_cast<int>(b >> shift & 0xFF);
      return static_cast<unsigned>(from + (to - from) * t / 256) << shift;
    };
    Box(0, y, kScreenWidth, y + 4,
        mix(top, bottom, 16) | mix(top, bottom, 8) | mix(top, bottom, 0));
  }
  for (int star = 0; star < 60; ++star) {
    const float x = static_cast<float>((star * 379 + 53) % kScreenWidth);
    const float y = static_cast<float>((star * 211 + 17) % (kScreenHeight / 2));
    Circle(x, y, star % 3 == 0 ? 1.6f : 1.0f, night_scene::kCream, 120 + star % 4 * 30);
  }
  return screen;
}

// A tab: `state` 0 at rest, 1 under the pointer, 2 the page shown.
inline int DrawTab(const char* label, int state) {
  const unsigned edge = state == 0 ? kInk : night_scene::kCream;
  const unsigned face = state == 2 ? kInk : state == 1 ? 0x14303C : story_window::kPanel;
  return DrawLabelButton(kTabWidth, kTabHeight, label, 24, edge, face,
                         state == 0 ? night_scene::kCream : kWhite);
}

inline int DrawLabel(const Label& label) {
  const int screen = BeginImage(kLabelWidth, kLabelHeight);
  Box(0, kLabelHeight - 2, kLabelWidth - 20, kLabelHeight, kDeep);
  Text(8, 10, label.japanese, 22, kWhite);
  const int width = TextWidth(label.english, 16);
  if (width > 0) Text(kLabelWidth - 28 - width, 16, label.english, 16, night_scene::kWood);
  return screen;
}

// A choice: `state` 0 at rest, 1 under the pointer, 2 chosen.
inline int DrawChoice(const char* label, int state) {
  const unsigned edge = state == 2 ? night_scene::kSun : state == 1 ? night_scene::kCream : kDeep;
  const unsigned face = state == 2 ? night_scene::kSun : story_window::kPanel;
  const unsigned ink = state == 2 ? night_scene::kNight : state == 1 ? kWhite : 0x8FA8B8;
  return DrawLabelButton(kChoiceWidth, kChoiceHeight, label, 22, edge, face, ink);
}

// The slider's track: a thin rounded line across the middle of its height.
inline int DrawTrack() {
  const int screen = BeginImage(kTrackWidth, kTrackHeight);
  RoundBox(0, kTrackHeight / 2 - 4, kTrackWidth, kTrackHeight / 2 + 4, 4, kDeep);
  return screen;
}

// The track's part up to the value, as wide as the track: the slider shows as much as it needs.
inline int DrawFill() {
  const int screen = BeginImage(kTrackWidth, kTrackHeight);
  RoundBox(0, kTrackHeight / 2 - 4, kTrackWidth, kTrackHeight / 2 + 4, 4, kInk);
  return screen;
}

inline int DrawKnob() {
  const int screen = BeginImage(kKnobWidth, kTrackHeight);
  RoundBox(2, 2, kKnobWidth - 2, kTrackHeight - 2, 8, night_scene::kCream);
  Box(kKnobWidth / 2 - 1, 9, kKnobWidth / 2 + 1, kTrackHeight - 9, night_scene::kNight);
  return screen;
}

// A loudspeaker, crossed out when muted.
inline int DrawMute(bool muted) {
  const int screen = BeginImage(kMuteWidth, kTrackHeight);
  const unsigned ink = muted ? night_scene::kCoral : night_scene::kCream;
  Box(8, 11, 15, 21, ink);
  for (int column = 0; column < 9; ++column)
    Box(15 + column, 11 - column, 16 + column, 21 + column, ink);
  if (muted) {
    Stroke(29, 10, 39, 22, 3, ink);
    Stroke(29, 22, 39, 10, 3, ink);
  } else {
    Stroke(29, 11, 32, 16, 3, ink);
    Stroke(32, 16, 29, 21, 3, ink);
    Stroke(34, 7, 39, 16, 3, ink);
    Stroke(39, 16, 34, 25, 3, ink);
  }
  return screen;
}

inline int DrawFootButton(const char* label, bool lit) {
  return DrawLabelButton(kFootWidth, kFootHeight, label, 22, lit ? night_scene::kCream : kInk,
                         lit ? kInk : story_window::kPanel, lit ? kWhite : night_scene::kCream);
}

inline bool WriteConfig(const std::filesystem::path& dataFolder, std::string& error) {
  std::vector<DrawnPicture> pictures = {
      {"base.png", DrawBase},
      {"backdrop.png", DrawBackdrop},
      {"track.png", DrawTrack},
      {"fill.png", DrawFill},
      {"knob.png", DrawKnob},
      {"mute_off.png", [] { return DrawMute(false); }},
      {"mute_on.png", [] { return DrawMute(true); }},
  };
  const std::pair<const char*, const char*> tabs[] = {
      {"system", "システム"}, {"text", "テキスト"}, {"sound", "サウンド"}};
  for (const auto& [file, label] : tabs) {
    const std::string name = std::string("tab_") + file;
    const char* text = label;
    pictures.push_back({name + ".png", [text] { return DrawTab(text, 0); }});
    pictures.push_back({name + "_over.png", [text] { return DrawTab(text, 1); }});
    pictures.push_back({name + "_on.png", [text] { return DrawTab(text, 2); }});
  }
  const std::pair<const char*, const char*> choices[] = {
      {"on", "オン"}, {"off", "オフ"}, {"high", "高"}, {"middle", "中"}, {"low", "低"}};
  for (const auto& [file, label] : choices) {
    const std::string name = file;
    const char* text = label;
    pictures.push_back({name + ".png", [text] { return DrawChoice(text, 0); }});
    pictures.push_back({name + "_over.png", [text] { return DrawChoice(text, 1); }});
    pictures.push_back({name + "_on.png", [text] { return DrawChoice(text, 2); }});
  }
  const std::pair<const char*, const char*> feet[] = {
      {"back", "もどる"}, {"title", "タイトルへ"}, {"exit", "ゲーム終了"}};
  for (const auto& [file, label] : feet) {
    const std::string name = file;
    const char* text = label;
    pictures.push_back({name + ".png", [text] { return DrawFootButton(text, false); }});
    pictures.push_back({name + "_over.png", [text] { return DrawFootButton(text, true); }});
  }
  for (const Label& label : kLabels) {
    pictures.push_back(
        {std::string("label_") + label.part + ".png", [&label] { return DrawLabel(label); }});
  }
  return WritePictures(dataFolder / "kuv" / "config", pictures, error);
}

}  // namespace config_design
