// What "yes" does for each kind of question, what the dialog leaves for its caller, and the
// screen flag it gives back.
#include <functional>

#include "dialog_fixture.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"
#include "widgets/popups/information_image_display.h"

namespace {

class DialogActions : public DialogFixture {};

TEST_F(DialogActions, EachKindsYesDoesItsOwnActionAndGivesTheScreenFlagBack) {
  struct Case {
    int32_t kind;
    const char* calls;
    // The action ends the dialog itself, in the frame of the answer.
    bool endsAtOnce;
    // The screen flag after the dialog, when it was raised before it opened.
    uint8_t screenAfter;
  };
  const Case cases[] = {
      {kDialogSave, "save 4", false, 1},        {kDialogSlotSave, "save 4", false, 1},
      {kDialogDataSelect, "", false, 1},        {kDialogQuickSave, "save 4", false, 1},
      {kDialogLoad, "load 4", true, 0},         {kDialogQuickLoad, "load 4", true, 0},
      {kDialogOverwrite, "save 4", false, 1},   {kDialogDelete, "", false, 1},
      {kDialogTitle, "title", true, 0},         {kDialogBacklogJump, "jump", true, 0},
      {kDialogExit, "reset", true, 0},          {kDialogExitScene, "end replay", true, 0},
      {kDialogSceneSkip, "end scene", true, 1}, {kDialogStorySelect, "story select", true, 1},
      {kDialogTextInput, "text Kuv", false, 1}, {kDialogLanguage, "title", true, 0},
      {kDialogInitialize, "", false, 1},        {kDialogScriptYesNo, "answer 0", false, 1},
      {kDialogDownloadError, "", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    host_.calls.clear();
    main_->systemScreenOpen = 1;
    main_->quitRequested = 0;
    CDialogManager* dialog = Open(c.kind, 4, "Name?");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(main_->dialogState, -1);
    dialog->SetInputText("Kuv");
    dialog->Answer(CDialogManager::kAnswerYes);
    Frames(1);
    EXPECT_EQ(host_.Calls(), c.calls);
    EXPECT_EQ(main_->dialogState, CDialogManager::kAnswerYes);
    EXPECT_EQ(Dialog() == nullptr, c.endsAtOnce);
    LetClose();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(main_->systemScreenOpen, c.screenAfter);
    EXPECT_EQ(main_->quitRequested, c.kind == kDialogExit ? 1 : 0);
  }
}

TEST_F(DialogActions, SlotAndOptionKindsChangeTheGameStateAndTheOptions) {
  Open(kDialogDataSelect, 6)->Answer(CDialogManager::kAnswerYes);
  Frames(1);
  EXPECT_EQ(g_gameData->scriptSaveData.bookmarkNo, 6);

  options_->skipSpeed = 7;
  Open(kDialogInitialize)->Answer(CDialogManager::kAnswerYes);
  Frames(1);
  EXPECT_EQ(options_->skipSpeed, CGlobalConfig().skipSpeed);

  // The story select starts from black.
  LetClose();
  Open(kDialogStorySelect)->Answer(CDialogManager::kAnswerYes);
  Frames(1);
  EXPECT_LT(main_->fadeLevel, -0.9f);
}

TEST_F(DialogActions, AFailedSaveLoadOrJumpIsShownInANoticeInThePlayersLanguage) {
  host_.succeed = false;
  struct Case {
    int32_t kind;
    int32_t language;
    const char* text;
  };
  const Case cases[] = {
      {kDialogSave, 0, kSaveFailedNotice.japanese},
      {kDialogLoad, 0, "このセーブはロードできません。"},
      {kDialogBacklogJump, 0, kJumpFailedNotice.japanese},
      {kDialogLoad, 1, "This save cannot be loaded."},
      {kDialogSave, 1, kSaveFailedNotice.english},
      // Chinese has no text of its own here: the Japanese one is shown.
      {kDialogLoad, 2, "このセーブはロードできません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " in language " << c.language);
    options_->languageMode = c.language;
    main_->systemScreenOpen = 0;
    Open(c.kind, 2)->Answer(CDialogManager::kAnswerYes);
    Frames(1);
    LetClose();
    CDialogManager* notice = Dialog();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->dialogKind, kDialogNotice);
    EXPECT_EQ(notice->text, c.text);
    EXPECT_EQ(main_->systemScreenOpen, 1) << "the notice holds the story";
    // The press that answered has rested.
    Frames(CDialogManager::kInputBlockFrames);
    ClickItem("ok");
    LetClose();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(main_->systemScreenOpen, 0);
  }
}

// A quick save, asked for by a key in the story, shows the save notice once it is kept; a save
// from the slot list, or one that failed, does not.
TEST_F(DialogActions, AKeptQuickSaveShowsTheSaveNotice) {
  ElementSettings& notice = settings_->configDesign.gameData.autosaveInfo;
  notice.enable = true;
  notice.file = "notice.png";
  notice.position = {1000, 40};
  struct Case {
    int32_t kind;
    bool kept;
    int notices;
  };
  for (const Case& c : {Case{kDialogQuickSave, true, 1}, Case{kDialogSave, true, 0},
                        Case{kDialogQuickSave, false, 0}}) {
    SCOPED_TRACE(testing::Message() << c.kind << (c.kept ? " kept" : " failed"));
    host_.succeed = c.kept;
    Open(c.kind, 9)->Answer(CDialogManager::kAnswerYes);
    Frames(1);
    EXPECT_EQ(CountTasksOfKind(CInformationImageDisplay::kKind), c.notices);
    DeleteTasksOfKind(CInformationImageDisplay::kKind);
    DeleteTasksOfKind(CDialogManager::kKind);
    LetClose();
  }
}

TEST_F(DialogActions, WithoutAStoryTheHostIsLeftAloneAndTheDialogStillEnds) {
  host_.story = false;
  for (int32_t kind : {kDialogSave, kDialogLoad, kDialogTitle, kDialogExit, kDialogScriptYesNo}) {
    SCOPED_TRACE(kind);
    main_->quitRequested = 0;
    Open(kind, 1)->Answer(CDialogManager::kAnswerYes);
    Frames(1);
    LetClose();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(main_->quitRequested, 0);
  }
  EXPECT_EQ(host_.Calls(), "");
}

}  // namespace
