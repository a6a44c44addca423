#include "widgets/shop/shop_window.h"

#include "widgets/widget_host.h"

namespace {

void PublishChoice(int32_t id, int32_t number, int32_t price) {
  if (!g_widgetHost) return;
  g_widgetHost->SetScriptVariable("_ITEM", id);
  g_widgetHost->SetScriptVariable("_ITEMNO", number);
  g_widgetHost->SetScriptVariable("_PRICE", price);
}

}  // namespace

CShopWindow::CShopWindow() : Task(3195.0f) {
  kind = kShopWindowTaskKind;
  if (CWidgetHost* story = WidgetStory()) {
    story->LockButtons();
    story->SetScriptsActive(false);
  }
}

CShopWindow::~CShopWindow() {
  if (g_widgetHost) g_widgetHost->ForgetShopWindow(this);
}

void CShopWindow::Update() {
  if (state == 1) delete this;
}

void CShopWindow::Begin(int32_t newMode) {
  mode = newMode;
  state = 0;
  visible = true;
  chosenId = chosenNumber = chosenPrice = 0;
  if (CWidgetHost* story = WidgetStory()) {
    story->LockButtons();
    messageWindowShown = story->IsMessageWindowShown();
    story->HideMessageWindow();
  }
  PublishChoice(0, 0, 0);
}

void CShopWindow::Choose(int32_t id, int32_t number, int32_t price) {
  chosenId = id;
  chosenNumber = number;
  chosenPrice = price;
  Close();
}

void CShopWindow::Close() {
  if (state == 1) return;
  state = 1;
  visible = false;
  PublishChoice(chosenId, chosenNumber, chosenPrice);
  if (CWidgetHost* story = WidgetStory()) {
    story->UnlockButtons();
    if (messageWindowShown) story->ShowMessageWindow();
    story->SetScriptsActive(true);
  }
}
