// Not built yet: the family owns no code, so the executor skips its keywords.
#include "script/interpreter/legacy/legacy_statements.h"

bool RunLegacySoundStatement(CScriptThread&, ScriptTurn&) {
  return false;
}
