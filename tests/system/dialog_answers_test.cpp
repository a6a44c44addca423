// How the player answers: the ImGui popup's buttons, the sprite form's buttons, Escape and the
// pad's cancel, the typed text; the questions that answer themselves; the ImGui-screen flag the
// popup holds; and the rest of input after a yes.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/float_to_int.h"
#include "dialog_fixture.h"
#include "display/transition/transition.h"
#include "io/button_set.h"
#include "io/imgui_screen_hold.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "support/pixels.h"
#include "support/wav_writer.h"

namespace {

// The background's corner, to which the button places are relative. With 40 pixel buttons 60
// apart, the centres of yes, no and close are (120, 220), (180, 220) and (240, 220).
constexpr int kLayoutX = 100;
constexpr int kLayoutY = 200;
constexpr int kButtonSize = 40;

// Runs dialogs in both forms. Without a call to UseSpriteLayouts the tests here get the ImGui
// form.
class DialogAnswers : public DialogFixture {
 protected:
  // A dialog settings file with sprite layouts for the given elements: yes at (0, 0), no at
  // (60, 0) and close at (120, 0) of the background at (100, 200); or every place `place`.
  void UseSpriteLayouts(std::initializer_list<const char*> elements, const char* place = nullptr) {
    // With a place given, every coordinate becomes that same text, written as it is, so that
    // values which are no integer reach the reader of the file too.
    auto at = [place](int value) { return place ? std::string(place) : std::to_string(value); };
    const std::filesystem::path data = folder_ / "data";
    std::filesystem::create_directories(data / "kuv/dialog");
    for (const char* image : {"bg.png", "yes.png", "no.png", "close.png"}) {
      WritePng((data / "kuv/dialog" / image).string(), kButtonSize, kButtonSize,
               {200, 200, 200, 255});
    }
    // Opening the file anew drops its old content, so a test may call this again in a loop with
    // other places.
    std::ofstream file(data / "kuv/dialog/dialog.xml");
    file << "<dialog>";
    for (const char* element : elements) {
      file << "<" << element << " x=\"" << at(kLayoutX) << "\" y=\"" << at(kLayoutY)
           << "\" file=\"bg.png\">"
           << "<yes x=\"" << at(0) << "\" y=\"" << at(0)
           << "\" normal=\"yes.png\" over=\"yes.png\"/>"
           << "<no x=\"" << at(60) << "\" y=\"" << at(0) << "\" normal=\"no.png\" over=\"no.png\"/>"
           << "<close x=\"" << at(120) << "\" y=\"" << at(0)
           << "\" normal=\"close.png\" over=\"close.png\"/>"
           << "</" << element << ">";
    }
    file << "</dialog>";
    // Closed here so that the whole text is on disk before a dialog reads it.
    file.close();
    g_dataFolder = data.string() + "/";
    settings_->dialogFile = "kuv\\dialog\\dialog.xml";
    settings_->dialogFolder = "kuv\\dialog\\";
  }
  void TearDown() override {
    // The data folder is a global and would otherwise still point into this test's folder when the
    // next test starts.
    g_dataFolder.clear();
    DialogFixture::TearDown();
  }
  // A click on the sprite form's button n (0 yes, 1 no, 2 close).
  void ClickSprite(int n) {
    // The step of 60 must match the places written by UseSpriteLayouts.
    const int x = kLayoutX + 60 * n + kButtonSize / 2;
    const int y = kLayoutY + kButtonSize / 2;
    KitTestSetMousePoint(x, y);
    // The pointer rests over the button before the press, and the press and release get frames of
    // their own, so that a complete click is seen.
    Frames(2);
    KitTestSetMouseButtons(1);
    Frames(1);
    KitTestSetMouseButtons(0);
    Frames(2);
  }
};

TEST_F(DialogAnswers, NoEscapeAndThePadsCancelEndTheImGuiPopup) {
  enum class Answer { kClickNo, kClickCancel, kEscape, kPadCancel };
  struct Case {
    const char* what;
    int32_t kind;
    Answer answer;
    int32_t result;
  };
  // A no leaves 23 as the result, while Escape and the pad's cancel leave -1. The host hears the
  // same "answer 1" in every case.
  const Case cases[] = {
      {"no", kDialogSave, Answer::kClickNo, 23},
      {"cancel", kDialogDownloadError, Answer::kClickCancel, 23},
      {"Escape", kDialogSave, Answer::kEscape, -1},
      {"Escape on the text input", kDialogTextInput, Answer::kEscape, -1},
      {"the pad's cancel", kDialogScriptYesNo, Answer::kPadCancel, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host_.calls.clear();
    // A marker: none of these answers may replace the text the host already has, not even leaving
    // the text input.
    host_.dialogText = "before";
    CDialogManager* dialog = Open(c.kind, 1, "Question?");
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->form, CDialogManager::Form::kImGui);
    switch (c.answer) {
      case Answer::kClickNo:
        ClickItem("no");
        break;
      case Answer::kClickCancel:
        ClickItem("cancel");
        break;
      case Answer::kEscape:
        PressKey(kKeyEscape);
        break;
      case Answer::kPadCancel:
        // The pad is switched on both in the design settings and in the player's options before
        // the press.
        settings_->configDesign.enablePadConfig = true;
        options_->enablePad = true;
        // The button is taken from the player's own map, so the test does not depend on which one
        // is set as cancel.
        KitTestSetPad(static_cast<uint32_t>(options_->padButtonMap[1]));
        Frames(1);
        KitTestUnplugPad();
        Frames(1);
        break;
    }
    EXPECT_EQ(host_.Calls(), "answer 1");
    EXPECT_EQ(main_->dialogState, c.result);
    EXPECT_EQ(host_.dialogText, "before");
    LetClose();
    EXPECT_EQ(Dialog(), nullptr);
    // Checked after the closing frames, by which time the popup must have given back its hold.
    EXPECT_EQ(ImGuiScreenHolds(), 0);
  }
}

TEST_F(DialogAnswers, YesAndTypedTextAreTakenFromTheImGuiPopup) {
  Open(kDialogQuickSave, 3);
  ClickItem("yes");
  EXPECT_EQ(host_.Calls(), "save 3");
  EXPECT_EQ(main_->dialogState, CDialogManager::kAnswerYes);
  LetClose();

  host_.calls.clear();
  CDialogManager* dialog = Open(kDialogTextInput, 0, "Name?");
  ASSERT_NE(dialog, nullptr);
  // The limit counts the ending zero too, so 4 leaves room for three bytes: "Mio and more" loses
  // its blanks and is cut to "Mio".
  dialog->inputLimit = 4;
  // Typed into the focused field (the window hands ImGui the characters).
  ImGui::GetIO().AddInputCharactersUTF8("Mio and more");
  Frames(2);
  EXPECT_EQ(dialog->InputText(), "Mio") << "blanks are refused and the field ends at its limit";
  ClickItem("ok");
  EXPECT_EQ(host_.Calls(), "text Mio");
  LetClose();
  EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(DialogAnswers, TheSpriteFormAnswersByItsButtonsAndEscape) {
  UseSpriteLayouts({"save", "load"});
  struct Case {
    const char* what;
    int32_t kind;
    int button;  // -1: Escape
    const char* calls;
    int32_t result;
  };
  // Unlike the ImGui popup, the sprite form's no and close tell the host nothing; only Escape
  // sends "answer 1". The load case covers a yes whose action deletes the dialog while its button
  // is being handled.
  const Case cases[] = {{"yes", kDialogSave, 0, "save 2", 22},
                        {"no", kDialogSave, 1, "", 23},
                        {"close", kDialogSave, 2, "", -1},
                        {"Escape", kDialogSave, -1, "answer 1", -1},
                        {"yes that deletes the dialog", kDialogLoad, 0, "load 2", 22}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host_.calls.clear();
    CDialogManager* dialog = Open(c.kind, 2);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->form, CDialogManager::Form::kSprite);
    // Opening starts a transition as well. With that one removed, the count of 1 after the answer
    // can only be the closing one.
    DeleteTasksOfKind(kTransitionKind);  // the opening's
    EXPECT_EQ(ImGuiScreenHolds(), 0);
    if (c.button < 0) {
      PressKey(kKeyEscape);
    } else {
      ClickSprite(c.button);
    }
    EXPECT_EQ(Dialog(), nullptr) << "the sprite form ends at once";
    EXPECT_EQ(CountTasksOfKind(kTransitionKind), 1) << "the old screen fades away";
    EXPECT_EQ(host_.Calls(), c.calls);
    EXPECT_EQ(main_->dialogState, c.result);
    // The input block after an answer must run out, or the next case's click or key would be
    // swallowed.
    Frames(CDialogManager::kInputBlockFrames);
  }
}

// Places of the settings file at the int limits, at -1 or no integer at all: the sprite form
// opens, draws and answers Escape.
TEST_F(DialogAnswers, PlacesAtTheIntLimitsAreHeldAndTheSpriteFormDraws) {
  // Background and button get the same place, so a plain int sum of the two would overflow at
  // either limit.
  for (const char* place : {"2147483647", "-2147483648", "-1", "NaN", "1e30"}) {
    SCOPED_TRACE(place);
    UseSpriteLayouts({"save"}, place);
    host_.calls.clear();
    CDialogManager* dialog = Open(kDialogSave, 2);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->form, CDialogManager::Form::kSprite);
    ASSERT_NE(dialog->buttonSet, nullptr);
    // A NaN offset fails this comparison as well, so the check also shows that "NaN" did not get
    // through.
    EXPECT_LE(std::abs(dialog->buttonSet->offsetX), static_cast<float>(kDrawLimit));
    EXPECT_LE(std::abs(dialog->buttonSet->offsetY), static_cast<float>(kDrawLimit));
    Frames(5);
    PressKey(kKeyEscape);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(host_.Calls(), "answer 1");
    Frames(CDialogManager::kInputBlockFrames);
  }
}

TEST_F(DialogAnswers, TheSoundOfTheAnswerIsHeardToItsEndAfterTheSpriteFormIsGone) {
  UseSpriteLayouts({"save"});
  // The sounds file in the game folder names tones of a tenth of a second in the data folder.
  for (const char* name : {"ok.wav", "cancel.wav"}) {
    // 4800 samples at 48 000 Hz last a tenth of a second.
    std::ofstream(folder_ / "data/kuv/dialog" / name, std::ios::binary) << MakeToneWav(4800);
  }
  std::filesystem::create_directories(folder_ / "kuv/dialog");
  std::ofstream(folder_ / "kuv/dialog/config.xml")
      << "<config><sound ok=\"\\kuv\\dialog\\ok.wav\" cancel=\"\\kuv\\dialog\\cancel.wav\"/>"
      << "</config>";
  // Restores the folder and the mixer in its destructor, so they are put back even when an ASSERT
  // leaves the test early, and before the fixture is torn down.
  struct InGameFolder {
    explicit InGameFolder(const std::filesystem::path& folder) {
      std::filesystem::current_path(folder);
    }
    ~InGameFolder() {
      std::filesystem::current_path(previous);
      KitTestSetManualMixer(false);
    }
    // Member initialisers run before the constructor's body, so this holds the folder from before
    // the change.
    std::filesystem::path previous = std::filesystem::current_path();
  } inGameFolder(folder_);
  // The sound now moves on only when the test mixes samples, which makes its end exact.
  KitTestSetManualMixer(true);
  ASSERT_NE(Open(kDialogSave, 2), nullptr);
  // Reset after opening, so that only sounds released from the answer onwards are counted.
  KitTestResetCallLog();
  ClickSprite(1);
  ASSERT_EQ(Dialog(), nullptr);
  // The ok sound, silent, goes with the dialog; the cancel sound plays on.
  EXPECT_EQ(KitTestCallCount(KitCall::DeleteSoundMem), 1);
  // Exactly the length of the tone; the frame after it is where the ended sound gets released.
  KitTestMixSamples(4800);
  Frames(1);
  EXPECT_EQ(KitTestCallCount(KitCall::DeleteSoundMem), 2) << "released once it has ended";
}

TEST_F(DialogAnswers, UnderAnImGuiScreenAndForTheTextInputTheImGuiFormIsTaken) {
  UseSpriteLayouts({"title", "textinput"});
  // The text input has no field in the sprite form.
  CDialogManager* input = Open(kDialogTextInput, 0, "Name?");
  ASSERT_NE(input, nullptr);
  // A layout for the text input exists in the file, so it is the kind that decides here, not a
  // missing layout.
  EXPECT_EQ(input->form, CDialogManager::Form::kImGui);
  PressKey(kKeyEscape);
  LetClose();

  // An ImGui screen is up: its hold stands for it. The title question there is asked through
  // ImGui, and its yes, which ends the dialog at once, gives back only the dialog's own hold.
  ImGuiScreenHold screen;
  host_.calls.clear();
  CDialogManager* title = Open(kDialogTitle);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->form, CDialogManager::Form::kImGui);
  // One hold is the screen's and one the dialog's. After the yes the count must drop to 1 without
  // any closing frames, since the dialog is deleted outright.
  EXPECT_EQ(ImGuiScreenHolds(), 2);
  ClickItem("yes");
  EXPECT_EQ(host_.Calls(), "title");
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(ImGuiScreenHolds(), 1);
  screen.Give();
  EXPECT_EQ(ImGuiScreenHolds(), 0);
}

TEST_F(DialogAnswers, OnlyKindsWithTheDontAskBoxAnswerThemselves) {
  // The first three kinds have the box and the last three do not.
  const int32_t kinds[] = {kDialogSave,      kDialogLoad,        kDialogDelete,
                           kDialogTextInput, kDialogScriptYesNo, kDialogDownloadError};
  for (int32_t kind : kinds) {
    for (bool check : {true, false}) {
      for (bool silenced : {false, true}) {
        SCOPED_TRACE(::testing::Message()
                     << kind << " check " << check << " silenced " << silenced);
        options_->enableDialogCheck = check;
        options_->disableDialog.clear();
        if (silenced) options_->disableDialog[kind] = true;
        const bool box =
            kind != kDialogTextInput && kind != kDialogScriptYesNo && kind != kDialogDownloadError;
        // A kind with the box answers itself when the check is off or the kind is silenced, which
        // is three of its four combinations. So 9 of the 24 rounds end without asking.
        const bool answers = box && (!check || silenced);
        // Created directly, because in some rounds the dialog is already gone after one frame.
        new CDialogManager(kind, 1, "Question?");
        Frames(1);
        EXPECT_EQ(Dialog() == nullptr, answers);
        EXPECT_EQ(main_->dialogState, answers ? CDialogManager::kAnswerYes : -1);
        // Removes a dialog that is still asking, so that the next round starts with none.
        DeleteTasksOfKind(CDialogManager::kKind);
        Frames(1);
      }
    }
  }
}

TEST_F(DialogAnswers, TheTickedBoxSilencesItsKindUntilTheDialogsAreBroughtBack) {
  Open(kDialogLoad, 2);
  ClickItem("dontask");
  // The box counts even with a no. It silences only the question: the next load goes ahead as if
  // answered yes.
  ClickItem("no");
  LetClose();
  EXPECT_TRUE(options_->disableDialog[kDialogLoad]);

  host_.calls.clear();
  new CDialogManager(kDialogLoad, 2, "");
  Frames(1);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(host_.Calls(), "load 2");

  // The yes the dialog gave itself is followed by the input block too, so the next click has to
  // wait.
  Frames(CDialogManager::kInputBlockFrames);
  Open(kDialogDialogConfirm);
  ClickItem("yes");
  LetClose();
  EXPECT_TRUE(options_->disableDialog.empty());
  EXPECT_NE(Open(kDialogLoad, 2), nullptr) << "asked again";
}

TEST_F(DialogAnswers, TheAnsweringClickReachesNothingBehind) {
  UseSpriteLayouts({"save"});
  Open(kDialogSave, 1);
  ClickSprite(0);
  ASSERT_EQ(Dialog(), nullptr);
  // Pressed again at once, the click is not taken for the rest of the block.
  KitTestSetMouseButtons(1);
  // Ends five frames short, because ClickSprite has already used up some of the block after the
  // answer.
  for (int frame = 0; frame < CDialogManager::kInputBlockFrames - 5; ++frame) {
    Frames(1);
    EXPECT_FALSE(main_->input.IsDecidePressed()) << frame;
  }
  KitTestSetMouseButtons(0);
}

TEST_F(DialogAnswers, FramesWithoutAnUpdateShowTheLastPictureOfThePopup) {
  Open(kDialogSave, 1);
  int x = 0;
  int y = 0;
  ASSERT_TRUE(KitTestImGuiItemCentre("yes", &x, &y));
  const KitPixel shown = KitTestReadPixel(screen_, x, y);
  const int imguiFrames = ImGui::GetFrameCount();
  // False draws a frame without an update. ImGui's frame count must stand still while the popup's
  // pixel stays the same.
  for (int i = 0; i < 3; ++i) main_->Frame(false);
  EXPECT_EQ(ImGui::GetFrameCount(), imguiFrames);
  EXPECT_EQ(KitTestReadPixel(screen_, x, y), shown);
  ASSERT_NE(Dialog(), nullptr);
  // The popup must still take a click once updates resume.
  ClickItem("yes");
  EXPECT_EQ(host_.Calls(), "save 1");
}

TEST_F(DialogAnswers, TextsPutInTheFieldEndAtAWholeCharacter) {
  CDialogManager* dialog = new CDialogManager(kDialogTextInput, 0, "Name?");
  struct Case {
    int32_t limit;
    const char* initial;
    const char* kept;
  };
  // The limit is in bytes with one kept for the ending zero, and あ takes three. A limit of 5 holds
  // four bytes, so "aあ" fits, but "aaあ" needs five and falls back to "aa". The half character
  // after "ab" is dropped although there is room, and a limit of 1 leaves nothing.
  const Case cases[] = {{5, "aあ", "aあ"},
                        {5, "aaあ", "aa"},
                        {127, "ab\xE3\x81", "ab"},
                        {1, "abc", ""},
                        {200, "abc", "abc"}};
  for (const Case& c : cases) {
    dialog->inputLimit = c.limit;
    dialog->SetInputText(c.initial);
    EXPECT_EQ(dialog->InputText(), c.kept) << c.limit << " " << c.initial;
  }
  std::string longText;
  for (int i = 0; i < 50; ++i) longText += "あ";
  dialog->inputLimit = CDialogManager::kDefaultInputLimit;
  dialog->SetInputText(longText);
  // The text has 150 bytes, and 126 of them are 42 whole characters, the most the default limit
  // lets in.
  EXPECT_EQ(dialog->InputText(), longText.substr(0, 126));
}

}  // namespace
