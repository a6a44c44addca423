/*
 * Edits a deck as two rows of live cards over two id lists: deck.ids is what gets saved, and
 * collection->view is what the lower row deals out. Each frame Update handles a pending dialog,
 * then the buttons, then deals, scrolls and takes a click. Clicks change the deck row and deck.ids
 * together, and UpdateAvailability then works out the free copies again. The destructor does the
 * saving, so closing means deleting the task.
 */
#include "card/editor/card_deck_manager.h"

#include <algorithm>
#include <cstdio>

#include "base/files/folders.h"
#include "base/task.h"
#include "card/card_master.h"
#include "card/card_services.h"
#include "card/cards/card.h"
#include "card/face_deck.h"
#include "display/screen_host.h"
#include "display/transition/transition.h"
#include "io/button.h"
#include "io/button_host.h"
#include "io/button_set.h"
#include "io/input.h"
#include "settings/default_settings.h"
#include "system/dialog/dialog_manager.h"
#include "system/system_host.h"
#include "system/system_main_links.h"

namespace {

constexpr float kRowScale = 0.5f;
constexpr int32_t kRowStartX = -500;
constexpr int32_t kRowStep = 200;
constexpr int32_t kDeckRowY = -170;
constexpr int32_t kCollectionRowY = 170;
constexpr int32_t kQuestionDialog = 21;
constexpr const char* kQuestion = "デッキの枚数が30枚以下だと保存されません。\nよろしいですか？";

// A click stores mask in the filter of its group, and a button shows as selected while its mask
// equals that filter; 0 is the value both filters start with.
struct FilterButton {
  const char* image;
  float x, y;
  bool profession;  // else a type filter
  uint32_t mask;
};
// Slot i + 1 is entry i; slot 0 is the back button.
constexpr FilterButton kFilterButtons[] = {
    {"card\\button08_initium.png", 32, 680, true, 0x1},
    {"card\\button09_dolphino.png", 152, 680, true, 0x2},
    {"card\\button10_rose.png", 272, 680, true, 0x4},
    {"card\\button11_passer.png", 392, 680, true, 0x8},
    {"card\\button12_-lupus.png", 512, 680, true, 0x10},
    {"card\\button13_aranea.png", 632, 680, true, 0x20},
    {"card\\button14_finis.png", 752, 680, true, 0x40},
    {"card\\button15_sentai.png", 872, 680, true, 0x80},
    {"card\\button16_mors.png", 992, 680, true, 0x100},
    {"card\\button17_all.png", 1112, 680, true, 0},
    {"card\\button01_magia.png", 32, 650, false, kCardTypeMagia},
    {"card\\button02_neuro.png", 152, 650, false, kCardTypeNeuro},
    {"card\\button03_alma.png", 272, 650, false, kCardTypeAlma},
    {"card\\button04_mana.png", 392, 650, false, kCardTypeMana},
    {"card\\button05_deadly.png", 512, 650, false, kCardTypeDeadly},
    {"card\\button06_story.png", 632, 650, false, kCardTypeStory},
    {"card\\button07_collect.png", 752, 650, false, kCardTypeCollect},
    {"card\\button17_all.png", 872, 650, false, 0},
};
constexpr int32_t kFilterButtonCount = static_cast<int32_t>(std::size(kFilterButtons));

std::string OverImage(const std::string& image) {
  const size_t dot = image.rfind(".png");
  return dot == std::string::npos ? image : image.substr(0, dot) + "_over.png";
}

bool NeverInDeck(const CardData& card) {
  return (card.typeFlags & (kCardTypeStory | kCardTypeCollect)) != 0;
}

void Vanish(CCard& card, int32_t frames) {
  card.state.clickable = false;
  card.FadeOut(frames);
  card.DeleteAfter(frames);
}

void ShowCount(CCardDeckManager::RowCard& row) {
  if (CCard* card = row.card.Get()) card->SetCountLabel(row.shown);
}

void SetUpCountText(CText& text) {
  if (g_defaultSettings) text.fontName = g_defaultSettings->GetFontName();
  text.SetupFont();
}

// One frame of a spring-back: with n counting 10 down to 1 the offset closes on the target.
void SpringStep(int32_t& offset, int32_t& spring, int32_t target) {
  // The kept share of the gap is (21 - n) * n / 2 out of 55: 55 at n = 10, so the first step does
  // not move, 40 at n = 5 and 10 at n = 1. A gap of 100 runs 100, 98, 92, 81, 66, 48, 29, 14, 4,
  // 0. The 64-bit product keeps a wide gap from overflowing.
  const int32_t n = spring;
  offset = target +
           static_cast<int32_t>(static_cast<int64_t>(offset - target) * ((21 - n) * n / 2) / 55);
  --spring;
}

// Moves one row by its velocity, damps it, then pulls the row back if it has left its range.
// Offsets run from 0 down to limit; a spring in progress keeps its target until its ten steps are
// used up.
void StepRowScroll(int32_t& offset, float& velocity, int32_t limit, int32_t& spring,
                   int32_t& target) {
  offset += static_cast<int32_t>(velocity);
  velocity /= 1.2f;
  if (spring <= 0) {
    // A limit of -200 or more means the row is short enough to stay put, so any offset returns to
    // 0. A longer row springs back only when it passes either end.
    if (limit >= -200 && offset != 0) {
      target = 0;
      spring = 10;
    } else if (limit < -200 && offset < limit) {
      target = limit;
      spring = 10;
    } else if (offset > 0) {
      target = 0;
      spring = 10;
    }
  }
  if (spring > 0) SpringStep(offset, spring, target);
}

}  // namespace

CCardDeckManager::CCardDeckManager(int32_t faceCardId) : Task(kPriority) {
  kind = kKind;
  // The destructor releases this hold and unlocks the buttons locked below, so the calls must stay
  // paired.
  HoldCardBattle();
  if (CSystemHost* story = SystemStory()) {
    story->LockButtons();
    story->HideMessageWindow();
  }
  LoadCardData();
  const CardDatabase* database = GetCardDatabase();
  faceCard = database ? database->FindCard(faceCardId) : nullptr;
  if (faceCard) {
    deckFileName = FaceDeckFileName(*faceCard);
    LoadFaceDeck(deck, deckFileName);
  }
  // Puts the row in id order on opening; cards added later go to the front of both the row and the
  // list.
  std::sort(deck.ids.begin(), deck.ids.end());
  collection = GetSaveCardDeck();
  // Keeps collection non-null for the editor's whole life, so the other methods use it without a
  // check.
  if (!collection) collection = &emptyCollection;
  // The filters live in the collection object, so values left in it from before would otherwise
  // still apply to the view rebuilt below.
  collection->professionFilter = collection->typeFilter = collection->subtypeFilter = 0;
  collection->rarityFilter = 0;
  std::sort(collection->ids.begin(), collection->ids.end());
  collection->RebuildView();

  BuildDeckRow();
  ClearCollectionRow();
  SetUpCountText(deckCountText);
  SetUpCountText(cardCountText);
  cardSound.Load("card\\se\\トランプ切る音.ogg");
  buttons = new CSpriteButtonCtrl();
  if (buttons) {
    buttons->resetResultEachFrame = true;
    buttons->keyboardEnabled = false;
    buttons->SetPriority(3150.0f);
    buttons->AddButton(kBackButton, "card\\button_back.png", "card\\button_back_over.png", 32.0f,
                       16.0f, true);
    for (int32_t i = 0; i < kFilterButtonCount; ++i) {
      const FilterButton& filter = kFilterButtons[i];
      buttons->AddButton(i + 1, filter.image, OverImage(filter.image), filter.x, filter.y, true);
    }
    UpdateButtons();
  }
  UpdateAvailability();
  UpdateTexts();
}

CCardDeckManager::~CCardDeckManager() {
  // The button task can be gone before the editor, so it is destroyed only while it is still live.
  if (IsLiveTask(buttons)) buttons->Destroy();
  buttons = nullptr;
  // Any deletion of the editor saves a deck of 30 or more, whichever path led here; a smaller deck
  // or an empty file name leaves the stored file as it was.
  if (!deckFileName.empty() && static_cast<int32_t>(deck.ids.size()) >= kSavedDeckSize) {
    const std::string path = g_saveDataFolder + deckFileName;
    KeepBattleDeckBound(deck, path);
    deck.SaveJson(path);
  }
  ReleaseCardBattle();
  if (CSystemHost* story = SystemStory()) story->UnlockButtons();
  // The cards are not deleted with the rows; they get 30 frames to fade after the editor is gone.
  for (auto* row : {&deckRow, &collectionRow}) {
    for (RowCard& entry : *row) {
      if (CCard* card = entry.card.Get()) Vanish(*card, 30);
    }
  }
}

// The lowest offset a row may rest at. With a width of 1280, 10 cards give 1280 - 2000 - 100 =
// -820, while 5 give 180, which StepRowScroll treats as a row that does not scroll.
int32_t CCardDeckManager::RowLimit(size_t cards) const {
  int32_t width = 0;
  int32_t height = 0;
  LogicalScreenSize(&width, &height);
  return width - kRowStep * static_cast<int32_t>(cards) - 100;
}

void CCardDeckManager::BuildDeckRow() {
  for (RowCard& entry : deckRow) {
    if (CCard* card = entry.card.Get()) Vanish(*card, 30);
  }
  deckRow.clear();
  const CardDatabase* database = GetCardDatabase();
  for (int32_t id : deck.ids) {
    auto same = std::find_if(deckRow.begin(), deckRow.end(),
                             [id](const RowCard& entry) { return entry.id == id; });
    if (same != deckRow.end()) {
      ++same->shown;
      ShowCount(*same);
      continue;
    }
    const CardData* record = database ? database->FindCard(id) : nullptr;
    // Such an id gets no card but stays in deck.ids, so it still counts toward the deck size.
    if (!record) continue;
    const int32_t k = static_cast<int32_t>(deckRow.size());
    CCard* card = new CCard(static_cast<float>(kRowStartX + kRowStep * k),
                            static_cast<float>(kDeckRowY), *record, kRowScale, kRowScale);
    if (!card) break;
    card->state.hoverZoom = true;
    card->state.clickable = true;
    RowCard entry;
    entry.card = LiveHandle<CCard>(card);
    entry.id = id;
    entry.shown = 1;
    deckRow.push_back(entry);
    ShowCount(deckRow.back());
  }
  deckLimit = RowLimit(deckRow.size());
}

// Starts the deal over from the first id of the view. It has to follow every RebuildView, because
// shownCount is an index into that view.
void CCardDeckManager::ClearCollectionRow() {
  for (RowCard& entry : collectionRow) {
    if (CCard* card = entry.card.Get()) Vanish(*card, 30);
  }
  collectionRow.clear();
  shownCount = 0;
  addPacer = 0;
  nextX = kRowStartX;
  nextY = kCollectionRowY;
}

void CCardDeckManager::FillCollectionRow() {
  ++addPacer;
  // One copy is dealt every third frame, so 10 copies take 30 frames; this also spreads out the
  // creation of cards.
  if (addPacer % 3 != 0) return;
  if (shownCount >= static_cast<int32_t>(collection->view.size())) return;
  const int32_t id = collection->view[static_cast<size_t>(shownCount)];
  ++shownCount;
  auto same = std::find_if(collectionRow.begin(), collectionRow.end(),
                           [id](const RowCard& entry) { return entry.id == id; });
  if (same != collectionRow.end()) {
    ++same->shown;
    ++same->owned;
  } else {
    const CardDatabase* database = GetCardDatabase();
    const CardData* record = database ? database->FindCard(id) : nullptr;
    if (record) {
      CCard* card = new CCard(static_cast<float>(nextX), static_cast<float>(nextY), *record,
                              kRowScale, kRowScale);
      if (card) {
        card->state.motion.side = 1;
        card->Flip(60);
        card->FadeIn(30);
        card->state.hoverZoom = true;
        card->state.clickable = !NeverInDeck(*record);
        card->offsetX = collectionScroll;
        RowCard entry;
        entry.card = LiveHandle<CCard>(card);
        entry.id = id;
        entry.shown = entry.owned = 1;
        collectionRow.push_back(entry);
        nextX += kRowStep;
      }
    }
  }
  collectionLimit = RowLimit(collectionRow.size());
  // Rebuilds the counts from owned and takes off the copies in the deck, so the value of shown set
  // above is only a starting point.
  UpdateAvailability();
}

// Works in three passes: every count restarts at owned, each id in the deck takes one off, then
// the result goes to the cards. With 3 owned and 2 in the deck the label shows 1; a third copy in
// the deck brings it to 0 and dims the card.
void CCardDeckManager::UpdateAvailability() {
  const uint32_t faceForms = faceCard ? faceCard->professionFlags : 0;
  for (RowCard& entry : collectionRow) {
    entry.shown = entry.owned;
    entry.available = true;
    CCard* card = entry.card.Get();
    const CardData* record = card ? card->Record() : nullptr;
    if (!record || NeverInDeck(*record) || (record->professionFlags & faceForms) == 0) {
      entry.available = false;
    }
  }
  for (int32_t id : deck.ids) {
    auto same = std::find_if(collectionRow.begin(), collectionRow.end(),
                             [id](const RowCard& entry) { return entry.id == id; });
    if (same == collectionRow.end()) continue;
    // Stops at 0 because the deck can hold more copies than the row has dealt so far.
    if (same->shown > 0) --same->shown;
  }
  // A full deck takes no more cards.
  const bool deckFull = deck.ids.size() >= kMaxBattleDeckCards;
  for (RowCard& entry : collectionRow) {
    if (entry.shown == 0 || deckFull) entry.available = false;
    CCard* card = entry.card.Get();
    if (!card) continue;
    ShowCount(entry);
    card->state.clickable = entry.available;
    card->state.hoverZoom = entry.available;
    card->dim = entry.available ? 0 : 1;
  }
}

void CCardDeckManager::UpdateButtons() {
  if (!buttons) return;
  for (int32_t i = 0; i < kFilterButtonCount; ++i) {
    CButton* button = buttons->GetButton(i + 1);
    if (!button) continue;
    const FilterButton& filter = kFilterButtons[i];
    const uint32_t current =
        filter.profession ? collection->professionFilter : collection->typeFilter;
    button->selected = filter.mask == current;
  }
}

void CCardDeckManager::Update() {
  if (waitingForDialog) {
    if (HasTaskOfKind(CDialogManager::kKind)) return;
    waitingForDialog = false;
    const bool yes = DialogResult() == CDialogManager::kAnswerYes;
    SetDialogResult(-1);
    if (yes) {
      delete this;
      return;
    }
  }
  if (buttons && !IsLiveTask(buttons)) buttons = nullptr;
  if (buttons) {
    const int32_t result = buttons->GetResult();
    if (result == kBackButton) {
      buttons->result = -1;
      Leave();
      // Leave may have deleted this object, so nothing may run after it.
      return;
    }
    if (result >= 1 && result <= kFilterButtonCount) {
      buttons->result = -1;
      const FilterButton& filter = kFilterButtons[result - 1];
      if (filter.profession) {
        collection->professionFilter = filter.mask;
      } else {
        collection->typeFilter = filter.mask;
      }
      collection->RebuildView();
      ClearCollectionRow();
      UpdateButtons();
    }
  }
  FillCollectionRow();
  Scroll();
  TakeClick();
  UpdateTexts();
}

void CCardDeckManager::Scroll() {
  const CInput* input = g_buttonHost.input;
  if (input) {
    int32_t width = 0;
    int32_t height = 0;
    LogicalScreenSize(&width, &height);
    const bool upper = input->GetMouseY() < height / 2;
    float& velocity = upper ? deckVelocity : collectionVelocity;
    velocity += 20.0f * input->wheel;
    // TakeClick counts the frame after this runs, so dragging starts on the fourth frame of a
    // press. The mouse movement replaces the velocity and the row follows the hand; after release
    // the damping lets it glide on, a last movement of 12 being followed by 10, then 8.
    if ((input->mouseButtons & InputMouseLeft) && pressFrames > 2) {
      velocity = static_cast<float>(input->mouseDeltaX);
    }
  }
  StepRowScroll(deckScroll, deckVelocity, deckLimit, deckSpring, deckSpringTarget);
  StepRowScroll(collectionScroll, collectionVelocity, collectionLimit, collectionSpring,
                collectionSpringTarget);
  for (RowCard& entry : deckRow) {
    if (CCard* card = entry.card.Get()) card->offsetX = deckScroll;
  }
  for (RowCard& entry : collectionRow) {
    if (CCard* card = entry.card.Get()) card->offsetX = collectionScroll;
  }
}

// Acts on release, when the length of the press is known. Each hit returns at once, because a deck
// click can erase from the row being walked and one release must not hit two cards.
void CCardDeckManager::TakeClick() {
  const CInput* input = g_buttonHost.input;
  if (!input) return;
  const bool pressed = (input->mouseButtons & InputMouseLeft) != 0;
  if (pressed) {
    ++pressFrames;
    wasPressed = true;
    return;
  }
  const bool released = wasPressed;
  const int32_t held = pressFrames;
  wasPressed = false;
  pressFrames = 0;
  if (!released || held > kClickFrames) return;
  for (size_t i = 0; i < deckRow.size(); ++i) {
    CCard* card = deckRow[i].card.Get();
    if (card && card->MouseInside()) {
      ClickDeckCard(i);
      return;
    }
  }
  for (size_t i = 0; i < collectionRow.size(); ++i) {
    CCard* card = collectionRow[i].card.Get();
    if (card && collectionRow[i].available && card->MouseInside()) {
      ClickCollectionCard(i);
      return;
    }
  }
}

void CCardDeckManager::ClickDeckCard(size_t index) {
  RowCard& entry = deckRow[index];
  // Copied first: the erase below ends the entry that the reference points to, and the id is still
  // needed for deck.RemoveOne.
  const int32_t id = entry.id;
  if (entry.shown >= 2) {
    --entry.shown;
    ShowCount(entry);
  } else {
    if (CCard* card = entry.card.Get()) {
      card->MoveTo(30, card->state.motion.x, card->state.motion.y + 200);
      Vanish(*card, 30);
    }
    deckRow.erase(deckRow.begin() + static_cast<std::ptrdiff_t>(index));
    for (size_t i = 0; i < deckRow.size(); ++i) {
      if (CCard* card = deckRow[i].card.Get()) {
        card->MoveTo(30, kRowStartX + kRowStep * static_cast<int32_t>(i), kDeckRowY);
      }
    }
    deckLimit = RowLimit(deckRow.size());
  }
  // The id list must change before UpdateAvailability, which counts the copies from it.
  deck.RemoveOne(id);
  UpdateAvailability();
  if (cardSound.loaded) cardSound.Play(false, 0, 0, 1);
}

void CCardDeckManager::ClickCollectionCard(size_t index) {
  const RowCard& clicked = collectionRow[index];
  if (deck.ids.size() >= kMaxBattleDeckCards) return;
  CCard* from = clicked.card.Get();
  if (!from || !from->Record()) return;
  const CardData& record = *from->Record();
  const int32_t id = clicked.id;
  // Where the clicked card stands, in the deck row's scrolled frame.
  const int32_t fromX = from->state.motion.x + collectionScroll - deckScroll;
  const int32_t fromY = from->state.motion.y;
  auto same = std::find_if(deckRow.begin(), deckRow.end(),
                           [id](const RowCard& entry) { return entry.id == id; });
  if (same != deckRow.end()) {
    ++same->shown;
    ShowCount(*same);
    CCard* target = same->card.Get();
    CCard* copy = new CCard(static_cast<float>(fromX), static_cast<float>(fromY), record, kRowScale,
                            kRowScale);
    if (copy) {
      // The card shows at its x plus offsetX, and fromX was worked out for this offset. With x
      // 100, collection scroll -400 and deck scroll -200, fromX is -100 and the copy starts at
      // -300, right over the clicked card.
      copy->offsetX = deckScroll;
      if (target) copy->MoveTo(30, target->state.motion.x, target->state.motion.y);
      Vanish(*copy, 30);
    }
  } else {
    for (size_t i = 0; i < deckRow.size(); ++i) {
      if (CCard* card = deckRow[i].card.Get()) {
        // One slot to the right of slot i: -300 + 200 * i equals -500 + 200 * (i + 1), which frees
        // slot 0 for the new card.
        card->MoveTo(30, kRowStep * static_cast<int32_t>(i) - 300, kDeckRowY);
      }
    }
    CCard* card = new CCard(static_cast<float>(fromX), static_cast<float>(fromY), record, kRowScale,
                            kRowScale);
    if (card) {
      card->offsetX = deckScroll;
      card->state.hoverZoom = true;
      card->state.clickable = true;
      card->MoveTo(30, kRowStartX, kDeckRowY);
      RowCard entry;
      entry.card = LiveHandle<CCard>(card);
      entry.id = id;
      entry.shown = 1;
      deckRow.insert(deckRow.begin(), entry);
      ShowCount(deckRow.front());
    }
    deckLimit = RowLimit(deckRow.size());
  }
  deck.ids.insert(deck.ids.begin(), id);
  if (cardSound.loaded) cardSound.Play(false, 0, 0, 1);
  UpdateAvailability();
}

void CCardDeckManager::Leave() {
  if (static_cast<int32_t>(deck.ids.size()) >= kSavedDeckSize) {
    new CSuperTransition(60, 255, false, "");
    delete this;
    return;
  }
  // If no dialog could be created the flag stays false and the editor simply goes on.
  if (new CDialogManager(kQuestionDialog, 0, kQuestion)) waitingForDialog = true;
}

void CCardDeckManager::UpdateTexts() {
  char line[64];
  std::snprintf(line, sizeof(line), "デッキ枚数 %d", static_cast<int>(deck.ids.size()));
  if (deckCountText.text != line) deckCountText.SetText(line);
  // Counts the copies dealt so far, so it climbs while the row fills and starts over when a filter
  // is chosen.
  std::snprintf(line, sizeof(line), "カード枚数 %d", static_cast<int>(shownCount));
  if (cardCountText.text != line) cardCountText.SetText(line);
}

void CCardDeckManager::Draw() {
  deckCountText.Draw(1000.0f, 32.0f, 999, 1.0f);
  cardCountText.Draw(1000.0f, 360.0f, 999, 1.0f);
}
