// What the save and load pages show of one save slot, and the texts built for it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "display/surface.h"

// A comment's bytes, terminator included.
inline constexpr std::size_t kSlotCommentBytes = 64;
using SlotComment = std::array<char, kSlotCommentBytes>;

struct SlotInfo {
  // The slot's files have been read.
  bool loaded = false;
  bool hasData = false;
  // The automatic-save slot (0) or the quick-save slot (the last).
  bool special = false;
  std::string caption;
  std::string titleLine;
  std::unique_ptr<CSurface> thumbnail;  // none without data
  std::string messageLine;
  std::string dateLine;
  SlotComment savedComment{};
  SlotComment editedComment{};
  // 0 to 1: the row fades in after it was read.
  float fade = 1.0f;
};

// The record as it stands before the slot is read: no data, "LOADING...", fully faded in.
void ResetSlotInfo(SlotInfo& info, int32_t slot, int32_t slotCount);

// "%02d AUTOSAVE " for slot 0, "%02d QUICKSAVE " for the last slot, "%02d " otherwise.
std::string SlotName(int32_t slot, int32_t slotCount);
// The slot's name behind its state icon: the last-saved mark for the slot saved last (with data),
// else the plain arrow and a blank.
std::string SlotCaption(int32_t slot, int32_t slotCount, bool lastSaved);
// The title line without data: "NO DATA", or the version notice for a record of another size.
std::string SlotEmptyTitle(bool versionMismatch);
std::string SlotTitleLine(const std::string& saveTitle);
// The save message on one line: line ends dropped, "~" shown as the full-width tilde.
std::string SlotMessageLine(const std::string& saveMessage);
// The date text of a record (at most `size` bytes, ended by the first zero) behind its icon.
std::string SlotDateLine(const char* saveDate, std::size_t size);

// Copies the text into the comment, cut at the last whole UTF-8 character that fits.
void SetSlotComment(SlotComment& comment, const std::string& text);
// Appends the key's text when it fits whole; false (the comment unchanged) when it does not.
bool AppendSlotComment(SlotComment& comment, const char* text);

// The keys of the comment keyboard, in their order on screen.
inline constexpr int32_t kCommentKeyCount = 56;
extern const char* const kCommentKeys[kCommentKeyCount];
