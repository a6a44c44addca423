// The hosts through which the text object, the widgets and the system screens reach the story: the
// main object installs them and takes them away, and while no story runs they act on nothing.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/main_fixture.h"
#include "base/task.h"
#include "display/text/text_host.h"
#include "settings/save/game_data.h"
#include "system/dialog/dialog_manager.h"
#include "system/system_host.h"
#include "widgets/shop/shop_window.h"
#include "widgets/widget_host.h"

namespace {

class StoryHosts : public MainFixture {
 protected:
  double Var(const char* name) {
    return g_gameData->scriptSaveData.script.Variable.LookUp(name).value;
  }
};

TEST_F(StoryHosts, WithoutAStoryDialogsAndWidgetsActOnNothingAndReportNoFailure) {
  ASSERT_EQ(main_->script, nullptr);
  ASSERT_NE(g_systemHost, nullptr);
  EXPECT_FALSE(g_systemHost->HasStory());
  EXPECT_EQ(g_systemHost->MessageFontName(), "");
  // Nothing to save, load or go back in: the dialog ends without a failure notice after it.
  for (int32_t kind : {kDialogSave, kDialogLoad, kDialogBacklogJump,
                       kDialogTitle, kDialogExitScene}) {
    SCOPED_TRACE(kind);
    auto* dialog = new CDialogManager(kind, 1, "");
    EXPECT_EQ(main_->systemScreenOpen, 1);
    dialog->Answer(CDialogManager::kAnswerYes);
    // Asked through ImGui, the dialog closes over its closing frames.
    for (int i = 0; i <= CDialogManager::kCloseFrames; ++i) main_->Frame(true);
    EXPECT_EQ(CountTasksOfKind(CDialogManager::kKind), 0);
    EXPECT_EQ(main_->systemScreenOpen, 0);
  }

  // The shop still publishes the player's choice.
  auto* shop = new CShopWindow();
  shop->SetBuyMode();
  shop->chosenId = 5;
  shop->chosenNumber = 2;
  shop->chosenPrice = 800;
  shop->Close();
  for (int i = 0; i <= CShopWindow::kSlideFrames; ++i) main_->Frame(true);
  EXPECT_FALSE(HasTaskOfKind(kShopWindowTaskKind));
  EXPECT_EQ(Var("_ITEM"), 5.0);
  EXPECT_EQ(Var("_ITEMNO"), 2.0);
  EXPECT_EQ(Var("_PRICE"), 800.0);
}

TEST_F(StoryHosts, TheMainObjectInstallsThemAndTakesThemAway) {
  EXPECT_NE(g_textHost, nullptr);
  EXPECT_NE(g_widgetHost, nullptr);
  EXPECT_NE(g_systemHost, nullptr);
  delete main_;
  main_ = nullptr;
  EXPECT_EQ(g_textHost, nullptr);
  EXPECT_EQ(g_widgetHost, nullptr);
  EXPECT_EQ(g_systemHost, nullptr);
}

}  // namespace
