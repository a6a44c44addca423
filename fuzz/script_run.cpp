// Arbitrary bytes as script text run by script threads for a few frames: once as the raw joined
// text (NUL bytes, lone line ends and no line table included) and once joined as the loader joins
// a file. Every thread must stay inside the text, and every frame must end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/log.h"
#include "base/rand.h"
#include "script/keyword_table.h"
#include "script/script_builder.h"
#include "script/script_host.h"
#include "script/script_thread.h"
#include "settings/save/game_data.h"

namespace {

constexpr int kFrames = 6;
constexpr int32_t kStatementsPerFrame = 20000;

// Advances every other frame, skipping in the last ones.
class FuzzHost : public CScriptHost {
 public:
  bool IsAdvanceRequested() const override { return (frame & 1) != 0; }
  bool IsSkipping() const override { return frame >= kFrames - 2; }
  int frame = 0;
};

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
}

// Labels and macros at line starts, as the start-up pass defines them, so that jumps are met.
void DefineLabels(const ScriptText& script) {
  for (size_t k = 1; k < script.lines.size(); ++k) {
    const std::string_view line =
        std::string_view(script.text)
            .substr(script.lines[k].start, script.lines[k].end - script.lines[k].start);
    for (std::string_view keyword : {"LABEL ", "MACRO "}) {
      if (line.substr(0, keyword.size()) != keyword) continue;
      std::string name;
      for (size_t i = keyword.size(); i < line.size() && line[i] > ' ' && name.size() < 127; ++i) {
        const char c = line[i];
        name += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      }
      g_gameData->scriptSaveData.script.Variable.SetNumber(name + ":", static_cast<double>(k + 2));
    }
  }
}

void RunFrames(ScriptText&& text) {
  ResetGame();
  DefineLabels(text);
  FuzzHost host;
  host.maxStatementsPerFrame = kStatementsPerFrame;
  host.scriptText = std::move(text);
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
  g_pendingLogText.clear();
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

  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ScriptText raw;
  raw.text.assign(bytes);
  raw.lines.push_back({0, 0});
  RunFrames(std::move(raw));

  ScriptText joined;
  const ScriptSource source{"fuzz.txt", bytes};
  if (JoinScriptSources({&source, 1}, "", false, joined).status == ScriptJoinStatus::kJoined) {
    RunFrames(std::move(joined));
  }
  return 0;
}
