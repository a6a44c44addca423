// The single-word statements the executor runs itself, by family. Each family looks at the
// thread's token: when it holds one of the family's codes (a statement or one of its wait
// states) the family runs it, puts into `turn` what the executor does next and returns true;
// otherwise it returns false and changes nothing.
#pragma once

#include "script/interpreter/script_thread.h"

// The family that owns the token runs it; false when none does (the executor then skips it).
bool RunLegacyStatement(CScriptThread& thread, ScriptTurn& turn);

// System screens, the quick and auto-save loads, scene titles, medals and the cursor.
bool RunLegacySystemStatement(CScriptThread& thread, ScriptTurn& turn);
// Choices, buttons and name replacements.
bool RunLegacyChoiceStatement(CScriptThread& thread, ScriptTurn& turn);
// Money, the shop and items.
bool RunLegacyMoneyStatement(CScriptThread& thread, ScriptTurn& turn);
// Gauges and life bars.
bool RunLegacyGaugeStatement(CScriptThread& thread, ScriptTurn& turn);
// Music, sound effects and voices.
bool RunLegacySoundStatement(CScriptThread& thread, ScriptTurn& turn);
// Layers: loading, releasing, fading, moving and their settings.
bool RunLegacyLayerStatement(CScriptThread& thread, ScriptTurn& turn);
// Layer pastes, priority, pivot and the camera switches.
bool RunLegacyLayerExtraStatement(CScriptThread& thread, ScriptTurn& turn);
// Pictures, characters, effects and transitions.
bool RunLegacyPictureStatement(CScriptThread& thread, ScriptTurn& turn);
// Calendars, the date, the schedule and faces.
bool RunLegacyCalendarStatement(CScriptThread& thread, ScriptTurn& turn);
// Screen fades, filters, the camera and shakes.
bool RunLegacyScreenStatement(CScriptThread& thread, ScriptTurn& turn);
// Medals, scenes, the end of play, debugging and the score.
bool RunLegacyMedalStatement(CScriptThread& thread, ScriptTurn& turn);
// Missions and the SSG items.
bool RunLegacyMissionStatement(CScriptThread& thread, ScriptTurn& turn);
