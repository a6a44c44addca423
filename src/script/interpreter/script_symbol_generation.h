// The generation of the symbol table the scripts read, read in place: the memos check it for
// every token and expression they serve, where a call into the host would cost as much as the
// rest of the check.
#pragma once

#include <cstdint>

#include "script/interpreter/script_host.h"
#include "settings/save/game_data.h"

inline uint64_t CurrentSymbolGeneration(const CScriptHost& host) {
  return g_gameData ? g_gameData->scriptSaveData.script.Variable.Generation()
                    : host.SymbolGeneration();
}
