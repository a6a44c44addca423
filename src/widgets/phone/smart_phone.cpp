#include "widgets/phone/smart_phone.h"

#include "io/button.h"
#include "widgets/phone/smart_phone_chat_log.h"
#include "widgets/widget_host.h"

namespace {

SmartPhoneChatLog* ChatLog() {
  return g_widgetHost ? g_widgetHost->SmartPhoneChat() : nullptr;
}

// A post is a line of the chat: the speaker's name, the text (empty for a stamp) and where the
// content stood when it came.
SmartPhoneChatEntry* Post(const std::string& name, const std::string& text) {
  OpenSmartPhone();
  SmartPhoneChatLog* log = ChatLog();
  if (!log) return nullptr;
  SmartPhoneChatEntry& entry = log->entries.emplace_back();
  entry.name = name;
  entry.text = text;
  entry.y = log->y;
  return &entry;
}

}  // namespace

void CSmartPhone::Update() {
  if (closing) delete this;
}

void CSmartPhone::Close() {
  open = 0;
  closing = true;
}

bool CSmartPhone::Contains(int32_t px, int32_t py) const {
  const int64_t left = int64_t{x} + offsetX;
  const int64_t top = int64_t{y} + offsetY;
  return px > left && px < left + width && py > top && py < top + height;
}

CSmartPhone* OpenSmartPhone() {
  CSmartPhone** slot = g_widgetHost ? g_widgetHost->SmartPhoneSlot() : nullptr;
  if (!slot) return nullptr;
  CSmartPhone*& phone = *slot;
  if (!phone) phone = new CSmartPhone();
  return phone;
}

void SmartPhonePostMessage(const std::string& name, const std::string& text) {
  Post(name, text);
}

void SmartPhonePostStamp(const std::string& name, const std::string& image) {
  if (SmartPhoneChatEntry* entry = Post(name, "")) entry->stamp = CButton::AcquireImage(image);
}
