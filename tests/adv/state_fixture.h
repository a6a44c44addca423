// A headless game whose story is saved and loaded: a main object over the kit's headless back
// end, a data folder with two pictures, tone sounds and a voice, and an adventure host over a
// script joined in memory, started as the start-up load starts it. The host (and the main
// object) can be made anew over the same save folder, as a restarted game is.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adv/adv_script.h"
#include "adv/layers/adv_layer.h"
#include "app/main_fixture.h"
#include "base/log.h"
#include "base/task.h"
#include "display/curve_table.h"
#include "io/button_set.h"
#include "kit/testing.h"
#include "settings/save/game_data.h"
#include "support/pixels.h"
#include "support/script_fixture.h"
#include "undrawn_frames.h"

class StateFixture : public MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    main_->fontsRequested = 0;
    UseToneSounds({"music/theme.ogg", "crowd", "voice/b02.ogg"});
    KitTestSetManualMixer(false);
    std::filesystem::create_directories(folder_ / "data/bg");
    std::filesystem::create_directories(folder_ / "data/select");
    WritePng((folder_ / "data/bg/red.png").string(), 4, 4, KitPixel{255, 0, 0, 255});
    WritePng((folder_ / "data/bg/blue.png").string(), 4, 4, KitPixel{0, 0, 255, 255});
    WritePng((folder_ / "data/select/bar.png").string(), 200, 40, KitPixel{40, 40, 40, 255});
    // A reset reads the name plates again; without them the scripts would stop.
    std::ofstream(folder_ / "data/nameplate.xml") << "<name/>";
    settings_->namePlateFile = "nameplate.xml";
    CreateCurveTable();
    g_logSink = nullptr;
    g_pendingLogText.clear();
  }
  void TearDown() override {
    // As the run ends: the task list goes before the host and the curves.
    ShutdownTaskSystem();
    DestroyCurveTable();
    EndToneSounds();
    MainFixture::TearDown();
    g_pendingLogText.clear();
  }

  // A new host over the files, as the start-up load leaves it: labels defined, the start
  // snapshot written, the main thread at the top. The host before it goes first.
  CAdvScript& MakeHost(const std::vector<ScriptFile>& files) {
    if (main_->script) main_->script->DeleteLayersKeepingRecords();
    delete main_->script;
    main_->script = nullptr;
    host_ = new CAdvScript();
    main_->script = host_;
    host_->scriptText = JoinScripts(files);
    PreprocessScript(*host_, 2);
    ChoiceLayout& layout = host_->choiceLayout;
    layout.barImage = "select\\bar.png";
    layout.baseX = 60;
    layout.baseY = 120;
    host_->SaveGame(999);
    host_->CreateThread(0);
    return *host_;
  }
  // The game ends and starts again over the same folders: a new main object, game state and
  // task list.
  void Restart() {
    ShutdownTaskSystem();
    delete main_;
    main_ = new CMain(width_, height_, 60, screen_);
    main_->fontsRequested = 0;
    host_ = nullptr;
  }

  // `count` frames; with `onlyLastFrameDrawn_` set, the frames before the last of them are left
  // undrawn (a test that reads no pixels while it waits).
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      if (onlyLastFrameDrawn_) {
        DriveFrameDrawnOrNot(*main_, i == count - 1);
      } else {
        main_->Frame(true);
      }
    }
  }
  // A left click at the point: pressed for a frame, let go, and a frame for what follows.
  void ClickAt(int x, int y) {
    KitTestSetMousePoint(x, y);
    KitTestSetMouseButtons(1);
    Frames(1);
    KitTestSetMouseButtons(0);
    Frames(2);
  }
  // A key pressed for a frame and let go, and a frame for what follows.
  void Key(int key) {
    KitTestKeyDown(key);
    Frames(1);
    KitTestKeyUp(key);
    Frames(1);
  }
  // The last-made task of the kind; null when none runs.
  template <typename T>
  T* FindTask(int32_t kind) {
    T* found = nullptr;
    WalkTasks([&found, kind](Task* task) {
      if (task->kind == kind) found = dynamic_cast<T*>(task);
    });
    return found;
  }
  // A top menu from the button elements (each drawn with data/kuv/menu/b.png, 20 x 20), shown
  // while the mouse is above `areaBottom`.
  void UseTopMenu(const std::string& buttons, int areaBottom = 40) {
    std::filesystem::create_directories(folder_ / "data/kuv/menu");
    WritePng((folder_ / "data/kuv/menu/b.png").string(), 20, 20, {200, 200, 200, 255});
    settings_->menuFile = "kuv\\menu\\menu.xml";
    settings_->menuFolder = "kuv\\menu\\";
    std::ofstream(folder_ / "data/kuv/menu/menu.xml")
        << "<advtopmenu><position x=\"0\" y=\"0\" height=\"40\" hiddenx=\"0\" hiddeny=\"-40\""
        << " time=\"5\"/><area left=\"-1\" right=\"1280\" top=\"-1\" bottom=\"" << areaBottom
        << "\"/><button>" << buttons << "</button></advtopmenu>";
  }
  static std::string MenuButton(const char* name, int x, int y = 5) {
    return "<" + std::string(name) + " x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" normal=\"b.png\" over=\"b.png\"/>";
  }
  double Var(const std::string& name) {
    const ScriptSymbol* symbol = g_gameData->scriptSaveData.script.Variable.Find(name);
    return symbol ? symbol->value : -1.0;
  }
  GameSaveRecord& Record() { return *g_gameData->gameSaveRecord; }
  bool SlotExists(int slot) const {
    return std::filesystem::exists(g_saveDataFolder + g_gameData->SlotFileName(slot));
  }
  bool Logged(const std::string& text) const {
    return g_pendingLogText.find(text) != std::string::npos;
  }
  // The line-table index the main thread stands on.
  int MainLine() const { return host_->LineOfPosition(host_->threads.front()->readPos); }

  CAdvScript* host_ = nullptr;  // owned by the main object
  bool onlyLastFrameDrawn_ = false;
};
