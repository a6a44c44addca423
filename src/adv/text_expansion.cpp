// A message text as it is shown: "[NAME]" references replaced by the variables' values, then
// the game state's name replacements, then the replace table's rules.
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "adv/adv_script.h"
#include "base/float_to_int.h"
#include "base/log.h"
#include "base/text_helpers.h"
#include "settings/save/game_data.h"

namespace {

// A text longer than any window could show; replacements that would grow a text past it (a rule
// whose replacement holds its own target, applied by later rules again) are not made.
constexpr size_t kMaxExpandedText = 1 << 20;

std::string_view FieldText(const char (&field)[64]) {
  return std::string_view(field, strnlen(field, sizeof field));
}

// ReplaceAll unless the result would pass the bound.
void ReplaceBounded(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  std::string replaced = text;
  if (!ReplaceAll(replaced, from, to, true)) return;
  if (replaced.size() > kMaxExpandedText) {
    LogError("置き換え後のテキストが長すぎます [%.*s]", static_cast<int>(from.size()), from.data());
    return;
  }
  text = std::move(replaced);
}

}  // namespace

std::string CAdvScript::ExpandText(const std::string& text) {
  // Values are put in as they are: a value is never searched for references again, so a
  // variable whose text holds its own reference shows that reference once.
  std::string result;
  result.reserve(text.size());
  std::unordered_map<std::string, std::string> values;
  size_t at = 0;
  while (at < text.size()) {
    const size_t open = text.find('[', at);
    const size_t close = open == std::string::npos ? open : text.find(']', open + 1);
    if (close == std::string::npos) break;
    result.append(text, at, open - at);
    const std::string name = text.substr(open + 1, close - open - 1);
    auto found = values.find(name);
    if (found == values.end()) {
      const ScriptSymbol& symbol = FindSymbol(name, 1);
      std::string value = symbol.strValue;
      if (value.empty()) Int64ToString(value, TruncateToInt64(symbol.value));
      found = values.emplace(name, std::move(value)).first;
    }
    if (result.size() + found->second.size() > kMaxExpandedText) {
      LogError("変数を展開したテキストが長すぎます [%s]", name.c_str());
      result.append(text, open, close + 1 - open);
    } else {
      result += found->second;
    }
    at = close + 1;
  }
  result.append(text, at, std::string::npos);

  if (g_gameData && g_gameData->gameSaveRecord) {
    for (const NameReplacementEntry& entry : g_gameData->gameSaveRecord->nameReplacements) {
      ReplaceBounded(result, FieldText(entry.name), FieldText(entry.replacement));
    }
  }
  for (const ReplaceRule& rule : replaceRules) {
    ReplaceBounded(result, rule.target, rule.replacement);
  }
  return result;
}
