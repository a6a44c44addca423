/*
 * Runs the phone through opening, open and closing, and draws the chat through a screen of its own
 * so that it slides and fades with the picture. OpenSmartPhone fills the main object's slot and
 * the destructor empties it, so the posting functions reach the same phone while it lives. Update
 * counts the slides; Close only starts the way out, and the phone deletes itself 30 updates later.
 */
#include "widgets/phone/smart_phone.h"

#include <algorithm>

#include "base/float_to_int.h"
#include "base/log.h"
#include "io/button_host.h"
#include "io/button_set.h"
#include "io/input.h"
#include "kit/graph.h"
#include "settings/default_settings.h"
#include "widgets/phone/phone_media.h"
#include "widgets/phone/smart_phone_chat_log.h"
#include "widgets/phone/smart_phone_chat_view.h"
#include "widgets/widget_host.h"

namespace {

// The sum 1 + 2 + ... + 30 of the slide's triangular easing.
constexpr int32_t kEaseTotal = 465;
// A chat area larger than this (a damaged settings file) is not made.
constexpr int32_t kMaxAreaSide = 8192;

// Returns the slot's address, so that callers can fill or empty it as well as read it.
CSmartPhone** Slot() {
  return g_widgetHost ? g_widgetHost->SmartPhoneSlot() : nullptr;
}

const ModuleDesignSettings& Design() {
  static const ModuleDesignSettings defaults;
  return g_defaultSettings ? g_defaultSettings->moduleDesign : defaults;
}

}  // namespace

CSmartPhone::CSmartPhone() : Task(kPriority) {
  kind = kKind;
  const ModuleDesignSettings& design = Design();
  LoadPhonePicture(image, design.base.file);
  x = design.base.position[0];
  y = design.base.position[1];
  areaX = design.base.area[0];
  areaY = design.base.area[1];
  areaWidth = design.base.area[2];
  areaHeight = design.base.area[3];
  // A refused area becomes 0 x 0: the phone still opens, but without a chat screen.
  if (areaWidth < 0 || areaHeight < 0 || areaWidth > kMaxAreaSide || areaHeight > kMaxAreaSide) {
    LogError("smartphone: chat area %d x %d cannot be made", areaWidth, areaHeight);
    areaWidth = areaHeight = 0;
  }
  // Without an area (no design settings) the phone shows no chat.
  if (areaWidth > 0 && areaHeight > 0) chatArea.CreateScreen(areaWidth, areaHeight);
  LoadPhoneSound(openSound, design.seOpen);
  LoadPhoneSound(closeSound, design.seClose);
  // Made even without a chat area, because the posting functions use the view unchecked.
  view = std::make_unique<SmartPhoneChatView>(areaWidth, areaHeight, kPriority + 1.0f);
  openSound.Play(false, 0, 0, 1);
}

CSmartPhone::~CSmartPhone() {
  // Another phone may be kept there by now, and its entry must stay.
  if (CSmartPhone** slot = Slot(); slot && *slot == this) *slot = nullptr;
}

void CSmartPhone::FollowPointer() {
  CSpriteButtonCtrl* scroll = view ? view->Scroll() : nullptr;
  if (!scroll) return;
  const CInput* input = g_buttonHost.input;
  // Summed in 64 bits, so extreme positions from the settings can't overflow.
  const int64_t left = int64_t{x} + areaX + slideX;
  const int64_t top = int64_t{y} + areaY + slideY;
  const bool over = input && input->mouseX >= left && input->mouseX < left + areaWidth &&
                    input->mouseY >= top && input->mouseY < top + areaHeight;
  // A scroll still running or a drag begun inside goes on when the pointer leaves the area;
  // closing stops both.
  scroll->scrollable =
      state != kClosing && (over || scroll->scrollAnimRemaining > 0 || scroll->backgroundDrag);
}

void CSmartPhone::Update() {
  if (SystemScreenHoldsWidgets()) return;
  FollowPointer();
  if (state == kOpen) return;
  const int32_t c = ++counter;
  if (state == kOpening) {
    // Fast first, then settling: c = 1 gives 30 and slideX 239, c = 30 gives 465 and slideX 0.
    const int32_t eased = (61 - c) * c / 2;
    slideX =
        TruncateToInt(kSlideDistance - eased * static_cast<float>(kSlideDistance) / kEaseTotal);
    alpha = static_cast<float>(c) / kSlideFrames;
    if (c >= kSlideFrames) {
      state = kOpen;
      counter = 0;
    }
    return;
  }
  // The same sum the other way round, slow first: c = 1 gives 1 and slideX 0, c = 30 gives 465 and
  // slideX 256.
  const int32_t eased = (c + 1) * c / 2;
  slideX = TruncateToInt(eased * static_cast<float>(kSlideDistance) / kEaseTotal);
  alpha = 1.0f - static_cast<float>(c) / kSlideFrames;
  if (c >= kSlideFrames) delete this;
}

void CSmartPhone::Draw() {
  const int32_t a = TruncateToInt(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
  image.Draw(x + slideX, y + slideY, 0, a);
  // A graph of -1 means no chat screen was made.
  if (chatArea.graph == -1 || !view) return;
  // The view draws into the chat screen, so the former target must be set again before that screen
  // is itself drawn with the phone's offset and alpha.
  const int previous = GetDrawScreen();
  SetDrawScreen(chatArea.graph);
  ClearDrawScreen();
  view->Draw();
  SetDrawScreen(previous);
  chatArea.Draw(x + areaX + slideX, y + areaY + slideY, 0, a);
}

void CSmartPhone::Close() {
  // A second call would restart the slide and repeat the sound.
  if (state == kClosing) return;
  state = kClosing;
  counter = 0;
  closeSound.Play(false, 0, 0, 1);
}

bool CSmartPhone::Contains(int32_t px, int32_t py) const {
  const int64_t left = int64_t{x} + slideX;
  const int64_t top = int64_t{y} + slideY;
  // A picture that isn't loaded counts as 0 x 0, and no point lies strictly inside that.
  const int32_t width = image.loaded ? image.width : 0;
  const int32_t height = image.loaded ? image.height : 0;
  return px > left && px < left + width && py > top && py < top + height;
}

CSmartPhone* OpenSmartPhone() {
  CSmartPhone** slot = Slot();
  if (!slot) return nullptr;
  if (!*slot) *slot = new CSmartPhone();
  return *slot;
}

void SmartPhonePostMessage(const std::string& name, const std::string& text) {
  if (CSmartPhone* phone = OpenSmartPhone()) phone->view->AddMessage(name, text);
}

void SmartPhonePostStamp(const std::string& name, const std::string& image) {
  if (CSmartPhone* phone = OpenSmartPhone()) phone->view->AddStamp(name, image);
}

void SmartPhoneOpenCleared() {
  CSmartPhone* phone = OpenSmartPhone();
  // Emptied before Restart, so the view starts over on an empty history; this happens even when no
  // phone could be made.
  if (SmartPhoneChatLog* log = SmartPhoneHistory()) log->Clear();
  if (phone) phone->view->Restart();
}
