// Decoding a dynamic equation's script: a register machine whose operators name their input and
// output registers. A script that breaks a rule is kept as invalid (it evaluates to zeros); it
// does not make the effect unreadable.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "kit/effect/read/effect_byte_reader.h"
#include "kit/effect/read/effect_reader_context.h"

namespace {

constexpr int32_t kMaxRegisters = 4096;
// A run stops at an operator with more inputs than this.
constexpr int32_t kMaxOperatorInputs = 8;

// Constant, arithmetic, mod, plus, minus, sin, cos, rand, rand with seed, step.
constexpr int32_t kOpcodes[] = {0, 1, 2, 3, 4, 5, 11, 12, 21, 22, 31, 32, 50};

bool IsOpcode(int32_t op) {
  return std::find(std::begin(kOpcodes), std::end(kOpcodes), op) != std::end(kOpcodes);
}

// Temporaries, then the host inputs, the effect time and the parameter's own values.
bool IsReadableRegister(int32_t index, int32_t temporaries) {
  return (index >= 0 && index < temporaries) || (index >= 0x1000 && index <= 0x1003) ||
         index == 0x1100 || (index >= 0x1200 && index <= 0x1204);
}

bool ReadRegisters(EffectByteReader& in, int32_t count, std::vector<int32_t>* out) {
  out->resize(count);
  for (int32_t& r : *out) r = in.I32();
  return in.ok();
}

bool DecodeOperator(EffectByteReader& in, int32_t temporaries, EffectEquation::Operator* op) {
  op->opcode = in.I32();
  const int32_t inputs = in.I32(), outputs = in.I32(), attributes = in.I32();
  if (!in.ok() || inputs < 0 || outputs < 0 || attributes < 0 || inputs > kMaxOperatorInputs) {
    return false;
  }
  const int64_t words = int64_t{inputs} + outputs + attributes;
  if (words * 4 > static_cast<int64_t>(in.Left())) return false;
  if (!ReadRegisters(in, inputs, &op->inputs) || !ReadRegisters(in, outputs, &op->outputs) ||
      !ReadRegisters(in, attributes, &op->attributes)) {
    return false;
  }
  if (!IsOpcode(op->opcode) || (op->opcode == 0 && attributes < 1)) return false;
  for (int32_t r : op->inputs) {
    if (!IsReadableRegister(r, temporaries)) return false;
  }
  for (int32_t r : op->outputs) {
    if (r < 0 || r >= temporaries) return false;
  }
  return true;
}

bool Decode(EffectByteReader& in, EffectEquation* out) {
  in.I32();  // script version
  out->phase = in.I32();
  out->registerCount = in.I32();
  const int32_t operators = in.I32();
  for (int32_t& r : out->outputs) r = in.I32();
  if (!in.ok() || out->phase < 0 || out->phase > 1 || out->registerCount < 0 ||
      out->registerCount > kMaxRegisters || operators < 0 ||
      static_cast<size_t>(operators) * 16 > in.Left()) {
    return false;
  }
  for (int32_t r : out->outputs) {
    if (!IsReadableRegister(r, out->registerCount)) return false;
  }
  out->operators.resize(operators);
  for (EffectEquation::Operator& op : out->operators) {
    if (!DecodeOperator(in, out->registerCount, &op)) return false;
  }
  return in.Left() == 0;
}

}  // namespace

void DecodeEffectEquation(const uint8_t* bytes, size_t size, EffectEquation* out) {
  *out = EffectEquation();
  EffectByteReader in(bytes, size);
  if (Decode(in, out)) return;
  // Nothing of a broken script is run: it keeps no registers and no operators.
  out->valid = false;
  out->registerCount = 0;
  out->operators.clear();
}
