// A developer's road through the debug windows over a story that fails: the error stops the
// story and opens the log, a label of the jump menu starts it again there, the variable window
// shows what the label's part set, the log is filtered for it, Home hides everything while the
// log grows, and after typing into 基本設定 and closing it the game has its keys again.
#include <algorithm>
#include <string>

#include "story_debug_fixture.h"

namespace {

constexpr char kStory[] =
    "LABEL START\n"
    "V = 2\n"
    "\n＠\nHello.\n\n"
    "GOTO MISSING\n"
    "LABEL LATER\n"
    "V = 3\n"
    "\n＠\nLater.\n\n"
    "GOTO AFTER_LATER\n";

class LabelJumpScenario : public StoryDebugFixture {
 protected:
  // Reads the message shown, with the overlay out of the way of the click.
  void ReadMessage() {
    Frames(40);
    ClickAt(5, 700);
    Frames(5);
  }
};

TEST_F(LabelJumpScenario, TheJumpMenuRestartsAStoryStoppedByAnErrorAtTheChosenLabel) {
  LogInfo("start-up text");
  MakeHost({{"a.txt", kStory}});
  Frames(3);
  Debug().logWindowOpen = false;  // the fixture's start logs missing materials
  ReadMessage();
  ASSERT_EQ(host_->scriptsRunning, 0) << "GOTO MISSING stops the threads";
  ASSERT_TRUE(Drawn("LOG WINDOW"));
  {
    const std::string_view log = Debug().logPanel.Text();
    EXPECT_LT(log.find("Info : start-up text\n"), log.find("-->GOTO MISSING"));
  }
  EXPECT_EQ(Var("V"), 2.0);

  ChooseMenuItem(" ジャンプ", "LATER", " ラベル");
  EXPECT_EQ(host_->scriptsRunning, 1);
  Frames(5);
  EXPECT_EQ(Var("V"), 3.0) << "the story runs again from LATER";
  EXPECT_EQ(main_->currentLineInfo.file, "a.txt");
  EXPECT_GT(main_->currentLineInfo.line, 7) << "past LATER";

  ChooseMenuItem(" ウィンドウ", " 変数");
  ASSERT_TRUE(Drawn("VARIABLE INFORMAION"));
  const std::string variables = WindowText([this] { Debug().DrawVariables(); });
  EXPECT_NE(variables.find("V"), std::string::npos) << variables;
  EXPECT_NE(variables.find("3.00"), std::string::npos) << variables;
  EXPECT_EQ(variables.find("LATER"), std::string::npos) << "labels are left out: " << variables;

  // Home hides every window; the error of LATER's part still reaches the log.
  Key(kKeyHome);
  EXPECT_FALSE(Drawn("LOG WINDOW"));
  EXPECT_FALSE(Drawn("##MainMenuBar"));
  ReadMessage();
  EXPECT_EQ(host_->scriptsRunning, 0);
  EXPECT_FALSE(Drawn("LOG WINDOW"));
  EXPECT_FALSE(Drawn("VARIABLE INFORMAION"));
  EXPECT_NE(Debug().logPanel.Text().find("-->GOTO AFTER_LATER"), std::string_view::npos);
  Key(kKeyHome);
  ASSERT_TRUE(Drawn("LOG WINDOW"));

  ChooseMenuItem(" ウィンドウ", " 変数");  // off again: it stands over the LOG window
  const size_t allLines = Debug().logPanel.ShownLines().size();
  Click("FILTER");
  Type("LATER");
  const std::vector<size_t>& shown = Debug().logPanel.ShownLines();
  EXPECT_GE(shown.size(), 1u);
  EXPECT_LT(shown.size(), allLines);
  for (int i = 0; i < 5; ++i) Key(kKeyBack);
  EXPECT_EQ(Debug().logPanel.ShownLines().size(), allLines);

  // A text row of 基本設定 typed into, then the window closed by its close box.
  ChooseMenuItem(" システム設定", "システム基本設定");
  ASSERT_TRUE(Drawn("基本設定"));
  Click("ボイス");
  Click("音声合成テキスト読み上げ機能を使用する");
  ASSERT_TRUE(settings_->systemDesign.enableAutoVoice);
  Click("\uF060");  // 主人公の名前
  Type("Taro");
  EXPECT_EQ(settings_->systemDesign.playerName, "Taro");
  EXPECT_TRUE(main_->input.keysSuspended);
  EXPECT_FALSE(GameSees(kKeyDown, InputDown)) << "typing does not drive the game";
  CloseWindow("基本設定");
  EXPECT_FALSE(Debug().engineEditorOpen);
  EXPECT_FALSE(main_->input.keysSuspended);
  KitTestSetMousePoint(1270, 710);  // off every window: ImGui holds the input under its own
  Frames(1);
  for (const auto& [key, button] :
       {std::pair{kKeyDown, InputDown}, std::pair{kKeyUp, InputUp}, std::pair{kKeyLeft, InputLeft},
        std::pair{kKeyRight, InputRight}}) {
    EXPECT_TRUE(GameSees(key, button)) << key;
  }
  EXPECT_TRUE(GameSees(kKeyEscape, InputCancel));
}

}  // namespace
