// The smartphone chat's history: the posts oldest first and the height of the content so far.
// The backlog window holds it, so the conversation outlives the phone; it is not saved.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/text/text.h"

class CSprite;

struct SmartPhoneChatEntry {
  int32_t side = 0;  // 0 left (a speaker with a face), 1 right
  std::string name;
  std::string text;  // empty for a stamp
  float alpha = 1.0f;
  int32_t x = 0;
  int32_t y = 0;
  int32_t colour = 0;
  CSprite* stamp = nullptr;  // sprite-cache references, released with the entry
  CSprite* face = nullptr;
  // The text laid out in its balloon, made by the chat view the first time the entry shows.
  std::unique_ptr<CText> layout;
};

class SmartPhoneChatLog {
 public:
  static constexpr int32_t kTop = 16;

  SmartPhoneChatLog() = default;
  SmartPhoneChatLog(const SmartPhoneChatLog&) = delete;
  SmartPhoneChatLog& operator=(const SmartPhoneChatLog&) = delete;
  ~SmartPhoneChatLog() { Clear(); }

  // Releases every entry's sprites, empties the list and starts the content at y 16.
  void Clear();
  // The oldest entry goes with its sprites; the others keep their places and the running y stays.
  void RemoveOldest();

  std::vector<SmartPhoneChatEntry> entries;
  int32_t y = kTop;
};
