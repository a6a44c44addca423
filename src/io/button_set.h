// A button set: a task owning up to 500 buttons in numbered slots that turns each frame's input
// into hover, keyboard focus, presses, slider drags and one decided index that screens poll
// through `result` and `decided`; it fades, sounds and scrolls itself.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/task.h"
#include "display/surface.h"
#include "io/button.h"
#include "io/button_owner.h"
#include "io/sound.h"

class CInput;

class CSpriteButtonCtrl : public Task, public ButtonOwner {
 public:
  static constexpr int32_t kSlotCount = 500;
  static constexpr float kPriority = 7000.0f;
  static constexpr int32_t kKind = 1;
  // Decisions are ignored until the set has run this many frames.
  static constexpr int32_t kInputIgnoreFrames = 15;
  static constexpr int32_t kFadeFrames = 30;

  CSpriteButtonCtrl();
  ~CSpriteButtonCtrl() override;
  CSpriteButtonCtrl(const CSpriteButtonCtrl&) = delete;
  CSpriteButtonCtrl& operator=(const CSpriteButtonCtrl&) = delete;

  int32_t GetSize() override { return 4096; }
  void Update() override;
  void Draw() override;

  // Buttons leave at once and delete themselves; the set fades out and deletes itself.
  void Close();
  // Every button and the set are deleted at once.
  void Destroy();
  int32_t GetResult() const { return result; }
  // The set takes a decision as it would take a click: it has run long enough, and is not
  // closing, suspended or locked.
  bool TakesDecisions() const {
    return frameCounter > kInputIgnoreFrames && closeState == 0 && !suspended && !locked;
  }
  // The slot's button is decided as a click on it decides it; false (and nothing done) for an
  // empty slot, a button that cannot be clicked and a slider.
  bool Decide(int32_t index);

  // Each takes a slot 0-499 (another index is logged and ignored) and replaces what is there.
  CButton* AddSimpleButton(int32_t index, const std::string& image, float x, float y,
                           bool clickable);
  CButton* AddButton(int32_t index, const std::string& normal, const std::string& over, float x,
                     float y, bool clickable);
  CButton* AddButtonVariant(int32_t index, const std::string& normal, const std::string& over,
                            const std::string& pressed, float x, float y, bool clickable);
  // Sliders at 50 of 100: horizontal (track, knob), vertical (track, knob, fill).
  CButton* AddVolumeButton2(int32_t index, float x, float y, bool clickable,
                            const std::string& track, const std::string& knob);
  CButton* AddVVolumeButton(int32_t index, const std::string& track, const std::string& knob,
                            const std::string& fill, float x, float y, bool clickable);
  // Both make a centred knob slider at (0, 0) when the slot is empty.
  void SetSliderImages(int32_t index, bool clickable, const std::string& knob,
                       const std::string& over);
  void SetSliderTrack(int32_t index, int32_t trackOffsetX, int32_t trackOffsetY, int32_t trackWidth,
                      int32_t trackHeight);

  // Each does nothing for an empty slot.
  void AddButtonImage(int32_t index, int32_t x, int32_t y, const std::string& name);
  void SetButtonMark(int32_t index, int32_t x, int32_t y, const std::string& name);
  void SetButtonFill(int32_t index, const std::string& name);
  void SetButtonOverlay(int32_t index, const std::string& name, int32_t x, int32_t y);
  void SetButtonValue(int32_t index, float value);
  void DisableButton(int32_t index);
  void SetButtonKnobMargin(int32_t index, int32_t margin);

  // A text of the set's font settings appended to the button's first text list.
  void AddButtonText(int32_t index, int32_t x, int32_t y, const FontSettings& settings,
                     const std::string& text);
  void SetButtonCaption(int32_t index, int32_t x, int32_t y, int32_t size, uint32_t colour,
                        bool edge, const std::string& text);
  void SetButtonSubCaption(int32_t index, int32_t x, int32_t y, int32_t size, uint32_t colour,
                           bool edge, const std::string& text);
  void SetButtonTypingText(int32_t index, int32_t x, int32_t y, int32_t size, uint32_t colour,
                           bool edge, bool centred, const std::string& fontName,
                           const std::string& text);

  // The button in the slot; null for an empty slot or an index outside 0-499.
  CButton* GetButton(int32_t index) const;

  void SetOffset(float x, float y) {
    offsetX = x;
    offsetY = y;
  }
  void SetTitle(int32_t x, int32_t y, const std::string& text);
  // An image drawn with the set; the content grows to its bottom plus 16.
  void AddImage(int32_t x, int32_t y, const std::string& name);
  void DrawDecorations(int32_t x, int32_t y, float a);
  void ReleaseImages();
  void ReleaseRectImages();
  void DeleteTexts();
  void InsetHitAreas();
  void SetButtonsAlpha(float a);
  // Loads the track, knob and hovered-knob images and shows the bar; a missing image is not drawn.
  void SetScrollBar(int32_t x, int32_t y, int32_t knobOffsetX, int32_t margin,
                    const std::string& track, const std::string& bar, const std::string& hover);
  // Where the pointer puts the content on the scroll bar: a scroll position, or -1 away from the
  // track while the knob is not held.
  int32_t ScrollBarValue(int32_t mx, int32_t my) const;
  // How far the content reaches past the view; 0 or less means it cannot scroll.
  float ScrollRange() const {
    return static_cast<float>(int64_t{contentExtra} + contentHeight - screenHeight);
  }
  bool LoadOverSound(const std::string& name) { return overSound.Load(name); }
  bool LoadClickSound(const std::string& name) { return clickSound.Load(name); }
  bool LoadCancelSound(const std::string& name) { return cancelSound.Load(name); }

  std::array<CButton*, kSlotCount> buttons{};
  int32_t frameCounter = 0;
  int32_t focus = 0;
  int32_t prevFocus = -1;
  int32_t current = -1;
  int32_t prevCurrent = -1;
  int32_t result = -1;
  int32_t lastMouseX = 0, lastMouseY = 0;
  int32_t inputMode = 0;  // 0 mouse, 1 keyboard
  int32_t closeState = 0;
  int32_t closeCountdown = 0;
  bool decided = false;

  bool keyboardEnabled = true;
  bool closeOnSelect = true;
  bool resetResultEachFrame = false;  // result lasts one frame and decisions never close
  bool scrollable = false;
  bool backgroundDrag = false;
  bool scrollKnobDrag = false;

  float alpha = 1.0f;
  bool fadingIn = true;
  bool fadingOut = false;
  float scrollSpeedX = 0.0f, scrollSpeedY = 0.0f;
  int32_t contentHeight = 0;
  int32_t contentExtra = 120;
  // The main object's screen height when the set was made (720 without one).
  int32_t screenHeight = 720;

  CSurface background;
  std::string titleText;
  int32_t titleX = 0, titleY = 0;
  CText title;
  std::vector<CButton::ImageDecoration> images;
  std::vector<CButton::RectDecoration> rectImages;
  std::vector<CButton::TextDecoration> texts;
  std::vector<CButton::TextDecoration> texts2;

  bool scrollBarEnabled = false;
  int32_t scrollBarX = 0, scrollBarY = 0, scrollBarOffsetX = 0, scrollBarMargin = 0;
  CSurface scrollTrack;
  CSurface scrollBar;
  CSurface scrollBarHover;

  float decidedX = 0.0f, decidedY = 0.0f, decidedWidth = 0.0f, decidedHeight = 0.0f;

  int32_t scrollAnimRemaining = 0;
  int32_t scrollAnimLength = 60;
  float scrollAnimTarget = 0.0f, scrollAnimStart = 0.0f;

  CSystemSound overSound;
  CSystemSound clickSound;
  CSystemSound cancelSound;  // played by screens on cancel, never by the set
  CSound* externalOverSound = nullptr;
  CSound* externalClickSound = nullptr;

 private:
  // False (and logged) for an index outside the slot table.
  static bool ValidIndex(int32_t index, const char* operation);
  // The button of an operation on one slot; null (logged when out of range) otherwise.
  CButton* SlotButton(int32_t index, const char* operation) const;
  // The knob slider of the slot, made when the slot is empty.
  CButton* SliderInSlot(int32_t index, const char* operation);
  // Puts a new button into the slot, deleting the one there; null when the heap is full.
  CButton* PlaceButton(int32_t index, CButton* button);
  // The content reaches down to `bottom` at least; a bottom past the int range counts as its end,
  // one that is not a number is ignored.
  void GrowContent(double bottom);
  // Every button leaves its slot in state 3 and deletes itself in its next update.
  void DetachButtons();
  void StartClosing();
  // False when the fade-out ended and the set deleted itself.
  bool StepFade();
  // Decide is held: the decide bit, or the left mouse button held down (a mouse press only turns
  // into the decide bit when it is let go, so a slider could not be dragged by the mouse).
  static bool DecideHeld(const CInput& input);
  void MoveFocus(const CInput& input);
  void ScanHits(const CInput& input, int32_t mx, int32_t my);
  void FocusButtons();
  void HandleDecision(CInput& input, int32_t mx, int32_t my);
  void HandleBackgroundDrag(const CInput& input);
  void Scroll(const CInput& input, int32_t mx, int32_t my);
  void DragScrollBar(const CInput& input, int32_t mx, int32_t my);
  void DrawScrollBar();
  void SetCaptionOf(CButton::Caption& caption, int32_t x, int32_t y, int32_t size, uint32_t colour,
                    bool edge, const std::string& text);
  static void PlayInline(CSound& sound);
  void PlayOverSounds();
  void PlayClickSounds();
};
