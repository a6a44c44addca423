// Script tests run in a headless game: the main object's frames run the threads of a probe host
// that registered every keyword, over a joined text, with the log collected.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adv/adv_script.h"
#include "app/main_fixture.h"
#include "base/log.h"
#include "script/interpreter/script_thread.h"
#include "settings/save/game_data.h"
#include "support/script_fixture.h"

// A host whose advance and skip requests the test sets, keeping every message shown.
class ProbeHost : public CAdvScript {
 public:
  struct Shown {
    std::vector<std::string> voices;
    std::string speaker;
    std::string body;
  };
  void ShowMessage(const std::vector<std::string>& voices, bool redisplay,
                   const std::string& speaker, const std::string& body) override {
    CAdvScript::ShowMessage(voices, redisplay, speaker, body);
    shown.push_back({voices, speaker, body});
  }
  bool IsSkipping() override { return skipping; }
  void OpenMessageWindow() override { ++windowOpens; }
  void CloseMessageWindow() override { ++windowCloses; }
  // Each advance is taken once, as one press is read once.
  bool IsAdvanceRequested() override {
    if (advances == 0) return false;
    --advances;
    return true;
  }

  bool skipping = false;
  int advances = 0;
  int windowOpens = 0;
  int windowCloses = 0;
  std::vector<Shown> shown;
};

// A main object over the kit's headless back end whose script host is a probe: frames are the
// main object's own, so the threads run as the game runs them.
class Interpreter : public MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    main_->fontsRequested = 0;
    host_ = new ProbeHost();
    main_->script = host_;
    main_->rand.Seed(1234);
    // The log stays in g_pendingLogText, where the tests read it.
    g_logSink = nullptr;
    g_pendingLogText.clear();
  }
  void TearDown() override {
    MainFixture::TearDown();
    g_pendingLogText.clear();
  }

  // Joins the files, defines their labels (mode 2 as at start-up, 1 as on resume) and starts the
  // main thread at the top.
  CScriptThread& Load(const std::vector<ScriptFile>& files, int mode = 2) {
    host_->DeleteThreads();
    host_->scriptText = JoinScripts(files);
    PreprocessScript(*host_, mode);
    return *host_->CreateThread(0);
  }
  CScriptThread& Load(const std::string& text) { return Load({{"a.txt", text}}); }

  // One frame of the main object with updates.
  void Frame() { main_->Frame(true); }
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

  ProbeHost* host_ = nullptr;  // owned by the main object
};
