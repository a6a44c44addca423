/*
 * Shows a paged list of item cards that drops in, takes one choice and rises away again. The
 * constructor loads the pictures and the item table and holds the story, but nothing is updated or
 * drawn until one of the three mode setters fills the page through Begin. Update then moves the
 * slide and reads the buttons; a choice, the back button or cancel leads to Close, which publishes
 * the result and releases the story. When the rise ends, Finish deletes the window. The places in
 * pageItems, pageCards and cards match one to one.
 */
#include "widgets/shop/shop_window.h"

#include <algorithm>

#include "io/button_host.h"
#include "io/input.h"
#include "io/sound_channels.h"
#include "io/sound_host.h"
#include "settings/save/game_data.h"
#include "widgets/widget_host.h"

namespace {

constexpr float kShopPriority = 3195.0f;
constexpr char kOverSound[] = "system\\Item\\over.wav";
constexpr char kClickSound[] = "system\\Item\\click.wav";
constexpr int32_t kFirstCardX = 170;
constexpr int32_t kFirstCardY = 150;
constexpr int32_t kCardStepX = 510;
constexpr int32_t kCardStepY = 170;
constexpr int32_t kSellOnlyKind = 4;
// At six cards a page this allows 99 pages at most.
constexpr int32_t kOwnedSlots = 594;
// 1 + 2 + ... + 33: the slide's triangular sum.
constexpr int32_t kSlideSum = 561;

GameSaveRecord* SaveRecord() {
  return g_gameData ? g_gameData->gameSaveRecord : nullptr;
}

int32_t ScreenHeight() {
  return g_buttonHost.screenHeight ? *g_buttonHost.screenHeight : 720;
}

int32_t ScreenWidth() {
  return g_buttonHost.screenWidth ? *g_buttonHost.screenWidth : 1280;
}

// True only in the update where the button goes down; false without an input.
bool WentDown(uint32_t bit) {
  const CInput* input = g_buttonHost.input;
  return input && (input->buttons & bit) && !(input->prevButtons & bit);
}

void PublishChoice(int32_t id, int32_t number, int32_t price) {
  if (!g_widgetHost) return;
  g_widgetHost->SetScriptVariable("_ITEM", id);
  g_widgetHost->SetScriptVariable("_ITEMNO", number);
  g_widgetHost->SetScriptVariable("_PRICE", price);
}

void SetupButton(CPlainButton& button, int32_t x, int32_t y, int32_t effect, const char* image,
                 const char* tooltip) {
  // Loaded here because the tooltip's position below needs the picture's height.
  button.image.Load(false, false, true, image);
  button.Setup(x, y, effect, kOverSound, kClickSound, image);
  // Just below the button.
  button.tooltip.SetFontSize(16);
  button.tooltip.edge = true;
  button.tooltip.edgeColor = 0x000000;
  button.tooltip.SetupFont();
  button.tooltip.SetText(tooltip);
  button.tooltipText = tooltip;
  button.tooltipX = x;
  button.tooltipY = y + button.image.height + 4;
}

}  // namespace

CShopWindow::CShopWindow() : Task(kShopPriority) {
  kind = kShopWindowTaskKind;
  background.Load(false, false, true, "Parts\\item\\item.png");
  SetupButton(backButton, 544, 495, CPlainButton::kGlow, "Parts\\Item\\back_game.png",
              "ゲームに戻ります。");
  SetupButton(previousButton, 187, 101, CPlainButton::kPop, "Parts\\Item\\button_left.png",
              "ページを減らします");
  SetupButton(nextButton, 324, 101, CPlainButton::kPop, "Parts\\Item\\button_right.png",
              "ページを増やします");
  for (CFigure* figure : {&pageFigure, &pageCountFigure}) figure->Load("Parts\\Item\\");
  openSound.Load("Parts\\item\\open.wav");
  closeSound.Load("Parts\\item\\close.wav");
  soldOutSound.Load("Parts\\item\\soldout.wav");
  // Must come before the card pictures are loaded, as it fills in the mark files they are loaded
  // from.
  if (g_gameData) LoadItemTable(*g_gameData, marks);
  cardPictures.Load(marks.files);
  if (CWidgetHost* story = WidgetStory()) {
    story->LockButtons();
    story->SetScriptsActive(false);
    holdingStory_ = true;
  }
}

// A window that goes while it still holds the story (a reset) lets it go.
CShopWindow::~CShopWindow() {
  if (g_widgetHost) {
    g_widgetHost->ForgetShopWindow(this);
    // Close releases the story without clearing holdingStory_, so the state tells whether there is
    // still something to give back.
    if (holdingStory_ && state == 0) {
      g_widgetHost->UnlockButtons();
      g_widgetHost->SetScriptsActive(true);
    }
  }
}

std::vector<int32_t> CShopWindow::OfferedRecords() const {
  std::vector<int32_t> offered;
  if (!g_gameData) return offered;
  const int32_t count = std::clamp(g_gameData->itemCount, 0,
                                   static_cast<int32_t>(g_gameData->itemTable.size()));
  for (int32_t i = 0; i < count; ++i) {
    const ItemData& record = g_gameData->itemTable[static_cast<size_t>(i)];
    if (record.id != 0 && record.price != 0 && record.kind != kSellOnlyKind) offered.push_back(i);
  }
  return offered;
}

// Counts up to the first 0, so the owned items are taken to lie packed at the front of the list.
int32_t CShopWindow::OwnedCount() const {
  const GameSaveRecord* record = SaveRecord();
  if (!record) return 0;
  int32_t count = 0;
  while (count < kOwnedSlots && record->ownedItems[count] != 0) ++count;
  return count;
}

void CShopWindow::SetBuyMode() {
  background.Load(false, false, true, "Parts\\item\\itemshop.png");
  // Taking 1 off first keeps a full page from opening an empty one: 6 records give last page 0, 7
  // give 1. An empty list still has page 0.
  lastPage = std::max<int32_t>(static_cast<int32_t>(OfferedRecords().size()) - 1, 0) /
             kItemsPerPage;
  const GameSaveRecord* record = SaveRecord();
  // shopBuyMode holds the page last shown while buying. It is clamped because the list may have
  // become shorter.
  page = std::clamp(record ? record->shopBuyMode : 0, 0, lastPage);
  Begin(kBuy);
}

void CShopWindow::SetSellMode() {
  background.Load(false, false, true, "Parts\\item\\item.png");
  page = 0;
  lastPage = std::max(OwnedCount() - 1, 0) / kItemsPerPage;
  Begin(kSell);
}

void CShopWindow::SetItemMode() {
  background.Load(false, false, true, "Parts\\item\\item.png");
  page = 0;
  lastPage = std::max(OwnedCount() - 1, 0) / kItemsPerPage;
  Begin(kItemList);
}

void CShopWindow::Begin(int32_t newMode) {
  mode = newMode;
  state = 0;
  visible = true;
  openSound.Play(false, 0, 0, 1);
  chosenId = chosenNumber = chosenPrice = 0;
  BuildPage();
  pageFigure.value = page + 1;
  pageCountFigure.value = lastPage + 1;
  pageFigure.countDown = pageCountFigure.countDown = 0.0f;
  frame = 0;
  // Starts one full screen height up, just out of view.
  slideY = -ScreenHeight();
  if (CWidgetHost* story = WidgetStory()) {
    story->LockButtons();
    // Must be read before the window is hidden; Finish shows it again only if it was there.
    messageWindowShown = story->IsMessageWindowShown();
    story->HideMessageWindow();
  }
  // Clears what an earlier visit left, so the script finds zeros until something is chosen.
  PublishChoice(0, 0, 0);
}

// Rebuilds the page's cards from the current mode and page. Buying lists table indices directly,
// while the other modes turn each owned id into the index of the first record that carries it.
void CShopWindow::BuildPage() {
  pageItems.clear();
  pageCards.clear();
  for (CPlainButton& card : cards) card.ready = false;
  const int32_t start = page * kItemsPerPage;
  if (mode == kBuy) {
    const std::vector<int32_t> offered = OfferedRecords();
    for (int32_t i = start; i < static_cast<int32_t>(offered.size()) &&
                            static_cast<int32_t>(pageItems.size()) < kItemsPerPage;
         ++i) {
      pageItems.push_back(offered[static_cast<size_t>(i)]);
    }
  } else if (const GameSaveRecord* record = SaveRecord()) {
    for (int32_t slot = start;
         slot < kOwnedSlots && static_cast<int32_t>(pageItems.size()) < kItemsPerPage; ++slot) {
      const int32_t id = record->ownedItems[slot];
      if (id == 0) continue;
      int32_t found = 0;
      for (int32_t i = 0; i < static_cast<int32_t>(g_gameData->itemTable.size()); ++i) {
        if (g_gameData->itemTable[static_cast<size_t>(i)].id == id) {
          found = i;
          break;
        }
      }
      pageItems.push_back(found);
    }
  }
  int32_t x = kFirstCardX;
  int32_t y = kFirstCardY;
  for (size_t place = 0; place < pageItems.size(); ++place) {
    const int32_t index = pageItems[place];
    auto item = std::make_unique<CADVItem>(
        index, mode, index < kItemRecordCount ? marks.records[static_cast<size_t>(index)] : 0);
    item->Render(cardPictures);
    CPlainButton& button = cards[place];
    button.SetupFromGraph(item->card, x, y, "item");
    x += kCardStepX;
    // Wraps when the next card would pass the right edge. On a screen 1280 wide, cards between 91
    // and 600 wide stand in two columns, at x 170 and 680, with rows at 150, 320 and 490.
    if (x > ScreenWidth() - item->card.width) {
      x = kFirstCardX;
      y += kCardStepY;
    }
    // The move comes last because it empties item, whose card is still read above.
    pageCards.push_back(std::move(item));
  }
}

void CShopWindow::Close() {
  // A second call must not restart the rise or publish again.
  if (state == 1) return;
  state = 1;
  closeSound.Play(false, 0, 0, 1);
  frame = 0;
  // Published before the scripts run on, so they find the choice in place.
  PublishChoice(chosenId, chosenNumber, chosenPrice);
  if (holdingStory_) {
    if (CWidgetHost* story = WidgetStory()) {
      story->UnlockButtons();
      story->SetScriptsActive(true);
    }
  }
}

void CShopWindow::Finish() {
  visible = false;
  if (CVoice* voice = VoiceChannel(0)) voice->Stop();
  if (CWidgetHost* story = WidgetStory()) {
    story->UnlockButtons();
    if (messageWindowShown) story->ShowMessageWindow();
  }
  // No member may be touched after this; Update returns straight after the call.
  delete this;
}

// Wraps round at both ends: with last page 2, a step on from 2 shows 0 and a step back from 0
// shows 2.
void CShopWindow::TurnPage(int32_t step) {
  page += step;
  if (page < 0) page = lastPage;
  if (page > lastPage) page = 0;
  pageFigure.CountTo(page + 1);
  BuildPage();
}

void CShopWindow::Choose(int32_t place) {
  const CADVItem& item = *pageCards[static_cast<size_t>(place)];
  chosenId = g_gameData ? g_gameData->itemTable[static_cast<size_t>(item.recordIndex)].id : 0;
  // The place in the whole list, counted from 0: place 3 on page 2 is 15.
  chosenNumber = page * kItemsPerPage + place;
  chosenPrice = item.price;
  // Close publishes the chosen values, so they are set before this. An item that cannot be
  // selected plays the sold-out sound and clears them again, and the window stays open.
  if (item.selectable) {
    Close();
    return;
  }
  soldOutSound.Play(false, 0, 0, 1);
  chosenId = chosenNumber = chosenPrice = 0;
}

void CShopWindow::Update() {
  if (!visible || SystemScreenHoldsWidgets()) return;
  ++frame;
  const bool open = state == 0;
  if (open && WentDown(InputCancel)) Close();

  const int32_t height = ScreenHeight();
  const int32_t t = std::min(frame, kSlideFrames);
  if (state == 0) {
    // Fast at first, then slowing: with height 720 the first frame moves to -677, and at t = 33
    // the term is 34 * 33 / 2 = 561, which gives 0. The division by 2 is exact, since t or 67 - t
    // is even.
    slideY = static_cast<int32_t>(-height + height * static_cast<double>((67 - t) * t / 2) /
                                                kSlideSum);
  } else {
    // The reverse, starting slowly: 1 of 561 parts at t = 1, and the full height at t = 33.
    slideY = static_cast<int32_t>(-height * static_cast<double>((t + 1) * t / 2) / kSlideSum);
    if (t == kSlideFrames) {
      Finish();
      return;
    }
  }
  if (state != 0) return;

  if (backButton.Update(0, slideY)) {
    Close();
    return;
  }
  // One page a press: a held direction does not turn on.
  if (previousButton.Update(0, slideY) || WentDown(InputUp)) TurnPage(-1);
  if (nextButton.Update(0, slideY) || WentDown(InputDown)) TurnPage(1);
  int32_t clicked = -1;
  for (int32_t place = 0; place < CardCount(); ++place) {
    // Every card is updated before the choice is handled; if two report a click, the later place
    // wins.
    if (cards[static_cast<size_t>(place)].Update(0, slideY)) clicked = place;
  }
  if (clicked >= 0) Choose(clicked);
  if (mode == kBuy) {
    if (GameSaveRecord* record = SaveRecord()) record->shopBuyMode = page;
  }
}

void CShopWindow::Draw() {
  if (!visible) return;
  background.Draw(0, slideY, 0, 255);
  previousButton.Draw(0, slideY);
  nextButton.Draw(0, slideY);
  pageFigure.Draw(278, 113 + slideY);
  pageCountFigure.Draw(302, 113 + slideY);
  for (int32_t place = 0; place < CardCount(); ++place) {
    cards[static_cast<size_t>(place)].Draw(0, slideY);
  }
  backButton.Draw(0, slideY);
}
