#include "script/interpreter/legacy/legacy_statements.h"

bool RunLegacyStatement(CScriptThread& thread, ScriptTurn& turn) {
  using Family = bool (*)(CScriptThread&, ScriptTurn&);
  static constexpr Family kFamilies[] = {
      RunLegacySystemStatement,      RunLegacyChoiceStatement,  RunLegacyMoneyStatement,
      RunLegacyGaugeStatement,       RunLegacySoundStatement,   RunLegacyLayerStatement,
      RunLegacyLayerExtraStatement,  RunLegacyPictureStatement, RunLegacyCalendarStatement,
      RunLegacyScreenStatement,      RunLegacyMedalStatement,   RunLegacyMissionStatement,
  };
  for (const Family family : kFamilies) {
    if (family(thread, turn)) return true;
  }
  return false;
}
