// The recursive-descent evaluator over a thread's tokens: expression, comparison, sum, term,
// primary. All values are doubles; comparisons and logic give exactly 0 or 1.
#include <cstdint>

#include "base/float_to_int.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_symbol_generation.h"
#include "script/interpreter/script_thread.h"
#include "settings/save/game_data.h"

namespace {

constexpr char kSyntaxError[] = "文法が違います";
constexpr char kDivideByZero[] = "0で割ろうとしました";

bool IsValueCommand(int32_t token) {
  return token >= kTokenValueCommandFirst && token <= kTokenValueCommandLast;
}

double Truth(bool value) {
  return value ? 1.0 : 0.0;
}

// The remainder keeps the dividend's sign. Computed in 64 bits so that INT_MIN MOD -1 cannot
// trap; a divisor that truncates to 0 (0.5, -0.9) gives 0. Only a divisor of exactly 0 is an
// error, which the callers report.
double Remainder(double a, double b) {
  const int64_t dividend = TruncateToInt(a);
  const int64_t divisor = TruncateToInt(b);
  if (divisor == 0) return 0.0;
  return static_cast<double>(static_cast<float>(dividend % divisor));
}

using Op = ScriptExpressionMemo::Op;

// A binary step on its two operands, as the evaluator computes it; false at a zero divisor.
// Inlined into the memo's run of a loop's expressions, where the call would cost as much.
[[gnu::always_inline]] inline bool ApplyBinary(Op op, double a, double b, double& result) {
  switch (op) {
    case Op::kAdd:
      result = a + b;
      return true;
    case Op::kSubtract:
      result = a - b;
      return true;
    case Op::kMultiply:
      result = a * b;
      return true;
    case Op::kDivide:
      if (b == 0.0) return false;
      result = a / b;
      return true;
    case Op::kModulo:
      if (b == 0.0) return false;
      result = Remainder(a, b);
      return true;
    case Op::kEqual:
      result = Truth(a == b);
      return true;
    case Op::kNotEqual:
      result = Truth(a != b);
      return true;
    case Op::kLess:
      result = Truth(a < b);
      return true;
    case Op::kLessEqual:
      result = Truth(a <= b);
      return true;
    case Op::kGreater:
      result = Truth(a > b);
      return true;
    case Op::kGreaterEqual:
      result = Truth(a >= b);
      return true;
    case Op::kAnd:
      result = Truth(a != 0.0 && b != 0.0);
      return true;
    case Op::kOr:
      result = Truth(a != 0.0 || b != 0.0);
      return true;
    default:
      result = a;
      return true;
  }
}

double OperandOf(const ScriptExpressionMemo::Step& step) {
  return step.op == Op::kVariable ? step.symbol->value : step.number;
}

bool IsOperand(Op op) {
  return op == Op::kNumber || op == Op::kVariable;
}

// The remembered steps, computed as the evaluator computes them; false at a zero divisor.
bool RunExpressionSteps(const ScriptExpressionMemo::Entry& entry, double& result) {
  const ScriptExpressionMemo::Step* const steps = entry.steps;
  // Most of a loop's expressions are one operator between two operands ("I + 1", "I < N").
  if (entry.stepCount == 3 && IsOperand(steps[0].op) && IsOperand(steps[1].op) &&
      !IsOperand(steps[2].op) && steps[2].op != Op::kNegate && steps[2].op != Op::kNot) {
    return ApplyBinary(steps[2].op, OperandOf(steps[0]), OperandOf(steps[1]), result);
  }
  double stack[ScriptExpressionMemo::kMaxSteps];
  int32_t top = 0;
  for (int32_t i = 0; i < entry.stepCount; ++i) {
    const ScriptExpressionMemo::Step& step = steps[i];
    switch (step.op) {
      case Op::kNumber:
        stack[top++] = step.number;
        continue;
      case Op::kVariable:
        stack[top++] = step.symbol->value;
        continue;
      case Op::kNegate:
        stack[top - 1] = -stack[top - 1];
        continue;
      case Op::kNot:
        stack[top - 1] = Truth(stack[top - 1] == 0.0);
        continue;
      default:
        break;
    }
    const double b = stack[--top];
    double& a = stack[top - 1];
    if (!ApplyBinary(step.op, a, b, a)) return false;
  }
  result = stack[0];
  return true;
}

}  // namespace

double CScriptThread::EvalExpression() {
  if (IsValueCommand(token)) {
    tokenNumber = 0.0;
    return 0.0;
  }
  if (expressionDepth_ == 0 && !recording_ && host.expressionMemo.enabled) {
    return MemoizedExpression();
  }
  return ReadExpression();
}

const ScriptExpressionMemo::Entry* CScriptThread::FindExpression(ScriptExpressionMemo::Form form,
                                                                 double& result) {
  RefreshText();
  ScriptExpressionMemo& memo = host.expressionMemo;
  const ScriptExpressionMemo::Entry* known = memo.Find(
      form, text_, textSize_, readPos, PackLookAround(currentChar, nextChar, previousChar), token,
      tokenSymbol_, tokenNumber, CurrentSymbolGeneration(host));
  // A zero divisor is read from the text, which reports it.
  if (!known || !RunExpressionSteps(*known, result)) return nullptr;
  ++memo.hits;
  if (known->namesVariable && g_gameData) g_gameData->lastVariableName = known->lastName;
  readPos = known->endReadPos;
  currentChar = static_cast<uint8_t>(known->endLookAround);
  nextChar = static_cast<uint8_t>(known->endLookAround >> 8);
  previousChar = static_cast<uint8_t>(known->endLookAround >> 16);
  // An IF has its value before it reads the token after THEN; an expression sets it after
  // reading the token that ends it.
  tokenNumber = result;
  NextToken();
  if (form != ScriptExpressionMemo::Form::kIf) tokenNumber = result;
  return known;
}

bool CScriptThread::BeginRecording(ScriptExpressionMemo::Form form) {
  // A variable is kept by its symbol, which must be an entry of the table.
  if (token == kTokenVariable && !(tokenSymbol_ && host.IsTableSymbol(tokenSymbol_))) {
    return false;
  }
  recording_ = &host.expressionMemo.BeginRecording(
      form, readPos, PackLookAround(currentChar, nextChar, previousChar), token, tokenSymbol_,
      tokenNumber, host.SymbolGeneration());
  return true;
}

void CScriptThread::EndRecording() {
  host.expressionMemo.EndRecording(text_, textSize_);
  recording_ = nullptr;
}

double CScriptThread::MemoizedExpression() {
  double result = 0.0;
  if (FindExpression(ScriptExpressionMemo::Form::kExpression, result)) return result;
  if (!BeginRecording(ScriptExpressionMemo::Form::kExpression)) return ReadExpression();
  result = ReadExpression();
  EndRecording();
  return result;
}

double CScriptThread::ReadExpression() {
  // Each "(" and array index comes back here: a bound on the depth keeps a hostile text from
  // exhausting the stack.
  if (expressionDepth_ >= kMaxExpressionDepth) {
    Error(kSyntaxError);
    tokenNumber = 0.0;
    return 0.0;
  }
  ++expressionDepth_;
  double result;
  if (token == kTokenNot) {
    RecordKeyword();
    NextToken();
    result = Truth(EvalCompare() == 0.0);
    Record(Op::kNot);
  } else {
    result = EvalCompare();
  }
  while (token == kTokenAnd || token == kTokenOr) {
    const bool isAnd = token == kTokenAnd;
    RecordKeyword();
    NextToken();
    double operand;
    if (token == kTokenNot) {
      RecordKeyword();
      NextToken();
      operand = Truth(EvalCompare() == 0.0);
      Record(Op::kNot);
    } else {
      operand = EvalCompare();
    }
    result =
        isAnd ? Truth(result != 0.0 && operand != 0.0) : Truth(result != 0.0 || operand != 0.0);
    Record(isAnd ? Op::kAnd : Op::kOr);
  }
  --expressionDepth_;
  tokenNumber = result;
  return result;
}

double CScriptThread::EvalCompare() {
  const double a = EvalSum();
  double result = a;
  if (token == '=') {
    NextToken();
    result = Truth(a == EvalSum());
    Record(Op::kEqual);
  } else if (token == '>') {
    NextToken();
    if (token == '=') {
      NextToken();
      result = Truth(a >= EvalSum());
      Record(Op::kGreaterEqual);
    } else {
      result = Truth(a > EvalSum());
      Record(Op::kGreater);
    }
  } else if (token == '<') {
    NextToken();
    if (token == '>') {
      NextToken();
      result = Truth(a != EvalSum());
      Record(Op::kNotEqual);
    } else if (token == '=') {
      NextToken();
      result = Truth(a <= EvalSum());
      Record(Op::kLessEqual);
    } else {
      result = Truth(a < EvalSum());
      Record(Op::kLess);
    }
  }
  tokenNumber = result;
  return result;
}

double CScriptThread::EvalSum() {
  double a = EvalTerm();
  while (token == '+' || token == '-') {
    const bool add = token == '+';
    NextToken();
    const double b = EvalTerm();
    a = add ? a + b : a - b;
    Record(add ? Op::kAdd : Op::kSubtract);
  }
  tokenNumber = a;
  return a;
}

// A primary with its optional prefix: INT and "+" are accepted and change nothing, "-"
// negates.
double CScriptThread::EvalNegatable() {
  if (token == kTokenInt || token == '+') {
    if (token == kTokenInt) RecordKeyword();
    NextToken();
    return EvalPrimary();
  }
  if (token == '-') {
    NextToken();
    const double value = -EvalPrimary();
    Record(Op::kNegate);
    return value;
  }
  return EvalPrimary();
}

double CScriptThread::EvalTerm() {
  double a = EvalNegatable();
  while (token == '*' || token == '/' || token == kTokenMod) {
    const int32_t op = token;
    if (op == kTokenMod) RecordKeyword();
    NextToken();
    const double b = EvalNegatable();
    if (op == '*') {
      a *= b;
      Record(Op::kMultiply);
      continue;
    }
    tokenNumber = b;
    if (op == '/') {
      if (b == 0.0) Error(kDivideByZero);
      a /= b;
      Record(Op::kDivide);
    } else {
      if (b == 0.0) Error(kDivideByZero);
      a = Remainder(a, b);
      Record(Op::kModulo);
    }
  }
  tokenNumber = a;
  return a;
}

double CScriptThread::EvalPrimary() {
  double value = 0.0;
  switch (token) {
    case kTokenVariable: {
      ScriptSymbol* const read = tokenSymbol_;
      if (recording_) recording_->lastName.assign(tokenText, static_cast<size_t>(tokenLength_));
      const ScriptSymbol& variable = ParseVariable();
      value = variable.value;
      if (recording_) {
        // Only a plain name, read as the symbol its token stood for, is kept.
        if (&variable != read || !host.IsTableSymbol(read)) recording_->refused = true;
        recording_->Add(Op::kVariable, 0.0, read);
        recording_->Guard(read, kTokenVariable);
        recording_->namesVariable = true;
      }
      break;
    }
    case kTokenNumber:
      value = tokenNumber;
      if (recording_) recording_->Add(Op::kNumber, value);
      NextToken();
      break;
    case kTokenString:
      if (recording_) recording_->refused = true;
      // The literal belongs to the variable referenced last; the token stays, ending the
      // expression.
      if (g_gameData) {
        std::string name = g_gameData->lastVariableName;
        for (char& c : name) {
          if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        FindSymbol(name, 1).strValue.assign(tokenText, tokenLength_);
      }
      break;
    case '(':
      NextToken();
      value = EvalExpression();
      if (token != ')') Error("')'が足りません");
      NextToken();
      break;
    default:
      Error(kSyntaxError);
      break;
  }
  tokenNumber = value;
  return value;
}
