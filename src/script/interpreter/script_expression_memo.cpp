/*
 * Fills one scratch entry while an expression is parsed, then copies it to its slot if it can be
 * replayed; each BeginRecording resets that entry.
 */
#include "script/interpreter/script_expression_memo.h"

ScriptExpressionMemo::Entry& ScriptExpressionMemo::BeginRecording(
    Form form, int32_t readPos, uint32_t lookAround, int32_t code, ScriptSymbol* symbol,
    double number, uint64_t generation) {
  Entry& entry = recording_;
  entry.form = form;
  entry.readPos = readPos;
  entry.lookAround = lookAround;
  entry.firstCode = code;
  entry.firstSymbol = code == kTokenVariable ? symbol : nullptr;
  entry.firstNumber = code == kTokenNumber ? number : 0.0;
  entry.generation = generation;
  entry.count = 0;
  entry.guardCount = 0;
  entry.stepCount = 0;
  entry.namesVariable = false;
  entry.lastName.clear();
  entry.endReadPos = readPos;
  entry.endLookAround = lookAround;
  // The kept span starts one byte left of the read position, and position 0 has none.
  entry.refused = readPos < 1;
  return entry;
}

void ScriptExpressionMemo::EndRecording(const char* text, int32_t size) {
  Entry& entry = recording_;
  const int32_t first = entry.readPos - 1;
  // Both ends count: readPos 10 and endReadPos 14 give bytes 9 to 14, six in all.
  const int32_t count = entry.endReadPos - first + 1;
  // With no steps, a replay would have no value to return.
  if (entry.refused || entry.stepCount == 0 || count > kSpanBytes || entry.endReadPos >= size) {
    return;
  }
  std::memcpy(entry.bytes, text + first, static_cast<size_t>(count));
  entry.count = count;
  if (slots_.empty()) slots_.resize(kSlotCount);
  slots_[SlotOf(entry.readPos, entry.form)] = entry;
}
