// A script host over a joined text with every keyword registered, a game state of its own and
// the log collected; frames are stepped as the main object steps them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log.h"
#include "base/rand.h"
#include "script/script_host.h"
#include "script/script_thread.h"
#include "settings/save/game_data.h"
#include "support/script_fixture.h"

// A host whose advance and skip requests the test sets, keeping every message shown.
class ProbeHost : public CScriptHost {
 public:
  struct Shown {
    std::vector<std::string> voices;
    std::string speaker;
    std::string body;
  };
  void ShowMessage(const std::vector<std::string>& voices, bool redisplay,
                   const std::string& speaker, const std::string& body) override {
    CScriptHost::ShowMessage(voices, redisplay, speaker, body);
    shown.push_back({voices, speaker, body});
  }
  bool IsSkipping() const override { return skipping; }
  // Each advance is taken once, as one press is read once.
  bool IsAdvanceRequested() const override {
    if (advances == 0) return false;
    --advances;
    return true;
  }

  bool skipping = false;
  mutable int advances = 0;
  std::vector<Shown> shown;
};

class Interpreter : public ::testing::Test {
 protected:
  void SetUp() override {
    g_gameData = new CGameData();
    RegisterCoreKeywords();
    g_pendingLogText.clear();
    rand_.Seed(1234);
    g_scriptMain =
        ScriptMainLinks{&systemScreenOpen_, &drawRequested_, nullptr, &rand_, &location_};
  }
  void TearDown() override {
    host_.DeleteThreads();
    g_scriptMain = ScriptMainLinks();
    delete g_gameData;
    g_gameData = nullptr;
    g_pendingLogText.clear();
  }

  // Joins the files, defines their labels (mode 2 as at start-up, 1 as on resume) and starts the
  // main thread at the top.
  CScriptThread& Load(const std::vector<ScriptFile>& files, int mode = 2) {
    host_.DeleteThreads();
    host_.scriptText = JoinScripts(files);
    PreprocessScript(host_, mode);
    return *host_.CreateThread(0);
  }
  CScriptThread& Load(const std::string& text) { return Load({{"a.txt", text}}); }

  // One pass over the threads, as a frame with updates makes it.
  void Frame() {
    if (!host_.scriptsRunning || !host_.scriptActive) return;
    for (size_t i = 0; i < host_.threads.size(); ++i) {
      CScriptThread* thread = host_.threads[i];
      if (thread->token == 0) thread->NextToken();
      thread->Run();
    }
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }

  double Var(const std::string& name) {
    return g_gameData->scriptSaveData.script.Variable.LookUp(name).value;
  }
  bool Has(const std::string& name) {
    return g_gameData->scriptSaveData.script.Variable.Find(name) != nullptr;
  }
  const std::string& Log() { return g_pendingLogText; }
  GameSaveRecord& Record() { return *g_gameData->gameSaveRecord; }

  ProbeHost host_;
  uint8_t systemScreenOpen_ = 0;
  uint8_t drawRequested_ = 0;
  CRand rand_;
  ScriptLocation location_;
};
