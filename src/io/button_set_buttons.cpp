// The operations of a button set on one slot: sliders, and the images and values of a button.
#include <memory>
#include <utility>

#include "display/sprite.h"
#include "display/text/text.h"
#include "io/button_set.h"
#include "settings/design_records.h"

namespace {

// Releases the old sprite before acquiring the new one. The pointer is taken by reference, so the
// button's own field ends up holding the new sprite.
void ReplaceSprite(CSprite*& sprite, const std::string& name) {
  CButton::ReleaseImage(sprite);
  sprite = CButton::AcquireImage(name);
}

}  // namespace

// Gives null both for an index that ValidIndex refuses and for an empty slot, so callers need just
// one check. Unlike SliderInSlot, it doesn't create a button to fill the slot.
CButton* CSpriteButtonCtrl::SlotButton(int32_t index, const char* operation) const {
  if (!ValidIndex(index, operation)) return nullptr;
  return buttons[index];
}

// The index is checked before the content grows or a button is allocated, so a refused index
// changes nothing. Setup goes on through the pointer that PlaceButton returns, and a null from it
// ends the call.
CButton* CSpriteButtonCtrl::AddVolumeButton2(int32_t index, float x, float y, bool clickable,
                                             const std::string& track, const std::string& knob) {
  if (!ValidIndex(index, "AddVolumeButton2")) return nullptr;
  GrowContent(y);
  CButton* button = PlaceButton(index, new CVolumeButton2(x, y, this));
  if (button == nullptr) return nullptr;
  // This flag decides how input treats the button: HandleDecision drags it instead of deciding it,
  // Decide refuses it, and MoveFocus turns left and right into value steps.
  button->isSlider = true;
  // The track is the first image here and the knob the second, whereas SetSliderImages passes the
  // knob first. Keep each call's order with the slider class it serves.
  button->SetImages(track, knob, "", "");
  button->clickable = clickable;
  return button;
}

// Built like AddVolumeButton2, but with a third image, the fill, which SetButtonFill can later
// swap.
CButton* CSpriteButtonCtrl::AddVVolumeButton(int32_t index, const std::string& track,
                                             const std::string& knob, const std::string& fill,
                                             float x, float y, bool clickable) {
  if (!ValidIndex(index, "AddVVolumeButton")) return nullptr;
  GrowContent(y);
  CButton* button = PlaceButton(index, new CVVolumeButton(x, y, this));
  if (button == nullptr) return nullptr;
  button->isSlider = true;
  button->SetImages(track, knob, fill, "");
  button->clickable = clickable;
  return button;
}

// Creates the slider on first use, so SetSliderImages and SetSliderTrack may come in either order
// and the second finds the slider made by the first. A slot that is already occupied is returned
// as it is, whatever kind of button it holds.
CButton* CSpriteButtonCtrl::SliderInSlot(int32_t index, const char* operation) {
  if (!ValidIndex(index, operation)) return nullptr;
  if (buttons[index] == nullptr) {
    CButton* button = new CVolumeButton3(0.0f, 0.0f, this);
    if (button == nullptr) return nullptr;
    button->isSlider = true;
    button->centered = true;
    // The slot was just found empty, so storing the pointer directly displaces no button.
    buttons[index] = button;
  }
  return buttons[index];
}

void CSpriteButtonCtrl::SetSliderImages(int32_t index, bool clickable, const std::string& knob,
                                        const std::string& over) {
  CButton* button = SliderInSlot(index, "SetSliderImages");
  if (button == nullptr) return;
  button->SetImages(knob, over, "", "");
  button->clickable = clickable;
}

// Sets geometry alone. On a slot that was empty, the new slider has no images until
// SetSliderImages is called.
void CSpriteButtonCtrl::SetSliderTrack(int32_t index, int32_t trackOffsetX, int32_t trackOffsetY,
                                       int32_t trackWidth, int32_t trackHeight) {
  CButton* button = SliderInSlot(index, "SetSliderTrack");
  if (button == nullptr) return;
  button->offsetX = trackOffsetX;
  button->offsetY = trackOffsetY;
  button->trackWidth = trackWidth;
  button->trackHeight = trackHeight;
}

void CSpriteButtonCtrl::AddButtonImage(int32_t index, int32_t x, int32_t y,
                                       const std::string& name) {
  CButton* button = SlotButton(index, "AddButtonImage");
  if (button == nullptr) return;
  // Each call appends, so repeating it adds a second image instead of replacing the first, as
  // SetButtonMark would. The entry keeps the acquired sprite, which has to be given back through
  // ReleaseImage.
  button->imageDecorations.push_back({x, y, CButton::AcquireImage(name)});
}

void CSpriteButtonCtrl::SetButtonMark(int32_t index, int32_t x, int32_t y,
                                      const std::string& name) {
  CButton* button = SlotButton(index, "SetButtonMark");
  if (button == nullptr) return;
  // The mark is a single sprite, so the previous one is released here. The position is overwritten
  // with it, and no offset carries over from the old mark.
  ReplaceSprite(button->markSprite, name);
  button->markX = x;
  button->markY = y;
}

void CSpriteButtonCtrl::SetButtonFill(int32_t index, const std::string& name) {
  CButton* button = SlotButton(index, "SetButtonFill");
  if (button != nullptr) ReplaceSprite(button->fillImage, name);
}

void CSpriteButtonCtrl::SetButtonOverlay(int32_t index, const std::string& name, int32_t x,
                                         int32_t y) {
  CButton* button = SlotButton(index, "SetButtonOverlay");
  if (button != nullptr) button->SetOverlayImage(name, x, y);
}

// A refused index or an empty slot makes this a silent no-op for the caller, as with the other
// setters that go through SlotButton.
void CSpriteButtonCtrl::SetButtonValue(int32_t index, float value) {
  CButton* button = SlotButton(index, "SetButtonValue");
  if (button != nullptr) button->SetValue(value);
}

void CSpriteButtonCtrl::DisableButton(int32_t index) {
  CButton* button = SlotButton(index, "DisableButton");
  if (button != nullptr) button->Disable();
}

void CSpriteButtonCtrl::SetButtonKnobMargin(int32_t index, int32_t margin) {
  CButton* button = SlotButton(index, "SetButtonKnobMargin");
  if (button != nullptr) button->SetKnobMargin(margin);
}

// Adds one more text to the button on each call. The text object is fully set up while still held
// locally, then moved into the list. It must not be touched through the local pointer after that,
// because the move leaves it null.
void CSpriteButtonCtrl::AddButtonText(int32_t index, int32_t x, int32_t y,
                                      const FontSettings& settings, const std::string& text) {
  CButton* button = SlotButton(index, "AddButtonText");
  if (button == nullptr) return;
  auto object = std::make_unique<CText>();
  object->ApplyFontSettings(settings, 1.0f);
  object->areaWidth = 1024;
  object->areaHeight = 576;
  object->SetupFont();
  // The text goes in after SetupFont for the same reason as in SetCaptionOf: its layout depends on
  // the face.
  object->SetText(text);
  button->textDecorations.push_back({x, y, std::move(object)});
}

// Shared by the main and the sub caption. It rewrites the caption's existing text object in place,
// so a second call replaces the first text and needs no cleanup.
void CSpriteButtonCtrl::SetCaptionOf(CButton::Caption& caption, int32_t x, int32_t y, int32_t size,
                                     uint32_t colour, bool edge, const std::string& text) {
  caption.text = text;
  caption.x = x;
  caption.y = y;
  CText& object = caption.object;
  object.SetColor(colour);
  object.edgeColor = 0x000000;
  object.edge = edge;
  // A size outside 1 to 255 is ignored, not clamped: 24 is applied, while 0 or 300 leaves the
  // object's present size, such as the one from an earlier call.
  if (size >= 1 && size <= 255) object.SetFontSize(size);
  object.fontName = "源暎ラテミン";
  object.areaWidth = 1024;
  object.areaHeight = 576;
  object.SetupFont();
  // The text is laid out with the face it is drawn in: set after the font.
  object.SetText(text);
}

// Hands over the button's own caption by reference, so the changes land in the button.
// SetButtonSubCaption does the same with the second caption, and neither affects the other.
void CSpriteButtonCtrl::SetButtonCaption(int32_t index, int32_t x, int32_t y, int32_t size,
                                         uint32_t colour, bool edge, const std::string& text) {
  CButton* button = SlotButton(index, "SetButtonCaption");
  if (button != nullptr) SetCaptionOf(button->caption, x, y, size, colour, edge, text);
}

void CSpriteButtonCtrl::SetButtonSubCaption(int32_t index, int32_t x, int32_t y, int32_t size,
                                            uint32_t colour, bool edge, const std::string& text) {
  CButton* button = SlotButton(index, "SetButtonSubCaption");
  if (button != nullptr) SetCaptionOf(button->subCaption, x, y, size, colour, edge, text);
}

// Unlike the captions, which use one fixed face, the caller picks the font here, and the button
// does the whole setup itself.
void CSpriteButtonCtrl::SetButtonTypingText(int32_t index, int32_t x, int32_t y, int32_t size,
                                            uint32_t colour, bool edge, bool centred,
                                            const std::string& fontName, const std::string& text) {
  CButton* button = SlotButton(index, "SetButtonTypingText");
  if (button != nullptr) button->SetTypingText(x, y, size, colour, edge, centred, fontName, text);
}
