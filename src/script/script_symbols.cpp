// Variable references: a name with optional array indices, composed into one symbol name.
#include <cstdio>

#include "base/float_to_int.h"
#include "script/script_host.h"
#include "script/script_thread.h"
#include "settings/save/game_data.h"

namespace {

constexpr size_t kMaxComposedName = kScriptNameSize - 1;

}  // namespace

ScriptSymbol& CScriptThread::FindSymbol(const std::string& name, int mode) {
  return host.FindSymbol(name, mode, this);
}

// Every append that would pass 127 bytes is reported and cut there. `plain` tells whether the
// name is the name token alone.
std::string CScriptThread::ComposeVariableName(bool* plain) {
  std::string name;
  bool cut = false;
  auto append = [&](const std::string& part) {
    if (name.size() + part.size() > kMaxComposedName) {
      char message[kScriptNameSize + kTokenTextSize + 64];
      std::snprintf(message, sizeof message, "名前が長すぎます\n%s%s\n", name.c_str(),
                    part.c_str());
      Error(message);
      cut = true;
      name.append(part, 0, kMaxComposedName - name.size());
      return;
    }
    name += part;
  };
  append(std::string(tokenText, tokenLength_));
  NextToken();
  const bool indexed = token == '(';
  if (indexed) {
    append("(");
    for (;;) {
      NextToken();
      const int32_t index = TruncateToInt(EvalExpression());
      append(std::to_string(index));
      if (token != ',') break;
      append(",");
    }
    if (token != ')') Error("')'が足りません");
    append(")");
    NextToken();
  }
  if (g_gameData) g_gameData->lastVariableName = name;
  if (plain) *plain = !indexed && !cut;
  return name;
}

ScriptSymbol& CScriptThread::ParseVariable() {
  // A plain name was looked up when it was read.
  ScriptSymbol* const read = tokenSymbol_;
  bool plain = false;
  const std::string name = ComposeVariableName(&plain);
  ScriptSymbol& symbol = plain && read ? *read : FindSymbol(name, 1);
  tokenNumber = symbol.value;
  return symbol;
}

std::string CScriptThread::ParseVariableName() {
  return ComposeVariableName(nullptr);
}
