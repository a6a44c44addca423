#include "script/interpreter/script_token_memo.h"

ScriptTokenMemo::Token* ScriptTokenMemo::Begin(int32_t readPos, uint32_t lookAround) {
  if (readPos < 1) return nullptr;
  if (tokens_.empty()) tokens_.resize(kSlotCount);
  Token& token = tokens_[SlotOf(readPos)];
  token = Token();  // not findable until sealed
  token.lookAround = lookAround;
  return &token;
}

bool ScriptTokenMemo::Seal(Token& token, const char* text, int32_t size, int32_t readPos,
                           int32_t endReadPos) {
  const int32_t first = readPos - 1;
  const int32_t count = endReadPos - first + 1;
  if (count > kSpanBytes || endReadPos >= size) return false;
  std::memcpy(token.bytes, text + first, static_cast<size_t>(count));
  for (int32_t i = 0; i < kSpanBytes / 8; ++i) {
    // Built as bytes so that it lines up with the words Find reads, whatever the byte order.
    unsigned char maskBytes[8];
    for (int32_t b = 0; b < 8; ++b) maskBytes[b] = i * 8 + b < count ? 0xFF : 0;
    std::memcpy(&token.mask[i], maskBytes, sizeof token.mask[i]);
  }
  token.count = count;
  token.readPos = readPos;
  return true;
}
