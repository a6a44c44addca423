// The sample story's two speakers as kuv/nameplate/nameplate.xml names them: Mina, whose name is
// written in the name box, and Sota, who has a plate picture of his own. Each speaks in a colour
// of their own. The phone whose chat the story shows is Mina's: her messages stand on the chat's
// right, Sota's on its left beside his face.
#pragma once

namespace story_speakers {

struct Speaker {
  const char* name;
  int red, green, blue;
  // The plate picture under kuv/nameplate, or null for a name written in the name box.
  const char* plate;
  // The chat face under Parts/phone, or null for the phone's owner.
  const char* chatFace;
};

inline constexpr Speaker kMina{"ミナ", 0xFF, 0x9F, 0x7A, nullptr, nullptr};
inline constexpr Speaker kSota{"ソウタ", 0x7F, 0xD1, 0xFF, "plate_sota.png", "face_sota.png"};
inline constexpr Speaker kSpeakers[] = {kMina, kSota};

}  // namespace story_speakers
