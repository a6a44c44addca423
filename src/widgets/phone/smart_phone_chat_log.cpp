/*
 * Empties or trims the chat history, handing each entry's stamp and face back before the entry
 * that holds the pointers is destroyed.
 */
#include "widgets/phone/smart_phone_chat_log.h"

#include "io/button.h"

namespace {

void ReleaseSprites(SmartPhoneChatEntry& entry) {
  CButton::ReleaseImage(entry.stamp);
  CButton::ReleaseImage(entry.face);
}

}  // namespace

void SmartPhoneChatLog::Clear() {
  for (SmartPhoneChatEntry& entry : entries) ReleaseSprites(entry);
  entries.clear();
  y = kTop;
}

void SmartPhoneChatLog::RemoveOldest() {
  if (entries.empty()) return;
  ReleaseSprites(entries.front());
  entries.erase(entries.begin());
}
