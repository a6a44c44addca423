// The script host's threads, symbol lookup and the mapping between positions, lines and files.
#include "script/interpreter/script_host.h"

#include "base/files/file_access.h"
#include "base/files/folders.h"
#include "base/log.h"
#include "base/text_helpers.h"
#include "io/input.h"
#include "kit/frame_governor.h"
#include "kit/system.h"
#include "script/interpreter/script_lines.h"
#include "script/interpreter/script_thread.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"

// Runs script threads in turns and resolves the names they use. RunThreadsOfFrame visits the
// thread list by index and, when a thread ends its run without stopping, keeps that index so the
// next call resumes there. StatementTimeSpent measures against the start time which that loop sets
// and clears. The creating lookups of the host end in Entry, which enforces the name limit, while
// FindLabelAt only searches. The cached lookups go by text position first and build a string only
// on a miss.
ScriptMainLinks g_scriptMain;

namespace {

// Changes only ASCII a to z, whatever the locale; other bytes stay as they are.
std::string UpperCased(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// The table of the running game; a host without one (a bare test) still has somewhere to look.
ScriptSymbolTable& Symbols() {
  // Shared by all hosts while there is no game; its entries are not carried over once g_gameData
  // is set.
  static ScriptSymbolTable fallback;
  return g_gameData ? g_gameData->scriptSaveData.script.Variable : fallback;
}

}  // namespace

CScriptHost::~CScriptHost() {
  DeleteThreads();
}

CScriptThread* CScriptHost::CreateThread(int32_t position) {
  auto* thread = new CScriptThread(*this);
  // This may move the vector's storage during a turn, which is why RunThreadsOfFrame holds an
  // index and a copied pointer, not an iterator.
  threads.push_back(thread);
  thread->JumpTo(position);
  return thread;
}

void CScriptHost::DeleteThreads() {
  for (CScriptThread* thread : threads) delete thread;
  threads.clear();
  // Tells a RunThreadsOfFrame under way that its index belongs to an old list, even if the new
  // list is just as long.
  ++threadListNumber_;
  statementsCut_ = false;
  nextTurn_ = 0;
}

void CScriptHost::RunThreadsOfFrame() {
  // With three threads and a cut in thread 1, the next call runs 1 and 2; thread 0 waits for the
  // call after that.
  size_t turn = statementsCut_ ? nextTurn_ : 0;
  // Cleared before the early return, so halted scripts do not leave a cut frame pending.
  statementsCut_ = false;
  nextTurn_ = 0;
  if (!scriptsRunning || !scriptActive) return;
  statementTime_ = KitFrameGovernor().Shares().statements;
  statementStart_ = GetNowHiPerformanceCount();
  const uint64_t list = threadListNumber_;
  // The count is read again before each turn: threads made meanwhile have theirs in this frame.
  // A list made anew (a game loaded) waits for the next frame.
  for (; turn < threads.size() && list == threadListNumber_; ++turn) {
    // An earlier turn may have cleared scriptActive, for instance through EndPlay; the remaining
    // threads then get no turn.
    if (!scriptActive) break;
    CScriptThread* thread = threads[turn];
    if (thread->token == 0) thread->NextToken();
    if (thread->Run() != ThreadRunEnd::kStopped) {
      statementsCut_ = true;
      nextTurn_ = turn;
      break;
    }
  }
  statementStart_ = -1;
}

bool CScriptHost::StatementTimeSpent(int shares) const {
  // The clock counts microseconds and the share is in nanoseconds, hence the 1000: a share of
  // 4000000 with shares 2 is spent once more than 8000 microseconds have passed.
  return statementStart_ >= 0 &&
         (GetNowHiPerformanceCount() - statementStart_) * 1000 > statementTime_ * shares;
}

ScriptSymbol& CScriptHost::FindSymbol(const std::string& name, int mode, CScriptThread* asking) {
  const std::string upper = UpperCased(name);
  if (mode == 1) return Entry(upper, asking);
  // Must be asked before Entry, which creates a missing name.
  const bool exists = Symbols().Find(upper) != nullptr;
  if (mode == 0 && !exists && asking) {
    asking->Error((name + "という、ラベル、もしくは変数が見つかりません").c_str());
  } else if (mode == 2 && exists && asking) {
    asking->Error("そのラベルは既に定義されています");
  }
  // Reached after an error too, so the caller gets a usable reference in every mode.
  return Entry(upper, asking);
}

ScriptSymbol& CScriptHost::LookUpUpper(const std::string& name, CScriptThread* asking) {
  return Entry(name, asking);
}

ScriptSymbol& CScriptHost::LookUpNameAt(int32_t position, std::string_view upper,
                                        CScriptThread* asking) {
  ScriptSymbolTable& table = Symbols();
  using Kind = ScriptSymbolCache::Kind;
  if (ScriptSymbolTable::Entry* hit = symbolCache_.Find(table, position, Kind::kName, upper)) {
    return hit->second;
  }
  const std::string name(upper);
  ScriptSymbol& symbol = Entry(name, asking);
  if (&symbol != &overflowSymbol_) {
    symbolCache_.Remember(table, position, Kind::kName, table.FindEntry(name));
  }
  return symbol;
}

const ScriptSymbol* CScriptHost::FindLabelAt(int32_t position, std::string_view upper) {
  if (!g_gameData) return nullptr;
  ScriptSymbolTable& table = g_gameData->scriptSaveData.script.Variable;
  using Kind = ScriptSymbolCache::Kind;
  if (ScriptSymbolTable::Entry* hit = symbolCache_.Find(table, position, Kind::kLabel, upper)) {
    return &hit->second;
  }
  // Labels are stored with their colon, so START is sought as START:. A miss is not cached, so a
  // label added later is still found.
  ScriptSymbolTable::Entry* label = table.FindEntry(std::string(upper) + ":");
  if (label) symbolCache_.Remember(table, position, Kind::kLabel, label);
  return label ? &label->second : nullptr;
}

uint64_t CScriptHost::SymbolGeneration() const {
  return Symbols().Generation();
}

// A save holds at most maxSymbols names: a script that makes more (an array filled in a
// long loop) stops with an error instead of growing a game that could not be loaded again.
ScriptSymbol& CScriptHost::Entry(const std::string& upper, CScriptThread* asking) {
  ScriptSymbolTable& table = Symbols();
  if (ScriptSymbol* symbol = table.Find(upper)) return *symbol;
  // Names already present are found even in a full table; with a limit of 1000, the 1000th name is
  // created and the 1001st refused.
  if (table.Size() < maxSymbols) return table.LookUp(upper);
  if (asking) {
    asking->Error("変数が多すぎます");
  } else {
    LogError("変数が多すぎます [%s]", upper.c_str());
    scriptsRunning = 0;
  }
  overflowSymbol_ = ScriptSymbol();
  return overflowSymbol_;
}

int32_t CScriptHost::LineOfPosition(int32_t position) const {
  return ::LineOfPosition(scriptText, position);
}

ScriptLocation CScriptHost::GetFileAndLine(int32_t globalLine) const {
  return ::GetFileAndLine(scriptText, globalLine);
}

int32_t CScriptHost::GetGlobalLine(const ScriptLocation& location) const {
  return ::GetGlobalLine(scriptText, location);
}

ScriptLocation CScriptHost::LocationOfLine(int32_t line) const {
  for (const ScriptFileRange& file : scriptText.files) {
    if (file.first <= line && line < file.last) return {file.fileName, line - file.first};
  }
  return {std::string(), line};
}

void CScriptHost::UpdateCurrentLineInfo(int32_t position) {
  if (!g_scriptMain.currentLocation) return;
  *g_scriptMain.currentLocation = LocationOfLine(LineOfPosition(position - 2) - 1);
}

void CScriptHost::ShowMessage(const std::vector<std::string>& voices, bool,
                              const std::string& speaker, const std::string& body) {
  currentVoices = voices;
  currentName = speaker;
  currentText = body;
}

bool CScriptHost::IsSkipping() {
  return endRequested || (g_scriptMain.input && (g_scriptMain.input->buttons & InputSkip));
}

bool CScriptHost::IsAdvanceRequested() {
  return g_scriptMain.input && g_scriptMain.input->IsAdvancePressed();
}

bool CScriptHost::IsFastSkipping() {
  // IsSkipping is virtual and may count frames, so it is not called when endRequested already
  // decides.
  return endRequested || (IsSkipping() && g_globalConfig && g_globalConfig->skipSpeed == 100);
}

std::string CScriptHost::ResolveNudeModeFile(const std::string& name) const {
  if (!g_globalConfig || !g_globalConfig->nudeModeEnabled || nudeModePairs.empty()) return name;
  std::string changed = name;
  // Pairs apply in order to the result so far: a to b, then b to c, turns a into c.
  for (const auto& [from, to] : nudeModePairs) ReplaceAll(changed, from, to, false);
  return FileExists(g_dataFolder + changed, true) ? changed : name;
}

void SetScriptVariable(const std::string& name, double value) {
  Symbols().LookUp(UpperCased(name)).value = value;
}
