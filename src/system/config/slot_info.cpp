/*
 * Builds the icon-led lines a save slot shows and keeps its comment within a fixed buffer.
 * ResetSlotInfo puts up a placeholder through SlotCaption and SlotName, and the other line
 * builders supply the texts once a slot proves filled or empty. Each function works on its
 * arguments alone.
 */
#include "system/config/slot_info.h"

#include <cstdio>
#include <cstring>

#include "base/log.h"

namespace {

constexpr char kLastSavedIcon[] = "\uE05E";
constexpr char kSlotIcon[] = "\uF101 ";
constexpr char kTitleIcon[] = "\uE048";
constexpr char kMessageIcon[] = "\uE0C9";
constexpr char kDateIcon[] = "\uE192 ";

}  // namespace

const char* const kCommentKeys[kCommentKeyCount] = {
    "\u3000", "\uE87D", "\uE87E", "\uE838", "\uE897", "\uE898", "\uE8B2", "\uE887",
    "\uE5CA", "\uE15D", "あ",     "い",     "う",     "え",     "お",     "か",
    "き",     "く",     "け",     "こ",     "さ",     "し",     "す",     "せ",
    "そ",     "た",     "ち",     "つ",     "て",     "と",     "な",     "に",
    "ぬ",     "ね",     "の",     "は",     "ひ",     "ふ",     "へ",     "ほ",
    "ま",     "み",     "む",     "め",     "も",     "や",     "ゆ",     "よ",
    "ら",     "り",     "る",     "れ",     "ろ",     "わ",     "を",     "ん"};

void ResetSlotInfo(SlotInfo& info, int32_t slot, int32_t slotCount) {
  info = SlotInfo();
  info.caption = SlotCaption(slot, slotCount, false);
  info.titleLine = std::string(kTitleIcon) + " LOADING...";
}

std::string SlotName(int32_t slot, int32_t slotCount) {
  const char* format = "%02d ";
  // Slot 0 is tested first, so a lone slot is named AUTOSAVE; with 20 slots, slot 19 becomes "19
  // QUICKSAVE ".
  if (slot == 0) {
    format = "%02d AUTOSAVE ";
  } else if (slot == slotCount - 1) {
    format = "%02d QUICKSAVE ";
  }
  char name[32];
  std::snprintf(name, sizeof name, format, slot);
  return name;
}

std::string SlotCaption(int32_t slot, int32_t slotCount, bool lastSaved) {
  return (lastSaved ? kLastSavedIcon : kSlotIcon) + SlotName(slot, slotCount);
}

std::string SlotEmptyTitle(bool versionMismatch) {
  return std::string(kTitleIcon) + (versionMismatch ? " IGNORE SAVEDATA VERSION" : " NO DATA");
}

std::string SlotTitleLine(const std::string& saveTitle) {
  return kTitleIcon + saveTitle;
}

std::string SlotMessageLine(const std::string& saveMessage) {
  std::string line = kMessageIcon;
  for (char c : saveMessage) {
    // Testing single bytes works on UTF-8, since the bytes of a multi-byte character are all 0x80
    // or above.
    if (c == '\r' || c == '\n') continue;
    if (c == '~') {
      line += "\uFF5E";
    } else {
      line += c;
    }
  }
  return line;
}

std::string SlotDateLine(const char* saveDate, std::size_t size) {
  return kDateIcon + std::string(saveDate, strnlen(saveDate, size));
}

void SetSlotComment(SlotComment& comment, const std::string& text) {
  // The zero fill supplies the terminator, as at most 63 bytes are copied over it.
  comment.fill(0);
  const std::size_t length = Utf8FittingLength(text, comment.size() - 1);
  std::memcpy(comment.data(), text.data(), length);
}

bool AppendSlotComment(SlotComment& comment, const char* text) {
  const std::size_t used = strnlen(comment.data(), comment.size() - 1);
  const std::size_t extra = std::strlen(text);
  // One byte stays for the terminator: after 60 bytes a three-byte key fits (63), after 61 it is
  // refused (64).
  if (used + extra > comment.size() - 1) return false;
  std::memcpy(comment.data() + used, text, extra);
  comment[used + extra] = 0;
  return true;
}
