// The smartphone's and the item panel's pictures, written under <data folder>/parts:
//   phone/phone.png             the phone's frame with its screen (the chat area lies inside it)
//   phone/fukidasi_left.png     a speaker's balloon, its tail on the left
//   phone/fukidasi_right.png    the phone owner's balloon, its tail on the right
//   phone/face_sota.png         Sota's round chat face
//   phone/stamp_ok.png, phone/stamp_heart.png   two stamps
//   ssg/smartphone_base.png     the item panel lit, and ssg/smartphone_base_black.png dark
//   ssg/item_g_base.png         an item's plate, ssg/item_g_base_over.png under the pointer (and
//                               the plate of the small item-get view)
//   ssg/itemget_syougen.png     the large item-get banner
#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "asset_drawing.h"
#include "kit/graph.h"
#include "story_speakers.h"

namespace widget_phone_assets {

// The phone stands at the screen's top right and ends above the message window, whose lines go
// on while the chat is open.
inline constexpr int kPhoneWidth = 300, kPhoneHeight = 456;
// The chat area inside the phone: its offset and size (module.kuvsettings' base area).
inline constexpr int kAreaX = 20, kAreaY = 60, kAreaWidth = 260, kAreaHeight = 330;
inline constexpr int kBalloonWidth = 200, kBalloonHeight = 64;
inline constexpr unsigned kShell = 0x263238;
inline constexpr unsigned kScreen = 0xECEFF1;
inline constexpr unsigned kSpeaker = 0xFFFFFF;
inline constexpr unsigned kPlayer = 0x9CCC65;
inline constexpr unsigned kPlate = 0xFAFAFA;
inline constexpr unsigned kPlateOver = 0xFFE0B2;

inline int DrawPhone(bool lit) {
  const int screen = BeginImage(kPhoneWidth, kPhoneHeight);
  RoundBox(0, 0, kPhoneWidth, kPhoneHeight, 36, kShell);
  RoundBox(kAreaX - 4, kAreaY - 4, kAreaX + kAreaWidth + 4, kAreaY + kAreaHeight + 4, 10,
           lit ? kScreen : 0x101418);
  Box(kPhoneWidth / 2 - 40, 26, kPhoneWidth / 2 + 40, 34, 0x101418);
  Circle(kPhoneWidth / 2.0f, kPhoneHeight - 32.0f, 15.0f, 0x101418, 255);
  return screen;
}

// A balloon with a small tail at its top corner on the speaker's side.
inline int DrawBalloon(bool left) {
  const int screen = BeginImage(kBalloonWidth, kBalloonHeight);
  const unsigned colour = left ? kSpeaker : kPlayer;
  RoundBox(8, 0, kBalloonWidth - 8, kBalloonHeight, 18, colour);
  const float tip = left ? 1.0f : kBalloonWidth - 1.0f;
  const float base = left ? 14.0f : kBalloonWidth - 14.0f;
  Stroke(tip, 8.0f, base, 14.0f, 8.0f, colour);
  return screen;
}

inline int DrawFace() {
  const int screen = BeginImage(48, 48);
  Circle(24, 24, 23, kInk, 255);
  Circle(24, 20, 10, kWhite, 255);
  Circle(24, 46, 16, kWhite, 255);
  return screen;
}

inline int DrawStamp(bool heart) {
  const int screen = BeginImage(96, 96);
  Circle(48, 48, 46, heart ? 0xF8BBD0 : 0xFFF59D, 255);
  if (heart) {
    Circle(36, 40, 14, 0xE91E63, 255);
    Circle(60, 40, 14, 0xE91E63, 255);
    for (int y = 0; y < 26; ++y) Box(24 + y, 44 + y, 72 - y, 45 + y, 0xE91E63);
  } else {
    Stroke(28, 50, 42, 64, 9, 0x43A047);
    Stroke(42, 64, 70, 32, 9, 0x43A047);
  }
  return screen;
}

inline int DrawItemPlate(bool over) {
  const int screen = BeginImage(240, 56);
  RoundBox(0, 0, 240, 56, 12, over ? 0xFB8C00 : 0xB0BEC5);
  RoundBox(3, 3, 237, 53, 10, over ? kPlateOver : kPlate);
  Circle(36, 28, 18, over ? 0xFB8C00 : kInk, 255);
  return screen;
}

inline int DrawBanner() {
  const int screen = BeginImage(680, 200);
  RoundBox(0, 0, 680, 200, 28, kDeep, 230);
  RoundBox(8, 8, 672, 192, 22, kInk, 230);
  Box(40, 150, 640, 154, kWhite);
  return screen;
}

// Writes every picture; false (with the cause in `error`) at the first that cannot be written.
inline bool WritePhoneAssets(const std::filesystem::path& dataFolder, std::string& error) {
  const std::array<DrawnPicture, 6> phone{{
      {"phone.png", [] { return DrawPhone(true); }},
      {"fukidasi_left.png", [] { return DrawBalloon(true); }},
      {"fukidasi_right.png", [] { return DrawBalloon(false); }},
      {story_speakers::kSota.chatFace, DrawFace},
      {"stamp_ok.png", [] { return DrawStamp(false); }},
      {"stamp_heart.png", [] { return DrawStamp(true); }},
  }};
  const std::array<DrawnPicture, 5> ssg{{
      {"smartphone_base.png", [] { return DrawPhone(true); }},
      {"smartphone_base_black.png", [] { return DrawPhone(false); }},
      {"item_g_base.png", [] { return DrawItemPlate(false); }},
      {"item_g_base_over.png", [] { return DrawItemPlate(true); }},
      {"itemget_syougen.png", DrawBanner},
  }};
  return WritePictures(dataFolder / "Parts" / "phone", phone, error) &&
         WritePictures(dataFolder / "Parts" / "ssg", ssg, error);
}

}  // namespace widget_phone_assets
