#include "script/interpreter/legacy/legacy_statements.h"

#include <array>
#include <cstdint>

namespace {

using Family = bool (*)(CScriptThread&, ScriptTurn&);
constexpr Family kFamilies[] = {
    RunLegacySystemStatement,     RunLegacyChoiceStatement,  RunLegacyMoneyStatement,
    RunLegacyGaugeStatement,      RunLegacySoundStatement,   RunLegacyLayerStatement,
    RunLegacyLayerExtraStatement, RunLegacyPictureStatement, RunLegacyCalendarStatement,
    RunLegacyScreenStatement,     RunLegacyMedalStatement,   RunLegacyMissionStatement,
};
constexpr int8_t kFamilyCount = static_cast<int8_t>(sizeof kFamilies / sizeof kFamilies[0]);

// Which family a code belongs to never changes (each family owns a fixed set of codes), so the
// first statement of a code tries them in turn and later ones go straight to the owner.
constexpr int32_t kCodeCount = 8192;
constexpr int8_t kUnknown = -1;
constexpr int8_t kNoFamily = kFamilyCount;

std::array<int8_t, kCodeCount>& Owners() {
  static std::array<int8_t, kCodeCount> owners = [] {
    std::array<int8_t, kCodeCount> table{};
    table.fill(kUnknown);
    return table;
  }();
  return owners;
}

// Every family in turn; the index of the one that ran the statement, else kNoFamily.
int8_t TryFamilies(CScriptThread& thread, ScriptTurn& turn) {
  for (int8_t i = 0; i < kFamilyCount; ++i) {
    if (kFamilies[i](thread, turn)) return i;
  }
  return kNoFamily;
}

}  // namespace

bool RunLegacyStatement(CScriptThread& thread, ScriptTurn& turn) {
  const int32_t code = thread.token;
  if (code < 0 || code >= kCodeCount) return TryFamilies(thread, turn) != kNoFamily;
  int8_t& owner = Owners()[static_cast<size_t>(code)];
  if (owner == kUnknown) {
    owner = TryFamilies(thread, turn);
    return owner != kNoFamily;
  }
  return owner != kNoFamily && kFamilies[owner](thread, turn);
}
