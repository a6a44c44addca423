// Script texts for tests, joined by the loader's own join, with labels and macros defined by
// the label pass and the keywords registered.
#pragma once

#include <string>
#include <vector>

#include "script/commands/keyword_table.h"
#include "script/interpreter/script_builder.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_text.h"
#include "script/interpreter/script_thread.h"
#include "settings/save/game_data.h"

struct ScriptFile {
  std::string name;
  std::string text;
};

inline ScriptText JoinScripts(const std::vector<ScriptFile>& files) {
  std::vector<ScriptSource> sources;
  for (const ScriptFile& file : files) sources.push_back({file.name, file.text});
  ScriptText joined;
  JoinScriptSources(sources, "", false, joined);
  return joined;
}

// The label pass over the host's text on a thread of its own, as the loader runs it (mode 2 at
// start-up, 1 on resume); false when the window closed meanwhile.
inline bool PreprocessScript(CScriptHost& host, int mode = 2) {
  CScriptThread pass(host);
  pass.JumpTo(0);
  return pass.Preprocess(mode);
}

// Every keyword as a fresh host registers it.
inline void RegisterCoreKeywords() {
  ScriptSymbolTable& table = g_gameData->scriptSaveData.script.Variable;
  RegisterScriptKeywords(
      1, [&table](const std::string& name, int32_t) -> ScriptSymbol& { return table.LookUp(name); },
      [](const std::string&, uint32_t) {});
}
