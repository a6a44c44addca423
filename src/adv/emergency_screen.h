// The emergency screen: one full-screen picture with music of its own that covers the game at
// once and silences the story, until the next press fades it out and the story's sounds return.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"
#include "display/sprite.h"

inline constexpr int32_t kEmergencyKind = 55;
inline constexpr float kEmergencyPriority = 15000.0f;
// Frames of the fade-out that a press starts.
inline constexpr int32_t kEmergencyFadeFrames = 20;

class CEmergency : public Task {
 public:
  // Holds the story (the system screen is open), stops voice channel 0 with its background
  // voice, sound-effect channel 0, the background sound and the music, and plays `soundFile`
  // (none when empty) as the music.
  CEmergency(const std::string& imageFile, const std::string& soundFile);
  // Stops its music, lets the story go on and plays the game state's sounds again.
  ~CEmergency() override;

  // A decide, cancel, Escape or hide press starts the fade-out; the task deletes itself when
  // the picture is gone.
  void Update() override;
  void Draw() override;

  CSprite image;
  int32_t counter = 0;  // frames since creation
  float alpha = 1.0f;
  uint8_t closing = 0;
  int32_t closingFrames = 0;
  float x = 0.0f;
  float y = 0.0f;
};
