// Text objects on the solid-block test font: every glyph of it is an 8 x 16 block one dot right
// of the pen with an advance of 10, and the spaces are blank.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "adv/story_hosts.h"
#include "base/archive/archive_lz.h"
#include "display/text/text.h"
#include "kit/font.h"
#include "support/fntf_writer.h"
#include "support/game_globals.h"
#include "support/temp_folder.h"

class TextFontFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFontDataDecoder(ArchiveLzDecode);
    const std::vector<uint8_t> bytes = WriteTestFont(StandardTestFont());
    fontPath_ = folder_.Write("test.fntf", std::string(bytes.begin(), bytes.end()));
    // User options made by a test read and save their file here.
    g_userDataFolder = folder_.Path().string() + "/";
  }
  void TearDown() override {
    g_userDataFolder.clear();
    RemoveStoryHosts();
    g_advMain.script = nullptr;
    ClearFontCache();
    InitFontToHandle();
  }

  // Size 16 and a line gap of 4 make a line pitch of 20; the area is 100 wide.
  void UseTestFont(CText& text) const {
    text.fontFile = fontPath_;
    text.size = 16;
    text.SetupFont();
    text.lineGap = 4;
    text.areaWidth = 100;
  }
  // The story's text host over a script host whose AddSpaceAtConversation setting is `on`.
  void UseScriptHost(bool on) {
    script_ = std::make_unique<CAdvScript>();
    script_->AddSpaceAtConversation = on;
    scriptPointer_ = script_.get();
    InstallStoryHosts();
    g_advMain.script = &scriptPointer_;
  }

  LogCapture log_;
  TempFolder folder_{"text"};
  std::string fontPath_;
  std::unique_ptr<CAdvScript> script_;
  CAdvScript* scriptPointer_ = nullptr;
};
