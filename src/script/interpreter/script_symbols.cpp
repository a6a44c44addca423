// Variable references: a name with optional array indices, composed into one symbol name.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/float_to_int.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"
#include "settings/save/game_data.h"

namespace {

constexpr size_t kMaxComposedName = kScriptNameSize - 1;

}  // namespace

ScriptSymbol& CScriptThread::FindSymbol(const std::string& name, int mode) {
  return host.FindSymbol(name, mode, this);
}

// Appends a part of a composed name; an append that would pass 127 bytes is reported and cut
// there. True when it was cut.
bool CScriptThread::AppendNamePart(std::string& name, std::string_view part) {
  if (name.size() + part.size() <= kMaxComposedName) {
    name += part;
    return false;
  }
  char message[kScriptNameSize + kTokenTextSize + 64];
  std::snprintf(message, sizeof message, "名前が長すぎます\n%s%.*s\n", name.c_str(),
                static_cast<int>(part.size()), part.data());
  Error(message);
  name.append(part, 0, kMaxComposedName - name.size());
  return true;
}

// `plain` tells whether the name is the name token alone.
std::string CScriptThread::ComposeVariableName(bool* plain) {
  std::string name;
  const bool cut = AppendNamePart(name, TokenName());
  NextToken();
  return ComposeIndices(std::move(name), cut, plain);
}

// The array indices after a name already read, when a "(" is current.
std::string CScriptThread::ComposeIndices(std::string name, bool cut, bool* plain) {
  const bool indexed = token == '(';
  if (indexed) {
    cut |= AppendNamePart(name, "(");
    for (;;) {
      NextToken();
      const int32_t index = TruncateToInt(EvalExpression());
      cut |= AppendNamePart(name, std::to_string(index));
      if (token != ',') break;
      cut |= AppendNamePart(name, ",");
    }
    if (token != ')') Error("')'が足りません");
    cut |= AppendNamePart(name, ")");
    NextToken();
  }
  if (g_gameData) g_gameData->lastVariableName = name;
  if (plain) *plain = !indexed && !cut;
  return name;
}

ScriptSymbol& CScriptThread::ParseVariable() {
  // A plain name was looked up when it was read: a variable without indices, the common case,
  // needs no composed name.
  ScriptSymbol* const read = tokenSymbol_;
  if (read && tokenLength_ <= static_cast<int32_t>(kMaxComposedName)) {
    char name[kScriptNameSize];
    const auto length = static_cast<size_t>(tokenLength_);
    std::memcpy(name, tokenText, length);
    NextToken();
    if (token != '(') {
      if (g_gameData) g_gameData->lastVariableName.assign(name, length);
      tokenNumber = read->value;
      return *read;
    }
    ScriptSymbol& element = FindSymbol(ComposeIndices(std::string(name, length), false, nullptr), 1);
    tokenNumber = element.value;
    return element;
  }
  bool plain = false;
  const std::string name = ComposeVariableName(&plain);
  ScriptSymbol& symbol = plain && read ? *read : FindSymbol(name, 1);
  tokenNumber = symbol.value;
  return symbol;
}

std::string CScriptThread::ParseVariableName() {
  return ComposeVariableName(nullptr);
}
