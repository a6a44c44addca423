// Single-word layer statements run by a script thread over a host with real layers, slots 0..127
// loaded from a 4 x 4 red "bg\\red.png" or blue "bg\\blue.png" the test writes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "adv/layers/adv_layer.h"
#include "base/task.h"
#include "display/curve_table.h"
#include "interpreter_fixture.h"
#include "support/game_globals.h"
#include "support/pixels.h"
#include "support/temp_folder.h"

class LegacyLayerFixture : public Interpreter {
 protected:
  void SetUp() override {
    Interpreter::SetUp();
    std::filesystem::create_directories(game_.Path() / "data/bg");
    WritePng(game_ / "data/bg/red.png", 4, 4, KitPixel{255, 0, 0, 255});
    WritePng(game_ / "data/bg/blue.png", 4, 4, KitPixel{0, 0, 255, 255});
    CreateCurveTable();
  }
  void TearDown() override {
    ShutdownTaskSystem();
    DestroyCurveTable();
    Interpreter::TearDown();
  }
  // Runs the lines on the script thread alone, so that no layer update follows; N is 1 when the
  // line after them ran.
  void Run(const std::string& lines) {
    Load("N = 0\n" + lines + "\nN = 1\nEND\n").Run();
  }
  CAdvLayer* LoadSlot(int n, const char* file = "bg\\red.png") {
    host_->LoadLayer(n, false, false, file);
    return host_->GetLayer(n);
  }
  CAdvLayer* Layer(int n) { return host_->GetLayer(n); }
  int LiveLayers() const { return CountTasksOfKind(kLayerTaskKind); }

  TempFolder game_{"legacy_layers", true};
  DataFolders folders_{"data"};
};
