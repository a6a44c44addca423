/*
 * Adds messages and stamps to the chat log kept by the backlog window, creating the phone widget
 * on the first post. Closing the phone only sets a flag, and its next Update deletes it.
 */
#include "widgets/smart_phone.h"

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "adv/backlog/backlog_window.h"
#include "adv/backlog/smartphone_chat_log.h"
#include "io/button.h"

namespace {

SmartPhoneChatLog* ChatLog() {
  CAdvScript* script = g_advMain.script ? *g_advMain.script : nullptr;
  return script && script->backlogWindow ? &script->backlogWindow->chatLog : nullptr;
}

// A post is a line of the chat: the speaker's name, the text (empty for a stamp) and where the
// content stood when it came.
SmartPhoneChatEntry* Post(const std::string& name, const std::string& text) {
  // Runs before the log is looked up, so the phone opens even when there is no log to take the
  // line.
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
  // Summed in 64 bits so that large offsets cannot overflow. The borders themselves are outside:
  // left 100 and width 50 accept 101 to 149.
  const int64_t left = int64_t{x} + offsetX;
  const int64_t top = int64_t{y} + offsetY;
  return px > left && px < left + width && py > top && py < top + height;
}

CSmartPhone* OpenSmartPhone() {
  if (!g_advMain.smartPhone) return nullptr;
  // A reference to the shared pointer, so the new phone is stored there and later calls return it.
  CSmartPhone*& phone = *g_advMain.smartPhone;
  if (!phone) phone = new CSmartPhone();
  return phone;
}

void SmartPhonePostMessage(const std::string& name, const std::string& text) {
  Post(name, text);
}

void SmartPhonePostStamp(const std::string& name, const std::string& image) {
  // Without a log there is no entry, and the image is not acquired.
  if (SmartPhoneChatEntry* entry = Post(name, "")) entry->stamp = CButton::AcquireImage(image);
}
