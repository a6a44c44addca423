/*
 * Interprets a small program of operators over float registers and delivers four results.
 * Operators run in list order: Read fetches the inputs, Apply computes one output at a time, and
 * the value goes into a register where later operators can use it. The four outputs are read only
 * after the whole list has run. A bad index, too many inputs or an unknown opcode ends the run
 * with all results at zero.
 */
#include "kit/effect/values/effect_equation.h"

#include <cmath>
#include <cstring>

#include "kit/effect/values/effect_math.h"

namespace {

// Temporaries beyond this are refused rather than allocated.
constexpr int32_t kMaxRegisters = 4096;
constexpr size_t kMaxInputs = 8;

enum Opcode : int32_t {
  kConstant = 0,
  kAdd = 1,
  kSub = 2,
  kMul = 3,
  kDiv = 4,
  kMod = 5,
  kPlus = 11,
  kMinus = 12,
  kSin = 21,
  kCos = 22,
  kRand = 31,
  kRandWithSeed = 32,
  kStep = 50,
};

// Registers come first in the index space and inputs start at 0x1000. The limit of 4096 registers
// keeps the two from overlapping. An index in neither range fails.
bool Read(int32_t index, const std::vector<float>& registers, const EffectEquationInputs& in,
          float* value) {
  if (index >= 0 && static_cast<size_t>(index) < registers.size()) {
    *value = registers[static_cast<size_t>(index)];
  } else if (index >= 0x1000 && index <= 0x1003) {
    *value = in.dynamicInputs ? in.dynamicInputs[index - 0x1000] : 0.0f;
  } else if (index == 0x1100) {
    *value = in.globalTime;
  } else if (index >= 0x1200 && index <= 0x1203) {
    *value = in.locals[index - 0x1200];
  } else if (index == 0x1204) {
    *value = in.parentTime;
  } else {
    return false;
  }
  return true;
}

float RandWithSeed(float seed) {
  const int32_t s = EffectTruncate(seed * 8192.0f);
  // A linear congruential step in 64 bits, so the product cannot overflow; the mask keeps it
  // non-negative for the remainder. It depends on the seed alone and leaves the shared random
  // source untouched.
  const int64_t next = (static_cast<int64_t>(s) * 1103515245 + 12345) & 0x7FFFFFFF;
  return static_cast<float>(next % 32767);
}

// One operator's output j from its inputs; false for an opcode not in the table.
bool Apply(const EffectEquation::Operator& op, const float* in, size_t j, EffectRandom* random,
           float* out) {
  // Two-operand opcodes use inputs 0 and 1 for every output, while x follows the output number, so
  // a sine with three inputs and three outputs works element by element.
  const float a = in[0], b = in[1], x = j < op.inputs.size() ? in[j] : 0.0f;
  switch (op.opcode) {
    case kConstant: {
      // The attribute holds the bit pattern of a float, not a number to convert: 0x3F800000 means
      // 1.0.
      const int32_t bits = op.attributes.empty() ? 0 : op.attributes[0];
      std::memcpy(out, &bits, sizeof(float));
      return true;
    }
    case kAdd:
      *out = a + b;
      return true;
    case kSub:
      *out = a - b;
      return true;
    case kMul:
      *out = a * b;
      return true;
    case kDiv:
      *out = a / b;
      return true;
    case kMod:
      *out = std::fmod(a, b);
      return true;
    case kPlus:
      *out = a;
      return true;
    case kMinus:
      *out = -a;
      return true;
    case kSin:
      *out = std::sin(x);
      return true;
    case kCos:
      *out = std::cos(x);
      return true;
    // Runs once per output, so an operator with several outputs draws a separate number for each.
    case kRand:
      *out = random ? random->Next() : 0.0f;
      return true;
    case kRandWithSeed:
      *out = RandWithSeed(x);
      return true;
    // The first input is the edge, and reaching it counts: 0.5 against an edge of 0.5 gives 1.
    case kStep:
      *out = b >= a ? 1.0f : 0.0f;
      return true;
    default:
      return false;
  }
}

}  // namespace

void RunEffectEquation(const EffectEquation& equation, std::vector<float>& registers,
                       const EffectEquationInputs& inputs, float out[4]) {
  // Cleared first so that the early returns below leave zeros.
  out[0] = out[1] = out[2] = out[3] = 0;
  if (!equation.valid || equation.registerCount < 0 || equation.registerCount > kMaxRegisters)
    return;
  // Registers are reset only when their count changes. With the same vector, an operator that
  // reads a register before it is written sees the value of the previous run.
  if (registers.size() != static_cast<size_t>(equation.registerCount))
    registers.assign(static_cast<size_t>(equation.registerCount), 0.0f);
  for (const EffectEquation::Operator& op : equation.operators) {
    if (op.inputs.size() > kMaxInputs) return;
    float in[kMaxInputs] = {};
    // All inputs are copied before an output is written, so an operator may overwrite its own
    // input registers.
    for (size_t k = 0; k < op.inputs.size(); ++k)
      if (!Read(op.inputs[k], registers, inputs, &in[k])) return;
    for (size_t j = 0; j < op.outputs.size(); ++j) {
      const int32_t target = op.outputs[j];
      if (target < 0 || static_cast<size_t>(target) >= registers.size()) return;
      float value = 0;
      if (!Apply(op, in, j, inputs.random, &value)) return;
      registers[static_cast<size_t>(target)] = value;
    }
  }
  for (int k = 0; k < 4; ++k) {
    float value = 0;
    // An output index that cannot be read leaves its own result at 0 without affecting the other
    // three.
    if (Read(equation.outputs[k], registers, inputs, &value)) out[k] = value;
  }
}
