// What an expression read at a place of the text computed, kept as a short postfix program over
// the symbols it read, so that a statement run again (a loop's body) evaluates its expression
// without reading and parsing its tokens again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "script/interpreter/script_token.h"
#include "settings/save/script_symbol_table.h"

// An entry stands for one reading of an expression: from a thread's lexical state and current
// token to the start of the token after the expression. It is used only while everything that
// reading depended on is as it was: the text bytes it read, the symbol table's generation (so the
// symbols it holds are still entries) and the token code of every name it met. Only plain
// expressions are kept: numbers, variables without indices and the operators; an expression with
// a string, an array element, a value command or an error is always read. Direct-mapped by read
// position: a position that collides with another replaces it.
class ScriptExpressionMemo {
 public:
  enum class Op : uint8_t {
    kNumber,
    kVariable,
    kNegate,
    kNot,
    kAdd,
    kSubtract,
    kMultiply,
    kDivide,
    kModulo,
    kEqual,
    kNotEqual,
    kLess,
    kLessEqual,
    kGreater,
    kGreaterEqual,
    kAnd,
    kOr,
  };
  // What the reading starts with: the expression itself, an assignment "NAME =" before it, or
  // an IF before it and THEN after it.
  enum class Form : uint8_t { kExpression, kAssignment, kIf };
  struct Step {
    Op op = Op::kNumber;
    double number = 0.0;              // kNumber
    ScriptSymbol* symbol = nullptr;  // kVariable
  };

  static constexpr int32_t kMaxSteps = 24;
  static constexpr int32_t kMaxGuards = 8;
  // Text bytes an entry may have read: the one at the read position's left up to the read
  // position where the token after the expression starts.
  static constexpr int32_t kSpanBytes = 120;

  struct Entry {
    // The key: the read position, look-around (current | next << 8 | previous << 16) and the
    // current token (its code, and its symbol or number) when the expression began.
    int32_t readPos = -1;
    uint32_t lookAround = 0;
    Form form = Form::kExpression;
    int32_t firstCode = 0;
    ScriptSymbol* firstSymbol = nullptr;
    double firstNumber = 0.0;
    uint64_t generation = 0;
    int32_t count = 0;  // bytes read, from readPos - 1 on
    char bytes[kSpanBytes] = {};
    // Names met and the token code each had.
    int32_t guardCount = 0;
    ScriptSymbol* guards[kMaxGuards] = {};
    int32_t guardCodes[kMaxGuards] = {};
    int32_t stepCount = 0;
    Step steps[kMaxSteps];
    // The variable named last, which string operands and value commands write to; none when the
    // expression names no variable.
    bool namesVariable = false;
    std::string lastName;
    // Where the token after the expression starts.
    int32_t endReadPos = 0;
    uint32_t endLookAround = 0;
    // Set while recording when the expression is not one to keep.
    bool refused = false;

    void Add(Op op, double number = 0.0, ScriptSymbol* symbol = nullptr) {
      if (stepCount == kMaxSteps) {
        refused = true;
        return;
      }
      steps[stepCount++] = Step{op, number, symbol};
    }
    void Guard(ScriptSymbol* symbol, int32_t code) {
      if (!symbol || guardCount == kMaxGuards) {
        refused = true;
        return;
      }
      guards[guardCount] = symbol;
      guardCodes[guardCount++] = code;
    }
  };

  // Off, every expression is read from the text (tests compare the two).
  bool enabled = true;
  // For tests: expressions served from the memo.
  uint64_t hits = 0;

  // The entry for an expression starting at this state of the text of `size` bytes; null when
  // none is remembered or anything it depended on has changed.
  const Entry* Find(Form form, const char* text, int32_t size, int32_t readPos,
                    uint32_t lookAround, int32_t code, const ScriptSymbol* symbol, double number,
                    uint64_t generation) const {
    if (slots_.empty() || readPos < 1) return nullptr;
    const Entry& entry = slots_[SlotOf(readPos, form)];
    if (entry.readPos != readPos || entry.lookAround != lookAround || entry.form != form ||
        entry.firstCode != code || entry.generation != generation) {
      return nullptr;
    }
    if (code == kTokenVariable && entry.firstSymbol != symbol) return nullptr;
    if (code == kTokenNumber && std::memcmp(&entry.firstNumber, &number, sizeof number) != 0) {
      return nullptr;
    }
    if (entry.endReadPos >= size || !SameBytes(text + readPos - 1, entry.bytes, entry.count)) {
      return nullptr;
    }
    for (int32_t i = 0; i < entry.guardCount; ++i) {
      if (entry.guards[i]->sym != entry.guardCodes[i]) return nullptr;
    }
    return &entry;
  }

  // The entry a recording fills, keyed by the state the expression starts from.
  Entry& BeginRecording(Form form, int32_t readPos, uint32_t lookAround, int32_t code,
                        ScriptSymbol* symbol, double number, uint64_t generation);
  // Keeps the recording unless it was refused, or the bytes it read are more than an entry
  // holds or reach the end of the text.
  void EndRecording(const char* text, int32_t size);

 private:
  static constexpr size_t kSlotCount = 1 << 11;
  // Eight bytes at a time: a library compare of a short span costs more than its bytes. A span
  // of eight or more ends with the word that ends it, overlapping the one before.
  static bool SameBytes(const char* a, const char* b, int32_t count) {
    const auto differ = [a, b](int32_t at) {
      uint64_t x = 0;
      uint64_t y = 0;
      std::memcpy(&x, a + at, sizeof x);
      std::memcpy(&y, b + at, sizeof y);
      return x != y;
    };
    if (count < 8) {
      for (int32_t i = 0; i < count; ++i) {
        if (a[i] != b[i]) return false;
      }
      return true;
    }
    for (int32_t i = 0; i + 8 < count; i += 8) {
      if (differ(i)) return false;
    }
    return !differ(count - 8);
  }
  static size_t SlotOf(int32_t readPos, Form form) {
    const auto key = static_cast<uint32_t>(readPos) * 4u + static_cast<uint32_t>(form);
    return key & (kSlotCount - 1);
  }
  Entry recording_;
  std::vector<Entry> slots_;  // kSlotCount once anything is remembered
};
