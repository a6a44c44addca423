// The recursive-descent evaluator over a thread's tokens: expression, comparison, sum, term,
// primary. All values are doubles; comparisons and logic give exactly 0 or 1.
#include <cstdint>

#include "base/float_to_int.h"
#include "script/interpreter/script_host.h"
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
// trap; a divisor that truncates to 0 gives 0.
double Remainder(double a, double b) {
  const int64_t dividend = TruncateToInt(a);
  const int64_t divisor = TruncateToInt(b);
  if (divisor == 0) return 0.0;
  return static_cast<double>(static_cast<float>(dividend % divisor));
}

}  // namespace

double CScriptThread::EvalExpression() {
  if (IsValueCommand(token)) {
    tokenNumber = 0.0;
    return 0.0;
  }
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
    NextToken();
    result = Truth(EvalCompare() == 0.0);
  } else {
    result = EvalCompare();
  }
  while (token == kTokenAnd || token == kTokenOr) {
    const bool isAnd = token == kTokenAnd;
    NextToken();
    double operand;
    if (token == kTokenNot) {
      NextToken();
      operand = Truth(EvalCompare() == 0.0);
    } else {
      operand = EvalCompare();
    }
    result =
        isAnd ? Truth(result != 0.0 && operand != 0.0) : Truth(result != 0.0 || operand != 0.0);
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
  } else if (token == '>') {
    NextToken();
    if (token == '=') {
      NextToken();
      result = Truth(a >= EvalSum());
    } else {
      result = Truth(a > EvalSum());
    }
  } else if (token == '<') {
    NextToken();
    if (token == '>') {
      NextToken();
      result = Truth(a != EvalSum());
    } else if (token == '=') {
      NextToken();
      result = Truth(a <= EvalSum());
    } else {
      result = Truth(a < EvalSum());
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
  }
  tokenNumber = a;
  return a;
}

// A primary with its optional prefix: INT and "+" are accepted and change nothing, "-"
// negates.
double CScriptThread::EvalNegatable() {
  if (token == kTokenInt || token == '+') {
    NextToken();
    return EvalPrimary();
  }
  if (token == '-') {
    NextToken();
    return -EvalPrimary();
  }
  return EvalPrimary();
}

double CScriptThread::EvalTerm() {
  double a = EvalNegatable();
  while (token == '*' || token == '/' || token == kTokenMod) {
    const int32_t op = token;
    NextToken();
    const double b = EvalNegatable();
    if (op == '*') {
      a *= b;
      continue;
    }
    tokenNumber = b;
    if (op == '/') {
      if (b == 0.0) Error(kDivideByZero);
      a /= b;
    } else {
      if (TruncateToInt(b) == 0) Error(kDivideByZero);
      a = Remainder(a, b);
    }
  }
  tokenNumber = a;
  return a;
}

double CScriptThread::EvalPrimary() {
  double value = 0.0;
  switch (token) {
    case kTokenVariable:
      value = ParseVariable().value;
      break;
    case kTokenNumber:
      value = tokenNumber;
      NextToken();
      break;
    case kTokenString:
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
