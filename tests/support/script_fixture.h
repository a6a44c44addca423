// Script texts for tests, joined by the loader's own join, with labels and macros defined as
// the start-up pass defines them and the keywords registered.
#pragma once

#include <string>
#include <vector>

#include "script/keyword_table.h"
#include "script/script_builder.h"
#include "script/script_text.h"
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

// "LABEL name" and "MACRO name" at the start of a line: the symbol "NAME:" holds the line's
// table index + 2, so a jump resumes on the line after.
inline void DefineLabels(const ScriptText& joined) {
  for (size_t k = 1; k < joined.lines.size(); ++k) {
    const std::string line =
        joined.text.substr(joined.lines[k].start, joined.lines[k].end - joined.lines[k].start);
    for (const std::string prefix : {"LABEL ", "MACRO "}) {
      if (line.compare(0, prefix.size(), prefix) != 0) continue;
      std::string name;
      for (size_t i = prefix.size(); i < line.size() && line[i] > ' '; ++i) {
        char c = line[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        name += c;
      }
      g_gameData->scriptSaveData.script.Variable.SetNumber(name + ":", static_cast<double>(k + 2));
    }
  }
}

// Every keyword as a fresh host registers it.
inline void RegisterCoreKeywords() {
  ScriptSymbolTable& table = g_gameData->scriptSaveData.script.Variable;
  RegisterScriptKeywords(
      1, [&table](const std::string& name, int32_t) -> ScriptSymbol& { return table.LookUp(name); },
      [](const std::string&, uint32_t) {});
}
