// The vibe button: an animated button the script places on the adventure screen. It bobs, plays
// its level animations (low, middle, high), is enabled, disabled, switched on and off, and, once
// the script has stored jump labels, takes the player's click to jump the main thread to one of
// two labels, picked with two small choice buttons. It also shows the two character gauge
// panels. Its labels and the picked one are kept in the game record at once; its level is saved
// by the host from `state`.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/task.h"
#include "display/sprite.h"
#include "io/sound.h"
#include "widgets/gauges/character_gauges.h"
#include "widgets/gauges/gauge_settings.h"

class CSpriteButtonCtrl;

inline constexpr int32_t kGaugeWidgetKind = 57;

class CAdvVibeButton : public Task {
 public:
  // The button sprite (a profile with motions 0..13) and the burst sprite at (x, y); the settings
  // of the adventure system file's "dvs" element; then opened.
  CAdvVibeButton(int32_t x, int32_t y, const std::string& file, const std::string& effect);
  ~CAdvVibeButton() override;
  CAdvVibeButton(const CAdvVibeButton&) = delete;
  CAdvVibeButton& operator=(const CAdvVibeButton&) = delete;
  int32_t GetSize() override { return sizeof(*this); }

  void Update() override;
  void Draw() override;
  // Appearing, unless it is idle, opening or appearing already.
  void Open();
  // Disappearing (unless it is already), and both labels emptied.
  void Close();
  void Enable();
  // Disabled (unless it is, or idle), and both labels emptied.
  void Disable();
  void TurnOn();
  void TurnOff();
  void SetLow();
  void SetMid();
  void SetHigh();
  void PlayMotion(int32_t motion);
  // Label n (0 or 1; another n stores nothing) becomes a GOTO or GOSUB target, for both labels.
  void SetGotoLabel(int32_t n, const std::string& label);
  void SetGosubLabel(int32_t n, const std::string& label);
  // After a load, on a button just made and opened: the saved level (2 enabled, 3 disabled,
  // 4 low, 5 middle, 6 high; 1 stays as opened; another is logged and left as opened), then the
  // saved labels, the picked one and the GOTO or GOSUB switch.
  void Restore();
  // The label numbered `selectedLabel` is set and the pointer is inside the button's hit area.
  bool IsPointed() const;

  // -1 before the first Open; 0 idle, 2 appearing, 3 disappearing, 4 enabled, 5 pointed,
  // 6 disabled, 9 high, 10 middle, 11 low.
  int32_t state = -1;
  CSprite sprite;
  // The motion last asked for; the sprite plays it when it has it.
  int32_t motion = 0;
  int32_t frameCount = 0;
  int32_t motionTimer = 0;
  int32_t stateTimer = 0;
  float x = 0.0f;
  float y = 0.0f;
  float slideX = 256.0f;
  float slideY = 0.0f;
  int32_t width = 144;
  int32_t height = 224;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float squashX = 0.0f;
  float squashY = 0.0f;
  float drawX = 0.0f;
  float drawY = 0.0f;
  bool clickable = false;
  CSystemSound onSound, offSound, enableSound, disableSound, overSound, clickSound;
  std::array<GaugeChoiceSetting, 2> choice;
  // The two small buttons that pick a label; up only while both labels are set.
  CSpriteButtonCtrl* choiceButtons = nullptr;
  CharacterGauges gauges;
  std::array<std::string, 2> labels;
  int32_t selectedLabel = 0;
  uint8_t gosub = 0;

 private:
  void SetLabel(int32_t n, const std::string& label, uint8_t asGosub);
  // The motion by the state left (11, 10, 9, any other; -1 none), then the new state.
  void SetLevel(int32_t newState, const std::array<int32_t, 4>& motions);
  // Selects motion m when the sprite has it, restarting it unless it is the current one.
  void SetMotion(int32_t m);
  bool HasMotion(int32_t m) const;
  void Burst(int32_t motion, float scale) const;
  void DoubleBurst() const;
  void BuildChoiceButtons();
  void CloseChoiceButtons();
  void MarkChoice();
  void UpdateChoiceButtons();
  void Click();
  void StoreLabels() const;
  // The state's step of a frame; false when the button has deleted itself.
  bool StepState();
};
