/*
 * Holds the script while an item choice is pending and passes the result back in three script
 * variables. Begin clears the variables and hides the message window, Choose stores a choice and
 * closes, and Close publishes it. Close only marks the window as finished; the next Update deletes
 * it.
 */
#include "widgets/shop_window.h"

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "script/interpreter/script_host.h"

namespace {

CAdvScript* Host() {
  return g_advMain.script ? *g_advMain.script : nullptr;
}

void PublishChoice(int32_t id, int32_t number, int32_t price) {
  SetScriptVariable("_ITEM", id);
  SetScriptVariable("_ITEMNO", number);
  SetScriptVariable("_PRICE", price);
}

}  // namespace

CShopWindow::CShopWindow() : Task(3195.0f) {
  kind = kShopWindowTaskKind;
  if (CAdvScript* host = Host()) {
    host->LockButtons();
    host->scriptActive = 0;
  }
}

CShopWindow::~CShopWindow() {
  // The host's pointer is cleared only if it still names this window, so a newer one stays
  // registered.
  if (CAdvScript* host = Host(); host && host->shopWindow == this) host->shopWindow = nullptr;
}

void CShopWindow::Update() {
  if (state == 1) delete this;
}

void CShopWindow::Begin(int32_t newMode) {
  mode = newMode;
  state = 0;
  visible = true;
  chosenId = chosenNumber = chosenPrice = 0;
  if (CAdvScript* host = Host()) {
    host->LockButtons();
    messageWindowShown = host->IsMessageWindowShown();
    host->HideMessageWindow();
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
  // Published before scriptActive is set again, so the script resumes with the values in place.
  PublishChoice(chosenId, chosenNumber, chosenPrice);
  if (CAdvScript* host = Host()) {
    host->UnlockButtons();
    if (messageWindowShown) host->ShowMessageWindow();
    host->scriptActive = 1;
  }
}
