// Layers on a 1280 x 720 main screen with the camera centre at (640, 360), held by a script
// host in the main object: a 4 x 4 red "bg\red.png" and a 4 x 4 blue "bg\blue.png", written by
// the test into the data folder.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "adv/adv_script.h"
#include "adv/layers/adv_layer.h"
#include "app/main_fixture.h"
#include "base/task.h"
#include "display/curve_table.h"
#include "kit/testing.h"
#include "settings/save/game_data.h"
#include "settings/save/game_save_record.h"
#include "support/game_globals.h"
#include "support/pixels.h"
#include "support/temp_folder.h"

inline constexpr KitPixel kLayerRed{255, 0, 0, 255};
inline constexpr KitPixel kLayerBlue{0, 0, 255, 255};

class LayerFixture : public MainFixture {
 protected:
  LayerFixture() {
    width_ = 1280;
    height_ = 720;
  }
  void SetUp() override {
    MainFixture::SetUp();
    std::filesystem::create_directories(game_.Path() / "data/bg");
    WritePng(game_ / "data/bg/red.png", 4, 4, kLayerRed);
    WritePng(game_ / "data/bg/blue.png", 4, 4, kLayerBlue);
    CreateCurveTable();
    main_->script = new CAdvScript();
    host_ = main_->script;
  }
  void TearDown() override {
    // As the main object's run ends: the task list goes before the host and the curves.
    ShutdownTaskSystem();
    DestroyCurveTable();
    MainFixture::TearDown();
  }

  // The layer of slot n, loaded from the file.
  CAdvLayer* Load(int n, const std::string& file = "bg\\red.png") {
    host_->LoadLayer(n, false, false, file);
    return host_->GetLayer(n);
  }
  void Frames(int n, bool update = true) {
    for (int i = 0; i < n; ++i) main_->Frame(update);
  }
  KitPixel At(int x, int y) const { return KitTestReadPixel(screen_, x, y); }
  AdvLayerSaveRecord& Record(int n) { return g_gameData->gameSaveRecord->layers[n]; }
  int LiveLayers() const { return CountTasksOfKind(kLayerTaskKind); }

  TempFolder game_{"layers", true};
  DataFolders folders_{"data"};
  CAdvScript* host_ = nullptr;
};
