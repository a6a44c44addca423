/*
 * Reads a statement's arguments one by one from the script thread, refusing to step beyond a
 * newline or end token. The position lives in the thread itself, so calls must follow argument
 * order. A failed read leaves the caller's variable unchanged, which lets defaults set beforehand
 * stand.
 */
#include "script/interpreter/legacy/legacy_layer_arguments.h"

#include "base/float_to_int.h"
#include "script/interpreter/script_thread.h"
#include "script/interpreter/script_token.h"

bool LegacyLayerArguments::AtLineEnd() const {
  return thread_.token == kTokenNewline || thread_.token == kTokenEnd;
}

bool LegacyLayerArguments::More() const {
  return thread_.token == ',';
}

bool LegacyLayerArguments::Number(double& value) {
  if (AtLineEnd()) return false;
  thread_.NextToken();
  // Checked again because the line may end right after the separator, as in "5,"; evaluating there
  // would start on the line end.
  if (AtLineEnd()) return false;
  value = thread_.EvalExpression();
  return true;
}

bool LegacyLayerArguments::Integer(int32_t& value) {
  double number = 0.0;
  if (!Number(number)) return false;
  value = TruncateToInt(number);
  return true;
}

bool LegacyLayerArguments::Float(float& value) {
  double number = 0.0;
  if (!Number(number)) return false;
  value = static_cast<float>(number);
  return true;
}

bool LegacyLayerArguments::String(std::string& text) {
  if (AtLineEnd()) return false;
  thread_.NextToken();
  if (thread_.token != kTokenString) return false;
  text = thread_.tokenText;
  thread_.NextToken();
  return true;
}

bool LegacyLayerArguments::Text(std::string& text) {
  if (AtLineEnd()) return false;
  thread_.NextToken();
  if (AtLineEnd()) return false;
  text = thread_.tokenText;
  thread_.NextToken();
  return true;
}

void LegacyLayerArguments::SkipRest() {
  double ignored = 0.0;
  // A trailing comma makes Number fail, which ends the loop.
  while (More() && Number(ignored)) {
  }
}
