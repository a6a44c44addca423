// The layer statements the executor runs itself. Each reads its arguments as numbers and strings
// in turn, the separators between them skipped whatever they are, and does not wait. Built so
// far: LAYERANIMATION.
#include <cstdint>
#include <string>

#include "base/float_to_int.h"
#include "script/interpreter/legacy/legacy_statements.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_token.h"

namespace {

constexpr int32_t kLayerAnimation = 4281;

// The number that starts at the next token; the token after it becomes current.
int32_t ReadInt(CScriptThread& thread) {
  thread.NextToken();
  return TruncateToInt(thread.EvalExpression());
}

// LAYERANIMATION n, name[, once]: the skeleton of the layer plays the animation; without a
// name the statement ends after n.
void LayerAnimation(CScriptThread& thread) {
  const int32_t n = ReadInt(thread);
  thread.NextToken();
  if (thread.token != kTokenString) return;
  const std::string name = thread.tokenText;
  thread.NextToken();
  bool once = false;
  if (thread.token == ',') once = ReadInt(thread) != 0;
  thread.host.SetStoryLayerAnimation(n, name, once);
}

}  // namespace

bool RunLegacyLayerStatement(CScriptThread& thread, ScriptTurn& turn) {
  switch (thread.token) {
    case kLayerAnimation:
      LayerAnimation(thread);
      break;
    default:
      return false;
  }
  turn = ScriptTurn::kNext;
  return true;
}
