// Labels, jumps, subroutines, loops and macros. Return records are script variables ("GS:%d",
// "FS:%d", "MS:%d") holding a file name and a line in it, so they are saved with the game and
// survive edits of other files.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "base/float_to_int.h"
#include "base/rand.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"
#include "settings/save/game_data.h"

namespace {

enum class Depth { kGosub, kFor, kMacro };

// Counters live in the game-state record; without one (a bare test) in a stand-in.
int32_t g_fallbackDepth[3] = {};

int32_t GetDepth(Depth kind) {
  GameSaveRecord* record = g_gameData ? g_gameData->gameSaveRecord : nullptr;
  if (!record) return g_fallbackDepth[static_cast<int>(kind)];
  switch (kind) {
    case Depth::kGosub:
      return record->gosubDepth;
    case Depth::kFor:
      return record->forDepth;
    case Depth::kMacro:
      return record->macroDepth;
  }
  return 0;
}

void SetDepth(Depth kind, int32_t value) {
  GameSaveRecord* record = g_gameData ? g_gameData->gameSaveRecord : nullptr;
  if (!record) {
    g_fallbackDepth[static_cast<int>(kind)] = value;
    return;
  }
  switch (kind) {
    case Depth::kGosub:
      record->gosubDepth = value;
      break;
    case Depth::kFor:
      record->forDepth = value;
      break;
    case Depth::kMacro:
      record->macroDepth = value;
      break;
  }
}

const char* RecordFormat(Depth kind) {
  switch (kind) {
    case Depth::kGosub:
      return "GS:%d";
    case Depth::kFor:
      return "FS:%d";
    case Depth::kMacro:
      return "MS:%d";
  }
  return "";
}

std::string RecordName(Depth kind, int32_t depth) {
  char name[32];
  std::snprintf(name, sizeof name, RecordFormat(kind), depth);
  return name;
}

// The label's line value; 0 when there is no such label (nothing is created for a miss).
double LabelLine(const std::string& name) {
  ScriptSymbolTable* table = g_gameData ? &g_gameData->scriptSaveData.script.Variable : nullptr;
  if (!table) return 0.0;
  const ScriptSymbol* label = table->Find(name + ":");
  return label ? label->value : 0.0;
}

CRand& Random() {
  static CRand fallback;
  return g_scriptMain.rand ? *g_scriptMain.rand : fallback;
}

}  // namespace

bool CScriptThread::Goto(const std::string& name) {
  JumpToLabelLine(LabelLine(name));
  return true;
}

void CScriptThread::JumpToLabelLine(double line) {
  if (line != 0.0) JumpTo(LineStart(TruncateToInt(line)));
}

// The record names the line `lineOffset` lines after the statement's line table index; past
// the nesting bound nothing is recorded. A screen may call it on a thread parked in a wait.
static bool PushRecord(CScriptThread& thread, Depth kind, int32_t lineOffset,
                       ScriptSymbol** record) {
  const int32_t depth = GetDepth(kind);
  if (depth >= kMaxCallDepth) {
    thread.Error("nesting deeper than 10000");
    return false;
  }
  SetDepth(kind, depth + 1);
  // The line of the last byte read: a thread parked in a wait may already have read the line
  // break after its statement, and its place is still that statement's line.
  const int32_t line = thread.LineOfPosition(std::max(0, thread.readPos - 2));
  const ScriptLocation location = thread.host.GetFileAndLine(line + lineOffset);
  ScriptSymbol& symbol = thread.FindSymbol(RecordName(kind, depth + 1), 1);
  symbol.value = static_cast<double>(static_cast<uint32_t>(location.line));
  symbol.strValue = location.file;
  if (record) *record = &symbol;
  return true;
}

// A call to a label that does not exist goes nowhere and pushes nothing, so no RETURN is owed.
bool CScriptThread::Gosub(const std::string& name) {
  if (LabelLine(name) == 0.0) return false;
  if (PushRecord(*this, Depth::kGosub, 2, nullptr)) Goto(name);
  return true;
}

bool CScriptThread::CallMacro(const std::string& name) {
  if (LabelLine(name) == 0.0) return false;
  if (PushRecord(*this, Depth::kMacro, 2, nullptr)) Goto(name);
  return true;
}

ScriptTurn CScriptThread::If() {
  using Form = ScriptExpressionMemo::Form;
  const bool memo = host.expressionMemo.enabled && !recording_;
  double condition = 0.0;
  // "IF condition THEN" read at this place before: the token after THEN is current.
  if (memo && FindExpression(Form::kIf, condition)) return Then(condition);
  const bool recording = memo && BeginRecording(Form::kIf);
  NextToken();
  condition = EvalExpression();
  if (token == kTokenThen) {
    if (recording) RecordKeyword();
    NextToken();
    if (recording) EndRecording();
    return Then(condition);
  }
  if (recording) {
    recording_->refused = true;
    EndRecording();
  }
  if (token == '{') {
    if (condition != 0.0) {
      NextToken();
      return ScriptTurn::kNextWithoutPoll;
    }
    SkipBlock();
    return ScriptTurn::kNext;
  }
  Error("IFの使い方が間違っています");
  return ScriptTurn::kNext;
}

// The rest of an IF line after THEN: run when the condition holds, else skipped to the LF.
ScriptTurn CScriptThread::Then(double condition) {
  if (condition != 0.0) return ScriptTurn::kNextWithoutPoll;
  while (token != '\n' && !AtEnd()) NextToken();
  return ScriptTurn::kNext;
}

void CScriptThread::Label() {
  host.EndSceneSkip();
  NextToken();
  NextToken();
}

// A jump to a label that does not exist is reported, and nothing is pushed.
void CScriptThread::CallStatement(Call kind) {
  NextToken();
  const ScriptSymbol* label =
      token == kTokenVariable ? host.FindLabelAt(tokenPos_, TokenName()) : nullptr;
  const double line = label ? label->value : 0.0;
  if (line == 0.0) {
    Error("ラベルが見つかりません");
    return;
  }
  if (kind == Call::kGosub && !PushRecord(*this, Depth::kGosub, 2, nullptr)) return;
  if (kind == Call::kMacro && !PushRecord(*this, Depth::kMacro, 2, nullptr)) return;
  JumpToLabelLine(line);
}

void CScriptThread::Return(bool macro) {
  if (!macro) host.EndSceneSkip();
  const Depth kind = macro ? Depth::kMacro : Depth::kGosub;
  const int32_t depth = GetDepth(kind);
  if (depth < 1) {
    Error(macro ? "'MACRO'命令が無いのに、'ENDMACRO'だけがあります"
                : "GOSUBが無いのにリターンしました");
    return;
  }
  SetDepth(kind, depth - 1);
  ScriptSymbol& record = FindSymbol(RecordName(kind, depth), 0);
  lastVariable = &record;
  JumpTo(LineStart(host.GetGlobalLine({record.strValue, TruncateToInt(record.value)})));
}

void CScriptThread::For() {
  ScriptSymbol* record = nullptr;
  if (PushRecord(*this, Depth::kFor, 1, &record)) lastVariable = record;
  NextToken();
  if (token != kTokenVariable) {
    Error("Missing variable identifier");
    return;
  }
  ScriptSymbol& variable = ParseVariable();
  lastVariable = &variable;
  if (token != '=') Error("'='がありません");
  NextToken();
  variable.value = EvalExpression();
  if (token != kTokenTo) Error("Missing 'TO'");
  NextToken();
  EvalExpression();
  if (token == kTokenStep) {
    NextToken();
    EvalExpression();
  }
}

void CScriptThread::Next() {
  const int32_t afterNext = readPos - 1;
  NextToken();
  lastVariable = nullptr;
  if (token == kTokenVariable) lastVariable = &ParseVariable();
  const int32_t depth = GetDepth(Depth::kFor);
  if (depth < 1) {
    Error("FORが無いのにNEXTがあります");
    return;
  }
  ScriptSymbol& record = FindSymbol(RecordName(Depth::kFor, depth), 0);
  JumpTo(LineStart(host.GetGlobalLine({record.strValue, TruncateToInt(record.value)})));
  // The FOR header again: its start and limit are evaluated anew on every NEXT.
  NextToken();
  ScriptSymbol& variable = ParseVariable();
  NextToken();
  const double start = EvalExpression();
  NextToken();
  const double limit = EvalExpression();
  const bool down = start > limit;
  double step = 1.0;
  if (token == kTokenStep) {
    NextToken();
    step = EvalExpression();
  }
  variable.value += step;
  const bool done = down ? variable.value < limit : variable.value > limit;
  if (!done) return;
  JumpTo(afterNext);
  if (token == kTokenVariable) lastVariable = &ParseVariable();
  SetDepth(Depth::kFor, depth - 1);
}

void CScriptThread::Rand() {
  NextToken();
  ScriptSymbol& variable = FindSymbol(std::string(tokenText, tokenLength_), 1);
  NextToken();
  if (token != ',') Error("','がありません");
  NextToken();
  const int32_t low = TruncateToInt(EvalExpression());
  if (token != ',') Error("','がありません");
  NextToken();
  const int32_t high = TruncateToInt(EvalExpression());
  // b + 1 wraps as the generator's unsigned difference does.
  const auto last = static_cast<int32_t>(static_cast<uint32_t>(high) + 1u);
  variable.value = static_cast<double>(static_cast<float>(Random().Range(low, last)));
}

void CScriptThread::SkipMacro() {
  while (token != kTokenEndMacro && !AtEnd()) NextToken();
  if (AtEnd()) Error("MACROに対応するENDMACROが存在しません");
  NextToken();
}
