// A main object over a 1280 x 720 screen with ImGui set up as the program does, the debug flag
// on, frames stepped by the test and ImGui items clicked where their windows noted them.
#pragma once

#include <string>

#include "app/main_fixture.h"
#include "debug/debug_system.h"
#include "debug_windows_fixture.h"
#include "kit/input.h"
#include "kit/testing.h"

class DebugFixture : public DebugWindowsFixture<MainFixture> {
 protected:
  void SetUp() override {
    DebugWindowsFixture::SetUp();
    // What the main object's start logged stays out of the tests' logs.
    g_debugSystem->logPanel.Clear();
    g_pendingLogText.clear();
  }

  void ClickAt(int x, int y) { ImGuiClickAt(x, y); }
  void Press(int key) {
    KitTestKeyDown(key);
    Frames(1);
    KitTestKeyUp(key);
    Frames(1);
  }
};
