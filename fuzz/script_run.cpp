// Arbitrary bytes as script text, through the label pass in both modes and then run by script
// threads for a few frames: once as the raw joined text (NUL bytes, lone line ends and no line
// table included) and once joined as the loader joins a file. Every pass must reach the end of
// the text, every thread must stay inside it, and every frame must end; and each run must end
// the same with expressions computed from their first reading as with every one read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/log.h"
#include "base/rand.h"
#include "script/commands/keyword_table.h"
#include "script/interpreter/script_builder.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"
#include "settings/save/game_data.h"

namespace {

constexpr int kFrames = 6;
// Low enough that a text making 1024 threads that loop still runs many inputs a second.
constexpr int32_t kStatementsPerFrame = 1000;

// Advances every other frame, skipping in the last ones.
class FuzzHost : public CScriptHost {
 public:
  bool IsAdvanceRequested() override { return (frame & 1) != 0; }
  bool IsSkipping() override { return frame >= kFrames - 2; }
  int frame = 0;
};

bool g_debugMode = false;

void Check(bool condition) {
  if (!condition) std::abort();
}

void ResetGame() {
  ScriptSymbolTable& table = g_gameData->scriptSaveData.script.Variable;
  table.Clear();
  RegisterScriptKeywords(
      1, [&table](const std::string& name, int32_t) -> ScriptSymbol& { return table.LookUp(name); },
      [](const std::string&, uint32_t) {});
  InitGameSaveRecord(*g_gameData->gameSaveRecord);
  // The name a string statement stores into is left by the run before.
  g_gameData->lastVariableName.clear();
  g_gameData->resultVariableName.clear();
}

// The label pass twice, as start-up (define mode) and then a resume in debug mode (create mode)
// run it: each reads to the end of the text, and its labels and scenes lie inside it.
void RunLabelPasses(CScriptHost& host) {
  const auto size = static_cast<int32_t>(host.scriptText.text.size());
  const auto lines = static_cast<int32_t>(host.scriptText.lines.size());
  for (const int mode : {2, 1}) {
    g_debugMode = mode == 1;
    CScriptThread pass(host);
    pass.JumpTo(0);
    Check(pass.Preprocess(mode));
    Check(pass.AtEnd() && pass.readPos <= size + 1);
    for (const ScriptLabelEntry& label : host.labels) {
      Check(label.name.size() < kScriptNameSize && label.line >= 3 && label.line <= lines + 2);
    }
    for (const ScriptLabelEntry& scene : host.sceneLabels) {
      Check(scene.line >= 0 && scene.line <= lines + 2);
    }
    Check(host.debugImageNames.size() == host.debugImagePairs.size());
    Check(std::is_sorted(host.debugImageNames.begin(), host.debugImageNames.end()));
  }
  g_debugMode = false;
}

// A NaN left in a variable is the same NaN either way: numbers are compared by their bits.
bool SameSymbols(const ScriptSymbolTable& a, const ScriptSymbolTable& b) {
  if (a.Size() != b.Size()) return false;
  for (const auto& [name, symbol] : a) {
    const ScriptSymbol* other = b.Find(name);
    if (!other || other->type != symbol.type || other->sym != symbol.sym ||
        other->strValue != symbol.strValue ||
        std::memcmp(&other->value, &symbol.value, sizeof symbol.value) != 0) {
      return false;
    }
  }
  return true;
}

// What a run leaves that a script or the player could see.
struct RunOutcome {
  ScriptSymbolTable symbols;
  std::string lastVariableName;
  std::string log;
  std::vector<std::pair<int32_t, int32_t>> threads;  // token and read position of each
  bool operator==(const RunOutcome& other) const {
    return SameSymbols(symbols, other.symbols) && lastVariableName == other.lastVariableName &&
           log == other.log && threads == other.threads;
  }
};

RunOutcome RunFrames(ScriptText text, bool rememberExpressions) {
  ResetGame();
  g_scriptMain.rand->Seed(1);
  FuzzHost host;
  host.maxStatementsPerFrame = kStatementsPerFrame;
  host.expressionMemo.enabled = rememberExpressions;
  host.scriptText = std::move(text);
  RunLabelPasses(host);
  host.scriptsRunning = 1;
  host.CreateThread(0);
  const auto size = static_cast<int32_t>(host.scriptText.text.size());
  for (host.frame = 0; host.frame < kFrames; ++host.frame) {
    // An error stops the scripts; the next frame goes on, so that more of the text is run.
    host.scriptsRunning = 1;
    for (size_t i = 0; i < host.threads.size(); ++i) {
      CScriptThread* thread = host.threads[i];
      if (thread->token == 0) thread->NextToken();
      thread->Run();
    }
    Check(host.threads.size() <= kMaxScriptThreads);
    for (const CScriptThread* thread : host.threads) {
      Check(thread->readPos >= 0 && thread->readPos <= size + 1);
      Check(std::string_view(thread->tokenText).size() <= static_cast<size_t>(kTokenTextSize));
    }
  }
  RunOutcome outcome{g_gameData->scriptSaveData.script.Variable, g_gameData->lastVariableName,
                     g_pendingLogText, {}};
  for (const CScriptThread* thread : host.threads) {
    outcome.threads.emplace_back(thread->token, thread->readPos);
  }
  g_pendingLogText.clear();
  return outcome;
}

// Expressions computed from their first reading must leave exactly what reading them does.
void RunBothWays(const ScriptText& text) {
  Check(RunFrames(text, true) == RunFrames(text, false));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CGameData* game = [] {
    g_gameData = new CGameData();
    return g_gameData;
  }();
  (void)game;
  static CRand rand;
  g_scriptMain.rand = &rand;
  g_scriptMain.isDebugMode = [] { return g_debugMode; };

  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ScriptText raw;
  raw.text.assign(bytes);
  raw.lines.push_back({0, 0});
  RunBothWays(raw);

  ScriptText joined;
  const ScriptSource source{"fuzz.txt", bytes};
  if (JoinScriptSources({&source, 1}, "", false, joined).status == ScriptJoinStatus::kJoined) {
    RunBothWays(joined);
  }
  return 0;
}
