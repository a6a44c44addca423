// The sample game's title screen, shown by the script host until the game has a title script of
// its own: a backdrop and the logo, two pinwheels on one looping motion, a counter that counts
// up, and a button set with Start, Quit and a music-volume slider. It appears through a rule
// wipe with rain falling across it, and Quit leaves through a fade.
#pragma once

#include <cstdint>

#include "base/task.h"
#include "display/figure/figure.h"
#include "display/surface.h"
#include "display/text/text.h"
#include "io/sound_channels.h"

class CInput;
class CSprite;
class CSpriteButtonCtrl;
class CAdvParticleFactory;

// The screen is laid out on a 1280 x 720 design, scaled to fit the screen it is drawn on and
// centred there.
struct TitleLayout {
  static constexpr float kDesignWidth = 1280.0f;
  static constexpr float kDesignHeight = 720.0f;
  // Design places of the logo's top-left, of the two pinwheels' feet and of the counter's centre.
  static constexpr float kLogoX = 360.0f, kLogoY = 120.0f;
  static constexpr float kLeftPinwheelX = 250.0f, kRightPinwheelX = 1030.0f;
  static constexpr float kPinwheelY = 664.0f;
  static constexpr float kCounterX = 640.0f, kCounterY = 440.0f;
  // Design place of the top of the message line, centred across the screen.
  static constexpr float kLineY = 500.0f;
  // Design places of the controls' top-left corners (drawn at their images' own size).
  static constexpr float kStartX = 380.0f, kQuitX = 660.0f, kButtonsY = 566.0f;
  static constexpr float kNoteX = 420.0f, kVolumeX = 470.0f, kVolumeY = 650.0f;

  float scale = 1.0f;
  float left = 0.0f;
  float top = 0.0f;

  float X(float designX) const { return left + designX * scale; }
  float Y(float designY) const { return top + designY * scale; }
};

TitleLayout LayoutTitle(int32_t screenWidth, int32_t screenHeight);

class CTitleStandIn : public Task {
 public:
  // Game-data names of everything the screen shows.
  static constexpr const char* kBackdropName = "title\\backdrop.png";
  static constexpr const char* kLogoName = "title\\logo.png";
  static constexpr const char* kDigitsName = "title\\digits.png";
  static constexpr const char* kPinwheelName = "title\\pinwheel.ssf";
  // The counter shows this many digits and counts on every this many frames.
  static constexpr int32_t kCounterDigits = 6;
  static constexpr int32_t kCountInterval = 150;
  // The right pinwheel runs half a motion loop (100 ticks) behind the left one.
  static constexpr int32_t kRightPinwheelDelay = 50;
  // The tick starts again after a whole number of motion loops and counts, so it never grows
  // past what an int holds and nothing jumps when it wraps.
  static constexpr int32_t kTickPeriod = 300;
  // The message line, in the game's default face with an edge: a ruby over its first word and a
  // pause after the comma. It is typed out one character every kLineWait frames, held for
  // kLineHold frames once shown, and typed out again.
  static constexpr const char* kLineText =
      "<RUBY text=\"ひかり\">光</RUBY>の射す方へ、<WAIT time=20/>いま歩き出そう。";
  static constexpr int32_t kLineSize = 36;
  static constexpr int32_t kLineWait = 3;
  static constexpr int32_t kLineHold = 300;
  // The theme plays in a loop from the end of its one-bar introduction (a sample position at its
  // 44 100 Hz); each click plays the click sound.
  static constexpr const char* kThemeName = "title\\theme.ogg";
  static constexpr const char* kClickName = "title\\click.ogg";
  static constexpr int32_t kThemeLoopStart = 110250;
  // The controls: two plates with labels, and the slider's rail, lit rail, knob and note; the
  // set plays the over sound when a control is hovered and the click when one is decided.
  static constexpr const char* kButtonName = "title\\button.png";
  static constexpr const char* kRailName = "title\\rail.png";
  static constexpr const char* kLitRailName = "title\\rail_lit.png";
  static constexpr const char* kKnobName = "title\\knob.png";
  static constexpr const char* kNoteName = "title\\note.png";
  static constexpr const char* kOverName = "title\\over.ogg";
  static constexpr const char* kStartLabel = "Start";
  static constexpr const char* kQuitLabel = "Quit";
  static constexpr int32_t kLabelSize = 30;
  // Slots of the set, in the order the keyboard focus walks them.
  static constexpr int32_t kStartSlot = 0, kQuitSlot = 1, kVolumeSlot = 2;
  // After Quit the screen fades out over this many frames, as the set does; then the game ends.
  static constexpr int32_t kQuitFrames = 30;
  // The screen appears through the rule picture over kAppearFrames, with a soft edge as wide as
  // kRuleRange rule levels.
  static constexpr const char* kRuleName = "title\\rule.png";
  static constexpr int32_t kAppearFrames = 60;
  static constexpr int32_t kRuleRange = 64;
  // The rain: a first shower over the screen, then one drop an update from the side it falls
  // from, slanting a little, half bright, spread over every depth.
  static constexpr float kRainBurst = 150.0f;
  static constexpr float kRainRate = 100.0f;
  static constexpr float kRainSpeed = 22.0f;
  static constexpr float kRainDirection = 105.0f;
  static constexpr float kRainSpread = 3.0f;
  static constexpr float kRainAlpha = 0.45f;
  static constexpr float kRainDepth = 1.0f;

  // True when the data folder holds the screen's files and the pinwheel's source and motion.
  static bool HasFiles();

  // `holder` is the host's pointer to this screen; it is cleared when the screen goes, whoever
  // deletes it.
  // `quitRequested` (may be null) is the main object's flag that ends the game.
  CTitleStandIn(CTitleStandIn** holder, uint8_t* quitRequested);
  ~CTitleStandIn() override;
  CTitleStandIn(const CTitleStandIn&) = delete;
  CTitleStandIn& operator=(const CTitleStandIn&) = delete;

  void Update() override;
  void Draw() override;

  // The pinwheels' sprite tick: one per frame, from 0, wrapping at kTickPeriod.
  int32_t tick = 0;
  // The value the counter counts to next.
  int64_t counterTarget = 0;
  CSurface backdrop;
  CSurface logo;
  // Shared through the main object's sprite cache; given back when the screen goes.
  CSprite* pinwheel = nullptr;
  CSurfaceFigure counter;
  CText line;
  // The controls, a task of their own; null once Quit closed them or they were deleted.
  CSpriteButtonCtrl* buttons = nullptr;
  // Frames left until the game ends after Quit; 0 while Quit has not been chosen.
  int32_t quitCountdown = 0;
  // The rain's emitter; null once the screen is leaving or it was deleted.
  CAdvParticleFactory* rain = nullptr;
  // Set by Quit: the screen draws nothing more while its last picture fades out above it.
  bool leaving = false;
  // The line's reveal time, in frames since it began; and how long it has been shown whole.
  int32_t lineTime = 0;
  int32_t lineShownFor = 0;

 private:
  // Lays the line out for a design scale (the font follows the scale).
  void SetUpLine(float scale);

  // Builds the button set at the design places on a screen of the given size.
  void MakeButtons(int32_t screenWidth, int32_t screenHeight);
  // Follows the set: the slider sets the music volume option, Quit closes the set and ends the
  // game once it has faded.
  void UpdateButtons();
  // Quit: the set closes, the rain stops and the screen fades out.
  void Leave();

  CTitleStandIn** holder_;
  uint8_t* quitRequested_;
  // The slider's own value as last seen. The music volume follows the slider only when it moves,
  // so a volume the slider reads back snapped (1 as 0, 98 as 100) is not changed by showing it.
  float volumeSeen_ = 0.0f;
  float lineScale_ = 0.0f;
  int32_t lineWidth_ = 0;
};
