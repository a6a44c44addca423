/*
 * Posts messages and stamps into the shared history and draws the slice of it that the scroll
 * position exposes. AddMessage and AddStamp build an entry at the history's running y; Append then
 * raises that y, aims the scroll at the new bottom, stores the entry and trims old ones. Entries
 * hold content coordinates, and Draw subtracts the scroll position to get view coordinates. The
 * history belongs to the widget host and the button set is a task of its own, so either can be
 * absent: after construction they are reached through SmartPhoneHistory and Scroll, and the result
 * is checked.
 */
#include "widgets/phone/smart_phone_chat_view.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "base/task.h"
#include "display/sprite.h"
#include "io/button.h"
#include "io/button_set.h"
#include "settings/default_settings.h"
#include "widgets/phone/phone_media.h"
#include "widgets/phone/smart_phone_chat_log.h"
#include "widgets/widget_host.h"

namespace {

// Every segment of a chat line is due long before this: the whole text shows at once.
constexpr int32_t kWholeText = 1 << 30;

// The defaults are static so that the returned reference stays valid when no settings are loaded.
const ModuleDesignSettings& Design() {
  static const ModuleDesignSettings defaults;
  return g_defaultSettings ? g_defaultSettings->moduleDesign : defaults;
}

const ChatDesignSettings& Chat() {
  return Design().chat;
}

// A colour channel 0..1 of the settings as a byte; values outside (or not numbers) are held in.
uint32_t ColourByte(float channel) {
  // Written as a negated test so that NaN, which fails every comparison, also ends as 0 and never
  // reaches the cast.
  if (!(channel > 0.0f)) return 0;
  if (channel >= 1.0f) return 255;
  return static_cast<uint32_t>(channel * 255.0f);
}

// Packs red, green and blue from the high byte down: (1.0, 0.5, 0.0) gives 255, 127, 0, which is
// 0xFF7F00. The settings' w is not packed; NewEntry stores it as alpha.
int32_t EntryColour(const SettingsColor& colour) {
  return static_cast<int32_t>((ColourByte(colour.x) << 16) | (ColourByte(colour.y) << 8) |
                              ColourByte(colour.z));
}

// The chat face of the speaker: the first name entry of the message settings with that name.
std::string ChatFaceFile(const std::string& name) {
  if (!g_defaultSettings) return {};
  for (const NameSetting& entry : g_defaultSettings->messageDesign.nameData) {
    if (entry.name == name) return entry.chatFaceFile;
  }
  return {};
}

// The face decides the side: a speaker with no name entry, an empty file name or a face that came
// back null goes to the right. The caller owns the acquired face until the entry is in the
// history.
SmartPhoneChatEntry NewEntry(const std::string& name, const std::string& text, int32_t y) {
  SmartPhoneChatEntry entry;
  entry.name = name;
  entry.text = text;
  entry.alpha = Chat().fontColor.w;
  entry.colour = EntryColour(Chat().fontColor);
  entry.y = y;
  const std::string face = ChatFaceFile(name);
  entry.face = face.empty() ? nullptr : CButton::AcquireImage(face);
  entry.side = entry.face ? 0 : 1;
  return entry;
}

// Content heights grow by settings and pictures: the sum stays inside the int range.
int32_t GrownBy(int32_t y, int64_t step) {
  // Added in 64 bits and then clamped, because the same sum in int32_t could overflow.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{y} + step, INT32_MIN, INT32_MAX));
}

void DrawSprite(CSprite* sprite, int32_t x, int32_t y) {
  if (sprite) sprite->Draw(0, x, y, 1.0f, 1.0f, 1.0f, 0.0f, 0);
}

}  // namespace

SmartPhoneChatLog* SmartPhoneHistory() {
  return g_widgetHost ? g_widgetHost->SmartPhoneChat() : nullptr;
}

SmartPhoneChatView::SmartPhoneChatView(int32_t areaWidth, int32_t areaHeight, float priority)
    : areaWidth(areaWidth), areaHeight(areaHeight) {
  const ChatDesignSettings& chat = Chat();
  leftBalloon = CButton::AcquireImage(chat.leftFukidasi.file);
  rightBalloon = CButton::AcquireImage(chat.rightFukidasi.file);
  LoadPhoneSound(receiveSound, chat.seReceive);
  scroll = new CSpriteButtonCtrl();
  if (scroll) {
    scroll->SetPriority(priority);
    scroll->keyboardEnabled = false;
    scroll->scrollable = true;
    scroll->contentExtra = 0;
    scroll->screenHeight = areaHeight;
  }
  const SmartPhoneChatLog* log = SmartPhoneHistory();
  // The content height has to be set before ScrollRange is read, since the view opens at the
  // bottom of what is already there, without an animation.
  FitContent(log ? log->y : SmartPhoneChatLog::kTop);
  if (scroll) scroll->scrollY = std::max(0.0f, scroll->ScrollRange());
}

SmartPhoneChatView::~SmartPhoneChatView() {
  // Goes through Scroll() so that a set already deleted as a task yields null, and deleting null
  // does nothing; deleting the raw pointer would free it twice.
  delete Scroll();
  CButton::ReleaseImage(leftBalloon);
  CButton::ReleaseImage(rightBalloon);
}

CSpriteButtonCtrl* SmartPhoneChatView::Scroll() const {
  if (scroll && !IsLiveTask(scroll)) scroll = nullptr;
  return scroll;
}

float SmartPhoneChatView::ScrollPosition() const {
  const CSpriteButtonCtrl* live = Scroll();
  return live ? live->scrollY : 0.0f;
}

void SmartPhoneChatView::FitContent(int32_t contentHeight) {
  if (CSpriteButtonCtrl* live = Scroll()) live->contentHeight = contentHeight;
}

// Takes over the entry's sprite references. The entry has no destructor that releases them, so
// without a history to store it they are given back here.
void SmartPhoneChatView::Append(SmartPhoneChatEntry&& entry, int32_t height) {
  SmartPhoneChatLog* log = SmartPhoneHistory();
  if (!log) {
    CButton::ReleaseImage(entry.stamp);
    CButton::ReleaseImage(entry.face);
    return;
  }
  // entry.y was read before this growth, so the entry starts at the old bottom. With y 16, a
  // margin of 10 and a height of 80, the entry stands at 16 and the next one at 106.
  log->y = GrownBy(log->y, int64_t{Chat().verticalMargin} + height);
  FitContent(log->y);
  if (CSpriteButtonCtrl* live = Scroll()) {
    // Starts from the current position, so a post that arrives during an earlier scroll continues
    // from there with a full 60 frames. The target relies on FitContent having stored the new
    // height.
    live->scrollAnimStart = live->scrollY;
    live->scrollAnimTarget = std::max(0.0f, live->ScrollRange());
    live->scrollAnimLength = kScrollFrames;
    live->scrollAnimRemaining = kScrollFrames;
  }
  log->entries.push_back(std::move(entry));
  // A negative setting counts as 0, which drops even the entry just added. Trimming leaves log->y
  // alone, so the remaining entries still match the content height.
  const size_t kept = static_cast<size_t>(std::max(0, Chat().maxLogSize));
  while (log->entries.size() > kept) log->RemoveOldest();
  receiveSound.Play(false, 0, 0, 1);
}

void SmartPhoneChatView::AddMessage(const std::string& name, const std::string& text) {
  const SmartPhoneChatLog* log = SmartPhoneHistory();
  SmartPhoneChatEntry entry = NewEntry(name, text, log ? log->y : SmartPhoneChatLog::kTop);
  // The balloon keeps its size whatever the text.
  const int32_t height = CButton::ImageHeight(entry.side == 0 ? leftBalloon : rightBalloon);
  Append(std::move(entry), height);
}

void SmartPhoneChatView::AddStamp(const std::string& name, const std::string& image) {
  const SmartPhoneChatLog* log = SmartPhoneHistory();
  SmartPhoneChatEntry entry = NewEntry(name, "", log ? log->y : SmartPhoneChatLog::kTop);
  entry.stamp = CButton::AcquireImage(image);
  // Puts the stamp's right edge on the area's: an area 400 wide and a stamp 120 wide give x 280. A
  // left stamp keeps x 0.
  if (entry.side == 1) entry.x = areaWidth - CButton::ImageWidth(entry.stamp);
  const int32_t height = CButton::ImageHeight(entry.stamp);
  Append(std::move(entry), height);
}

// Resets only the view; the history is emptied separately. The speed and the remaining animation
// frames are cleared too, so that no earlier scroll moves the view off the top.
void SmartPhoneChatView::Restart() {
  FitContent(SmartPhoneChatLog::kTop);
  CSpriteButtonCtrl* live = Scroll();
  if (!live) return;
  live->scrollY = 0.0f;
  live->scrollSpeedY = 0.0f;
  live->scrollAnimRemaining = 0;
}

void SmartPhoneChatView::Draw() {
  SmartPhoneChatLog* log = SmartPhoneHistory();
  if (!log) return;
  // floor rounds the same way on both sides of zero: 10.5 becomes 10 and -0.5 becomes -1.
  const int64_t scrolled = static_cast<int64_t>(std::floor(ScrollPosition()));
  for (SmartPhoneChatEntry& entry : log->entries) {
    const int64_t d = int64_t{entry.y} - scrolled;
    // Only the entry's top is known here, so one starting less than a view height above is still
    // drawn, as its lower part may reach in. With a height of 500, d from -499 to 499 passes,
    // which also makes the later cast to int32_t lossless.
    if (d <= -int64_t{areaHeight} || d >= areaHeight) continue;
    DrawEntry(entry, static_cast<int32_t>(d));
  }
}

// d is the entry's top in the view. Balloon and face take their offsets from the settings at each
// draw, so a settings change also moves old entries.
void SmartPhoneChatView::DrawEntry(SmartPhoneChatEntry& entry, int32_t d) {
  const ChatDesignSettings& chat = Chat();
  const bool left = entry.side == 0;
  const ElementSettings& balloon = left ? chat.leftFukidasi : chat.rightFukidasi;
  const SettingsPair& face = left ? chat.leftFacePosition : chat.rightFacePosition;
  const int32_t top = GrownBy(d, balloon.position[1]);
  if (entry.stamp) {
    // A right stamp stands at the area's right edge, moved in by the balloon's offset.
    const int64_t stampX =
        left ? int64_t{entry.x} + balloon.position[0] : int64_t{entry.x} - balloon.position[0];
    DrawSprite(entry.stamp, GrownBy(0, stampX), top);
  } else {
    const int32_t cornerX = GrownBy(entry.x, balloon.position[0]);
    DrawSprite(left ? leftBalloon : rightBalloon, cornerX, top);
    DrawText(entry, GrownBy(cornerX, balloon.area[0]), GrownBy(top, balloon.area[1]),
             balloon.area.data());
  }
  // Entries made by NewEntry have a face only on the left; for the others DrawSprite skips the
  // null.
  DrawSprite(entry.face, GrownBy(entry.x, face[0]), GrownBy(d, face[1]));
}

// area is the balloon's text box as x, y, width, height; the caller has already added x and y into
// boxX and boxY.
void SmartPhoneChatView::DrawText(SmartPhoneChatEntry& entry, int32_t boxX, int32_t boxY,
                                  const int32_t* area) {
  if (entry.text.empty()) return;
  // Laid out once and kept with the entry, so later frames only draw it. Font, size and box are
  // fixed from then on, while position and alpha are passed anew with each draw.
  if (!entry.layout) {
    const ChatDesignSettings& chat = Chat();
    entry.layout = std::make_unique<CText>();
    CText& text = *entry.layout;
    if (!chat.fontName.empty()) text.fontName = chat.fontName;
    text.SetFontSize(chat.fontSize);
    text.SetColor(static_cast<uint32_t>(entry.colour));
    // A box of zero or negative size in the settings is raised to one pixel.
    text.areaWidth = std::max(1, area[2]);
    text.areaHeight = std::max(1, area[3]);
    text.SetupFont();
    text.SetText(entry.text);
  }
  entry.layout->Draw(static_cast<float>(boxX), static_cast<float>(boxY), kWholeText, entry.alpha);
}
