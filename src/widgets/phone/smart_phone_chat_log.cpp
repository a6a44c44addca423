#include "widgets/phone/smart_phone_chat_log.h"

#include "io/button.h"

void SmartPhoneChatLog::Clear() {
  for (SmartPhoneChatEntry& entry : entries) {
    CButton::ReleaseImage(entry.stamp);
    CButton::ReleaseImage(entry.face);
  }
  entries.clear();
  y = 16;
}
