// One button of a button set: a task that animates itself (appear fade or slide, hover highlight
// and lift, bounce, toggle-pair flip, caption panel, typewriter text) and draws its images,
// texts and decorations relative to the set that owns it; and the three sliders built on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/float_to_int.h"
#include "base/task.h"
#include "display/text/text.h"
#include "io/button_owner.h"

class CSprite;
class CSurface;

class CButton : public Task {
 public:
  static constexpr float kPriority = 7000.0f;
  static constexpr int32_t kKind = 1;

  CButton(float x, float y, ButtonOwner* owner);
  ~CButton() override;
  CButton(const CButton&) = delete;
  CButton& operator=(const CButton&) = delete;

  int32_t GetSize() override { return 128; }
  void Update() override;
  void Draw() override;

  // Screen position of the drawn image's top-left, with lift and slide.
  virtual float GetX();
  virtual float GetY();
  // The normal image's size, 1 without one.
  virtual float GetWidth();
  virtual float GetHeight();
  virtual float GetValue() { return 0.0f; }
  virtual float GetMaxValue() { return 0.0f; }
  virtual void SetValue(float) {}
  virtual void SetMaxValue(float) {}
  virtual void StepValue(float) {}
  virtual float QueryAt(int32_t, int32_t) { return 0.0f; }
  virtual void Enable() { active = true; }
  virtual void Disable() { active = false; }
  virtual void SetKnobMargin(int32_t margin) { knobMargin = margin; }
  virtual void SetCentered(bool on) { centered = on; }
  // Each non-empty name replaces that image; an empty name keeps it.
  virtual void SetImages(const std::string& normal, const std::string& over,
                         const std::string& pressed, const std::string& disabled);
  // Replaces the normal image; an empty name leaves none.
  virtual void SetImage(const std::string& name);
  virtual void SetOverlayImage(const std::string& name, int32_t imageX, int32_t imageY);
  // Strictly inside the hit box; sets `hovered` and asks for the pointing hand on a hit.
  virtual bool HitTest(int32_t px, int32_t py);
  virtual void Drag(int32_t, int32_t) {}

  void Press();
  void SetLabel(int32_t labelXArg, int32_t labelYArg, int32_t size, uint32_t colour, bool edge,
                bool centred, const std::string& text);
  void SetTypingText(int32_t typingXArg, int32_t typingYArg, int32_t size, uint32_t colour,
                     bool edge, bool centred, const std::string& fontName, const std::string& text);
  void ReleasePanel();

  // Width and height of a sprite as every size sum counts it: 1 for a missing one.
  static int32_t ImageWidth(const CSprite* sprite);
  static int32_t ImageHeight(const CSprite* sprite);
  // The surface of a single-image sprite when it is loaded; null for anything else.
  static CSurface* LoadedSurface(const CSprite* sprite);

  struct ImageDecoration {
    int32_t x = 0, y = 0;
    CSprite* sprite = nullptr;
  };
  struct RectDecoration {
    int32_t x = 0, y = 0, width = 0, height = 0;
    CSprite* sprite = nullptr;
  };
  struct TextDecoration {
    int32_t x = 0, y = 0;
    std::unique_ptr<CText> text;
  };
  struct Caption {
    std::string text;
    int32_t x = 0, y = 0;
    CText object;
  };

  float x = 0.0f, y = 0.0f;
  int32_t offsetX = 0, offsetY = 0;
  float slideX = 0.0f;
  float liftX = 0.0f, liftY = 0.0f;
  int32_t cellCount = 0;
  bool centered = false;
  bool fixed = false;
  int32_t hitInset = 0;
  // The hit box when the normal image cannot serve as one (0: the image's size).
  int32_t hitWidth = 0, hitHeight = 0;
  int32_t knobMargin = 0;
  int32_t trackWidth = 0, trackHeight = 0;
  float alpha = 1.0f;
  float alphaScale = 1.0f;
  float highlight = 0.0f;
  bool dimWhenInactive = true;

  CSprite* normalImage = nullptr;
  CSprite* overImage = nullptr;
  CSprite* pressedImage = nullptr;
  CSprite* disabledImage = nullptr;
  CSprite* hoverImage = nullptr;
  float hoverImageX = 0.0f, hoverImageY = 0.0f;
  CSprite* overlayImage = nullptr;
  int32_t overlayX = 0, overlayY = 0;
  CSprite* fillImage = nullptr;
  CSprite* markSprite = nullptr;
  int32_t markX = 0, markY = 0;
  CSprite* panelSprite = nullptr;
  int32_t panelX = 0, panelY = 0;
  int32_t panelState = 0;  // 0 hidden, 2 sliding in, 1 shown, 3 sliding out
  int32_t panelTimer = 0;
  std::vector<ImageDecoration> imageDecorations;
  std::vector<RectDecoration> rectDecorations;
  std::vector<TextDecoration> textDecorations;
  std::vector<TextDecoration> textDecorations2;

  int32_t state = 0;  // 0 normal, 1 hover or focus, 2 pressed, 3 closing
  int32_t stateTime = 0;
  int32_t appearTime = 0;
  bool hovered = false;
  bool clickable = true;
  bool active = true;
  bool selected = false;
  bool deleteMe = false;
  bool appearing = true;
  int32_t appearKind = 1;  // 1 fade in over 15 frames, 2 slide in over 30
  int32_t hotkey = 0;
  bool isSlider = false;
  bool dragging = false;

  bool* boundFlag = nullptr;
  bool boundValue = false;
  bool toggles = false;
  bool pairMode = false;
  bool lastBound = false;
  int32_t wipeTimer = 0;
  int32_t wipeLength = 15;

  int32_t bounceRemaining = 0;
  int32_t bounceLength = 0;
  float bounceStartX = 0.0f, bounceStartY = 0.0f;
  float bounceX = 0.0f, bounceY = 0.0f;

  CText label;
  int32_t labelX = 0, labelY = 0;
  bool labelSet = false;
  Caption caption;
  Caption subCaption;
  CText typingText;
  int32_t typingX = 0, typingY = 0;
  bool typingActive = false;
  std::string typingSource;
  float typingChars = 0.0f;

  ButtonOwner* owner;

  // An image from the main object's sprite cache (null for an empty name or none), and its
  // release; the sets' decorations share them.
  static CSprite* AcquireImage(const std::string& name);
  static void ReleaseImage(CSprite*& sprite);

 protected:
  // The set's offset plus shift, less its scroll unless `ignoreScroll`.
  float OwnerX(bool ignoreScroll) const;
  float OwnerY(bool ignoreScroll) const;
  // Whether the button draws: not once it has left its set (it goes in its next update, and the
  // set may already be gone), nor while the set is suspended or the button inactive.
  bool Shown() const { return !deleteMe && !owner->suspended && active; }
  // The chosen side of a bound bool: it equals `boundValue`, or the button is selected.
  bool Chosen() const;
  // Clips to the set's clip rectangle while the set clips; ResetClip gives the whole screen back.
  void ClipToOwner() const;
  static void ResetClip();

 private:
  void UpdateTyping();
  void UpdateAppearance();
  void UpdateBounce();
  // Draws the toggle-pair flip; true when the draw ends there.
  bool DrawPairWipe(float screenX, float screenY, float a);
  void DrawPanel();
};

// Sum of length, length - 1, ... over `done` steps: the decelerating ease of the bounce, the
// toggle-pair flip and a set's scroll animation. In 64 bits, as screens may give any length.
inline int64_t EasedSteps(int64_t length, int64_t done) {
  return (2 * length - done + 1) * done / 2;
}
// The whole of that sum: length + (length - 1) + ... + 1.
inline int64_t EasedTotal(int64_t length) {
  return length * (length + 1) / 2;
}

// One more frame counted; a count that reached the int maximum stays there (a set may be left
// open for as long as the game runs).
inline void CountFrame(int32_t& frames) {
  if (frames < INT32_MAX) ++frames;
}

// A draw position from a sum that may leave the int range (screens and scripts place buttons
// anywhere): far off the screen is far enough, and the draw's own sums cannot overflow.
inline int32_t DrawPlace(double sum) {
  return TruncateToInt(sum, kDrawLimit);
}

// Shared value rules of the sliders: the value is snapped near its ends when read.
float SnappedSliderValue(float value, float maxValue);
// value / maxValue, 0 for a range of 0 or less.
float SliderFraction(float value, float maxValue);
// A maximum that is not a finite number gives the slider no range.
float SliderMaximum(float maxValue);

// A horizontal slider: the normal image is the track, the fill image fills it up to the value and
// the over image is the knob.
class CVolumeButton2 : public CButton {
 public:
  using CButton::CButton;
  void Draw() override;
  float GetValue() override { return SnappedSliderValue(value, maxValue); }
  float GetMaxValue() override { return maxValue; }
  void SetValue(float newValue) override;
  void SetMaxValue(float newMax) override { maxValue = SliderMaximum(newMax); }
  void StepValue(float step) override { SetValue(value + step); }
  void Drag(int32_t px, int32_t py) override;

  float value = 50.0f;
  float maxValue = 100.0f;
};

// A knob that moves along a track of `trackWidth` and can show its value.
class CVolumeButton3 : public CVolumeButton2 {
 public:
  using CVolumeButton2::CVolumeButton2;
  void Update() override;
  void Draw() override;
  void SetValue(float newValue) override;
  void Drag(int32_t px, int32_t py) override;

  CText valueText;
  bool showValue = false;
  int32_t valueX = 0, valueY = 0;
};

// A vertical slider whose top is the maximum: track, fill from the knob down, knob.
class CVVolumeButton : public CButton {
 public:
  using CButton::CButton;
  void Draw() override;
  float GetValue() override { return SnappedSliderValue(value, maxValue); }
  float GetMaxValue() override { return maxValue; }
  void SetValue(float newValue) override;
  void SetMaxValue(float newMax) override { maxValue = SliderMaximum(newMax); }
  void StepValue(float step) override { SetValue(value + step); }
  void Drag(int32_t px, int32_t py) override;

  float value = 50.0f;
  float maxValue = 100.0f;
};
