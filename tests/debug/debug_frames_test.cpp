// The debug windows over running frames: what the debug flag and Home show, the LOG window's
// log, filter and CLEAR, the game's keys while a debug text field is typed into, the menus,
// where windows opened from them go, and every window drawn without an ImGui assertion.

#include <imgui_internal.h>

#include <filesystem>

#include "base/log.h"
#include "debug/debug_main_links.h"
#include "debug_fixture.h"
#include "io/input.h"
#include "settings/save/game_data.h"

namespace {

class DebugFrames : public DebugFixture {
 protected:
  bool GameSeesDownHeld() {
    KitTestKeyDown(kKeyDown);
    Frames(1);
    const bool seen = (main_->input.buttons & InputDown) != 0;
    KitTestKeyUp(kKeyDown);
    Frames(1);
    return seen;
  }
  size_t ShownLineCount() { return Debug().logPanel.ShownLines().size(); }
};

TEST_F(DebugFrames, WithTheFlagOffNothingIsDrawnWhileTheLogGrows) {
  settings_->debugMode = false;
  LogError("first %d", 1);
  Frames(3);
  LogError("second");
  Frames(3);
  EXPECT_FALSE(Drawn("LOG WINDOW"));
  EXPECT_FALSE(Drawn("##MainMenuBar"));
  const std::string_view text = Debug().logPanel.Text();
  EXPECT_NE(text.find("Error:first 1\n"), std::string_view::npos);
  EXPECT_NE(text.find("Error:second\n"), std::string_view::npos);
  EXPECT_TRUE(GameSeesDownHeld());

  // Switched on, the log is all there.
  settings_->debugMode = true;
  Frames(2);
  EXPECT_TRUE(Drawn("LOG WINDOW"));
  EXPECT_TRUE(Drawn("##MainMenuBar"));
}

TEST_F(DebugFrames, StartUpTextStandsFirstAndPercentSignsStayAsLogged) {
  // Written while no debug system took the log, as during start-up.
  g_logSink = nullptr;
  LogInfo("start-up line");
  g_logSink = g_debugSystem;
  const char* path = "data\\%s %n %d.png";
  LogError("%s 読み込みに失敗しました", path);
  g_logSink = nullptr;
  LogWarning("pending %s", path);
  g_logSink = g_debugSystem;
  Frames(1);  // the frame moves what waits into the panel
  EXPECT_EQ(Debug().logPanel.Text(),
            "Info : start-up line\n"
            "Error:data\\%s %n %d.png 読み込みに失敗しました\n"
            "Warning:pending data\\%s %n %d.png\n");
  EXPECT_TRUE(g_pendingLogText.empty());
  EXPECT_TRUE(Drawn("LOG WINDOW"));

  // The tools' own lines take names as arguments: a "%" in them is never read.
  Debug().fileCopyPanel.AddLog("%s をコピーしました\n", path);
  EXPECT_EQ(Debug().fileCopyPanel.Text(), "data\\%s %n %d.png をコピーしました\n");
}

TEST_F(DebugFrames, TheFilterNarrowsTheLogAndHoldsTheGameKeysOnlyWhileTyped) {
  LogError("START line");
  LogInfo("LATER one");
  LogInfo("other");
  LogInfo("LATER two");
  Frames(2);
  ASSERT_TRUE(Drawn("LOG WINDOW"));
  const size_t allLines = ShownLineCount();
  EXPECT_EQ(allLines, 4u);

  Click("FILTER");
  Type("LATER");
  EXPECT_EQ(ShownLineCount(), 2u);
  EXPECT_TRUE(main_->input.keysSuspended);
  EXPECT_FALSE(GameSeesDownHeld()) << "typing does not drive the game";
  // Lines that arrive later are filtered too.
  LogInfo("LATER three");
  LogInfo("no");
  Frames(1);
  EXPECT_EQ(ShownLineCount(), 3u);

  for (int i = 0; i < 5; ++i) Press(kKeyBack);
  EXPECT_EQ(ShownLineCount(), 6u) << "an empty filter shows every line again";

  // Closing the window gives the keys back at once (ImGui lets the field go a frame later).
  Debug().logWindowOpen = false;
  Frames(1);
  EXPECT_FALSE(main_->input.keysSuspended);
  Frames(1);
  EXPECT_TRUE(GameSeesDownHeld());
}

TEST_F(DebugFrames, HomeHidesEveryWindowWhileTheLogGrowsAndGivesTheKeysBack) {
  LogError("shown");
  Frames(2);
  Click("FILTER");
  Type("x");
  ASSERT_TRUE(main_->input.keysSuspended);
  Debug().variableWindowOpen = true;

  // Hidden as Home hides it: the keys the field held come back at once.
  main_->imguiVisible = 0;
  Frames(1);
  EXPECT_FALSE(main_->input.keysSuspended);
  LogError("while hidden");
  Frames(2);
  EXPECT_FALSE(Drawn("LOG WINDOW"));
  EXPECT_FALSE(Drawn("VARIABLE INFORMAION"));
  EXPECT_NE(Debug().logPanel.Text().find("Error:while hidden\n"), std::string_view::npos);
  EXPECT_TRUE(GameSeesDownHeld());

  Press(kKeyHome);
  EXPECT_TRUE(Drawn("LOG WINDOW"));
  EXPECT_TRUE(Drawn("VARIABLE INFORMAION"));
}

TEST_F(DebugFrames, HomeWorksWhileAWindowHoldsTheMouseOrATextField) {
  LogError("shown");
  Frames(2);
  int x = 0;
  int y = 0;
  ASSERT_TRUE(KitTestImGuiItemCentre("FILTER", &x, &y));
  // Which hold keeps ImGui's input from the game: the pointer resting on a window, or the
  // filter field typed into with the pointer away from every window.
  for (const bool typing : {false, true}) {
    if (typing) {
      Click("FILTER");
      Type("x");
      ASSERT_TRUE(main_->input.keysSuspended);
      KitTestSetMousePoint(1270, 710);
    } else {
      KitTestSetMousePoint(x, y);
    }
    Frames(1);
    ASSERT_TRUE(ImGuiBackendHoldsMouse() || ImGui::GetIO().WantTextInput) << typing;
    Press(kKeyHome);
    EXPECT_EQ(main_->imguiVisible, 0) << typing;
    EXPECT_FALSE(Drawn("LOG WINDOW")) << typing;
    EXPECT_FALSE(main_->input.keysSuspended) << typing;
    // Shown again by the next Home, once only (toggled neither twice nor not at all).
    Press(kKeyHome);
    EXPECT_EQ(main_->imguiVisible, 1) << typing;
    EXPECT_TRUE(Drawn("LOG WINDOW")) << typing;
  }
}

TEST_F(DebugFrames, HomeCountsInFramesWhoseDrawingIsSkipped) {
  LogError("shown");
  Frames(2);
  // The battle's fast mode draws one frame in four; a press every third frame lands in each of
  // the four in turn.
  main_->battleFastMode = 1;
  for (int press = 1; press <= 8; ++press) {
    KitTestKeyDown(kKeyHome);
    Frames(1);
    KitTestKeyUp(kKeyHome);
    EXPECT_EQ(main_->imguiVisible, press % 2 == 0 ? 1 : 0) << press;
    Frames(2);
  }
  main_->battleFastMode = 0;
  Frames(1);
  EXPECT_TRUE(Drawn("LOG WINDOW"));
}

TEST_F(DebugFrames, ClearEmptiesThePanelAndTheNextLineCountsFromTheStart) {
  LogError("one");
  LogInfo("two");
  Frames(2);
  Click("CLEAR");
  EXPECT_TRUE(Debug().logPanel.Text().empty());
  EXPECT_TRUE(Debug().logPanel.LineEnds().empty());
  LogInfo("ab");
  EXPECT_EQ(Debug().logPanel.Text(), "Info : ab\n");
  EXPECT_EQ(Debug().logPanel.LineEnds(), (std::vector<size_t>{9}));
}

int g_glyphRangeSaves = 0;

TEST_F(DebugFrames, MenusToggleWindowsAndSetThePlayAids) {
  g_glyphRangeSaves = 0;
  g_debugMain.saveGlyphRanges = [] {
    ++g_glyphRangeSaves;
    return true;
  };
  Frames(2);
  ChooseMenuItem(" ウィンドウ", " 変数");
  EXPECT_TRUE(Debug().variableWindowOpen);
  EXPECT_TRUE(Drawn("VARIABLE INFORMAION"));
  ChooseMenuItem(" ウィンドウ", " 変数");
  EXPECT_FALSE(Debug().variableWindowOpen);

  ChooseMenuItem(" デバッグ設定", " 高速", " スキップ速度");
  EXPECT_EQ(options_->skipSpeed, 75);
  ChooseMenuItem(" デバッグ設定", " 高速", " スキップ速度");
  EXPECT_EQ(options_->skipSpeed, 75) << "the marked item chosen again keeps the value";
  ChooseMenuItem(" デバッグ設定", " 自動選択(工事中)", " 選択肢");
  EXPECT_EQ(options_->debugAutoChoice, 1);
  ChooseMenuItem(" デバッグ設定", " サウンドをミュートする");
  EXPECT_TRUE(options_->masterMute);
  ChooseMenuItem(" デバッグ設定", " CG/シーンモードをすべてオープン");
  EXPECT_TRUE(options_->debugOpenAllGallery);

  ChooseMenuItem(" ツール", " システムフォントレンジファイルの作成");
  EXPECT_EQ(g_glyphRangeSaves, 1);
  ChooseMenuItem(" ツール", "ファイルパック");
  EXPECT_TRUE(Debug().filePackWindowOpen);
  ChooseMenuItem(" システム設定", "ゲーム初期値設定");
  EXPECT_TRUE(Drawn("初期値設定"));
}

TEST_F(DebugFrames, WindowsOpenedOneAfterTheOtherFromTheMenuHideNoTitleBar) {
  // Two that fit side by side open apart in either order; a third goes where it hides the title
  // bar of neither.
  using Titles = std::vector<std::pair<const char*, const char*>>;
  Frames(2);
  const Titles orders[] = {
      {{" システム情報", "SYSTEM INFORMAION"}, {" 変数", "VARIABLE INFORMAION"}},
      {{" 変数", "VARIABLE INFORMAION"},
       {" システム情報", "SYSTEM INFORMAION"},
       {" レイヤ", "LAYER INFORMAION"}},
  };
  for (const Titles& order : orders) {
    std::vector<const ImGuiWindow*> opened;
    for (const auto& [item, title] : order) {
      SCOPED_TRACE(title);
      ChooseMenuItem(" ウィンドウ", item);
      const ImGuiWindow* window = ImGui::FindWindowByName(title);
      ASSERT_TRUE(window && window->Active);
      for (const ImGuiWindow* before : opened) {
        if (opened.size() == 1) {
          EXPECT_FALSE(window->Rect().Overlaps(before->Rect()));
        }
        EXPECT_FALSE(window->Rect().Overlaps(before->TitleBarRect())) << before->Name;
      }
      opened.push_back(window);
    }
    for (const auto& [item, title] : order) ChooseMenuItem(" ウィンドウ", item);
    for (const auto& [item, title] : order) EXPECT_FALSE(Drawn(title)) << title;
  }
}

TEST_F(DebugFrames, EveryWindowDrawsWithoutAnImGuiAssertion) {
  g_gameData->scriptSaveData.script.Variable.SetNumber("V", 2.5);
  g_gameData->scriptSaveData.script.Variable.SetNumber("LATER:", 7.0);
  CDebugSystem& debug = Debug();
  for (bool* flag : {&debug.logWindowOpen, &debug.galleryInfoWindowOpen, &debug.sceneInfoWindowOpen,
                     &debug.fileCheckInfoWindowOpen, &debug.fileCopyWindowOpen,
                     &debug.filePackWindowOpen, &debug.layerWindowOpen, &debug.systemWindowOpen,
                     &debug.variableWindowOpen, &debug.voiceWindowOpen, &debug.scriptViewOpen,
                     &debug.engineEditorOpen, &debug.initialValueEditorOpen}) {
    *flag = true;
  }
  debug.galleryInfoPanel.AddLog("%d\n", 1);
  Frames(2);
  for (const char* title :
       {"LOG WINDOW", "GALLERY INFO WINDOW", "SCENE INFO WINDOW", "FILE CHECK INFO WINDOW",
        "FILE COPY WINDOW", "LAYER INFORMAION", "SYSTEM INFORMAION", "VARIABLE INFORMAION",
        "VOICE INFORMAION", "初期値設定"}) {
    EXPECT_TRUE(Drawn(title)) << title;
  }
  // Every menu and submenu opened once, and every node of the initial-value editor.
  for (const char* menu : {" ウィンドウ", " デバッグ設定", " ツール", " システム設定"}) {
    int x = 0;
    int y = 0;
    ASSERT_TRUE(KitTestImGuiItemCentre(menu, &x, &y)) << menu;
    ClickAt(x, y);
    for (const char* submenu : {" スキップ速度", " 選択肢"}) {
      int subX = 0;
      int subY = 0;
      if (!KitTestImGuiItemCentre(submenu, &subX, &subY)) continue;
      KitTestSetMousePoint(subX, subY);
      Frames(2);
    }
    ClickAt(x, y);
  }
  for (const char* node :
       {"システム", "サウンド", "ボイス", "テキスト", "インターフェース", "その他"}) {
    Click(node);
  }
  Frames(2);

  // The SYSTEM window samples every 100 ms of the kit clock.
  for (int frame = 0; frame < 12; ++frame) {
    KitTestAdvanceClock(16);
    Frames(1);
  }
  EXPECT_GT(debug.fpsHistory.back(), 0.0);
  EXPECT_EQ(debug.fpsHistory.size(), CDebugSystem::kHistoryLength);
  ASSERT_NE(debug.loadSampler, nullptr);
  EXPECT_GT(debug.memoryHistory.back(), 0);

  // No voice has played: the bar stands at 0.
  EXPECT_EQ(debug.voiceTotal, 0);
  EXPECT_EQ(debug.VoiceFraction(), 0.0f);
}

TEST_F(DebugFrames, TheInitialValueEditorEditsTheOptionsAndSavesThemAsDefaults) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::create_directories(folder_ / "kuv" / "settings");
  std::filesystem::current_path(folder_);
  Debug().initialValueEditorOpen = true;
  Frames(2);
  Click("システム");
  ASSERT_TRUE(options_->enableAutoSave);
  Click("オートセーブ");
  EXPECT_FALSE(options_->enableAutoSave);
  Frames(1);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "kuv" / "settings" / "globalconfig.kuvsettings"))
      << "editing saves nothing";
  Click("システム");  // closed again, the button is in view
  Click("デフォルト設定を保存");
  for (const std::filesystem::path& file :
       {folder_ / "kuv" / "settings" / "globalconfig.kuvsettings",
        std::filesystem::path(g_userDataFolder) / "globalconfig.kuvsettings"}) {
    CGlobalConfig saved;
    ASSERT_TRUE(saved.LoadFile(file.string())) << file;
    EXPECT_FALSE(saved.enableAutoSave) << file;
  }
  std::filesystem::current_path(before);
}

}  // namespace

namespace {

TEST_F(DebugFrames, TheVoiceWindowFollowsAPlayingVoiceAndKeepsItsLastValuesOnceItStops) {
  UseToneSounds({"voice/a01.wav"});
  Debug().voiceWindowOpen = true;
  Frames(1);
  EXPECT_EQ(Debug().VoiceFraction(), 0.0f) << "no voice yet";
  main_->voice[0].Play(false, 0, "voice\\a01.wav", 1.0f);
  Frames(1);
  EXPECT_EQ(Debug().voiceTotal, 1000);
  EXPECT_EQ(Debug().voiceName, "A01.WAV");
  KitTestMixSamples(24000);
  Frames(1);
  EXPECT_NEAR(Debug().voicePosition, 500, 25);
  EXPECT_NEAR(Debug().VoiceFraction(), 0.5f, 0.03f);
  main_->voice[0].Stop();
  Frames(2);
  EXPECT_EQ(Debug().voiceTotal, 1000);
  EXPECT_NEAR(Debug().voicePosition, 500, 25) << "the bar keeps where the voice was";
  EXPECT_TRUE(Drawn("VOICE INFORMAION"));
  EndToneSounds();
}

}  // namespace
