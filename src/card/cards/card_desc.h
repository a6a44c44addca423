// The description window a card opens while the mouse rests on it: the card's name, rarity and
// stars as the title; its story, description, types and forms as the body.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"
#include "display/text/text.h"
#include "widgets/popups/shared_sprite.h"

struct CardData;

// The window's texts in UTF-8 (the card's Shift_JIS texts converted).
std::string BuildCardDescTitle(const CardData& record);
std::string BuildCardDescBody(const CardData& record);

class CCardDesc : public Task {
 public:
  static constexpr int32_t kKind = 68;
  static constexpr float kPriority = 3156.0f;

  CCardDesc(float x, float y, const CardData& record);
  ~CCardDesc() override;
  CCardDesc(const CCardDesc&) = delete;
  CCardDesc& operator=(const CCardDesc&) = delete;

  int32_t GetSize() override { return static_cast<int32_t>(sizeof(*this)); }
  void Update() override { ++frame; }
  void Draw() override;

  SharedSprite window;
  int32_t frame = 0;
  float x, y;
  CText body;
  CText title;
  const CardData* record;
  const uint64_t liveSerial;
};
