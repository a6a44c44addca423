// The deck editor on a 1280 x 720 headless game: a face card whose deck file holds 29 cards and a
// per-save collection with a card of the face's form, one of another form and a story card.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "card/card_deck.h"
#include "card/cards/card.h"
#include "card/editor/card_deck_manager.h"
#include "card/face_deck.h"
#include "card_scene_fixture.h"
#include "settings/save/game_data.h"
#include "system/dialog/dialog_manager.h"

namespace {

// Builds one card record on a line of its own; name and picture play no part in the tests, while
// the form and the type decide whether the editor lets the card into a deck.
std::string Card(int id, const char* form, const char* type = "neuro") {
  return "<card id=\"" + std::to_string(id) + "\" power=\"1\" toughness=\"2\"><name>札" +
         std::to_string(id) + "</name><rarity>basic</rarity><type>" + type +
         "</type><profession>" + form + "</profession></card>\n";
}

}  // namespace

// Sets up the folder, records, deck file and collection that every test here opens the editor on,
// and turns the editor's two rows into click positions. The face's deck comes from the data folder
// and the edited one is saved to the save folder, so a file at SavedDeck() shows that a save took
// place.
class DeckEditor : public CardScene {
 protected:
  // Collection cards stand at (-500 + 200 i, 170) from the centre, at half the picture's size.
  static constexpr int kCollectionY = 360 + 170;
  // Slots 0, 1 and 2 are at x 140, 340 and 540.
  static int CollectionX(int i) { return 640 - 500 + 200 * i; }

  void SetUp() override {
    width_ = 1280;
    height_ = 720;
    CardScene::SetUp();
    WritePicture("card/card_back1.png", 100, 140, kBack);
    WritePicture("card/button_back.png", 80, 40, kBack);
    std::string cards;
    for (int id = 1; id <= 8; ++id) cards += Card(id, "initium");
    // Cards 9 and 10 each fail one condition: 9 has another form than face 900, and 10 has its
    // form but is a story card.
    cards += Card(9, "rose");
    cards += Card(10, "initium", "story");
    cards +=
        "<card id=\"900\" toughness=\"20\"><name>顔</name><rarity>basic</rarity><type>face</type>"
        "<profession>initium</profession><deck>face1.json</deck></card>\n";
    LoadCards(cards);
    CardDeck file;
    // Seven ids with four copies each make 28, and the single 8 makes 29: one short of the 30 that
    // are saved without a question. Adding or dropping an id here breaks the tests that rely on
    // that edge.
    for (int id = 1; id <= 7; ++id) file.ids.insert(file.ids.end(), 4, id);
    file.ids.push_back(8);
    ASSERT_EQ(file.ids.size(), 29u);
    std::filesystem::create_directories(folder_ / "data" / "card" / "deck");
    ASSERT_TRUE(file.SaveJson((folder_ / "data" / "card" / "deck" / "face1.json").string()));
    // Four copies of 8 with 9 and 10 between them, out of order on purpose: the lower row must
    // sort them and merge the copies into one entry.
    g_gameData->saveCardDeck.ids = {9, 8, 10, 8, 8, 8};
  }
  std::filesystem::path SavedDeck() const { return folder_ / "save" / "face1.json"; }
  CCardDeckManager* Editor() { return First<CCardDeckManager>(); }
  void Back() { ClickAt(72, 36); }
  // The answer does not close the dialog at once, so frames run until its task is gone, 60 at
  // most. One more frame follows before the callers check whether the editor stayed or ended. A
  // failed ASSERT leaves just this helper, and the calling test goes on.
  void AnswerDialog(int32_t answer) {
    CDialogManager* dialog = First<CDialogManager>();
    ASSERT_NE(dialog, nullptr);
    dialog->Answer(answer);
    for (int i = 0; i < 60 && HasTaskOfKind(CDialogManager::kKind); ++i) main_->Frame(true);
    ASSERT_FALSE(HasTaskOfKind(CDialogManager::kKind));
    main_->Frame(true);
  }
};

TEST_F(DeckEditor, OnlyFreeCopiesOfTheFacesFormGoIntoTheDeckFirst) {
  // The new editor enters the task list by itself, which is how Editor() finds it. Its deck is
  // already read when the constructor returns, before any frame has run.
  new CCardDeckManager(900);
  CCardDeckManager* editor = Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->deck.ids.size(), 29u);
  Frames(80);  // the lower row: 8, 9, 10 (sorted), one card every third frame
  ASSERT_EQ(editor->collectionRow.size(), 3u);
  EXPECT_EQ(editor->collectionRow[0].id, 8);
  EXPECT_EQ(editor->collectionRow[0].shown, 3);  // four owned, one in the deck

  // Both clicks land on cards that are visible in the row but not allowed in this deck, so the
  // size stays at 29.
  ClickAt(CollectionX(1), kCollectionY);  // another form
  ClickAt(CollectionX(2), kCollectionY);  // a story card
  EXPECT_EQ(editor->deck.ids.size(), 29u);

  // Three copies are free, so the first three clicks add one each (29 + 3 = 32) and the fourth
  // finds none left. The file listed 8 last, yet it now leads the deck.
  for (int i = 0; i < 4; ++i) ClickAt(CollectionX(0), kCollectionY);
  EXPECT_EQ(editor->deck.ids.front(), 8);
  EXPECT_EQ(std::count(editor->deck.ids.begin(), editor->deck.ids.end(), 8), 4);
  EXPECT_EQ(editor->deck.ids.size(), 32u);
  EXPECT_FALSE(editor->collectionRow[0].available);

  // A press held for 15 frames is a drag: nothing moves between the rows.
  ClickAt(640 - 500, 360 - 170);  // a deck card (8, now first) loses a copy
  // 32 less the copy just taken out. That copy is free again, so a plain click on the collection
  // card would make 32; the held press below must leave 31.
  EXPECT_EQ(editor->deck.ids.size(), 31u);
  KitTestSetMousePoint(CollectionX(0), kCollectionY);
  KitTestSetMouseButtons(1);
  Frames(15);
  KitTestSetMouseButtons(0);
  Frames(2);
  EXPECT_EQ(editor->deck.ids.size(), 31u);

  Frames(20);
  Back();
  Frames(2);
  // With 31 cards the editor saves and closes without asking.
  EXPECT_FALSE(HasTaskOfKind(CCardDeckManager::kKind));
  EXPECT_FALSE(HasTaskOfKind(CDialogManager::kKind));
  CardDeck saved;
  ASSERT_TRUE(saved.LoadJson(SavedDeck().string()));
  EXPECT_EQ(saved.ids.size(), 31u);
  EXPECT_EQ(saved.ids.front(), 8);
}

// Checks both sides of the limit in one session: 29 cards bring up the question, and No returns to
// the same editor with its deck untouched. One more card makes 30, and Back then saves and leaves.
TEST_F(DeckEditor, ThirtyCardsAreSavedWhileTwentyNineAsk) {
  new CCardDeckManager(900);
  Frames(20);
  Back();
  ASSERT_TRUE(HasTaskOfKind(CDialogManager::kKind));
  AnswerDialog(CDialogManager::kAnswerNo);
  CCardDeckManager* editor = Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->deck.ids.size(), 29u);

  Frames(40);
  // One of the four owned copies of 8 is in the deck, so this click has a free copy to add.
  ClickAt(CollectionX(0), kCollectionY);
  EXPECT_EQ(editor->deck.ids.size(), 30u);
  Back();
  Frames(2);
  EXPECT_FALSE(HasTaskOfKind(CDialogManager::kKind));
  EXPECT_FALSE(HasTaskOfKind(CCardDeckManager::kKind));
  EXPECT_TRUE(std::filesystem::exists(SavedDeck()));
}

// Yes means leaving with the short deck thrown away, so no file may appear in the save folder.
TEST_F(DeckEditor, YesToTheQuestionLeavesWithoutSaving) {
  new CCardDeckManager(900);
  Frames(20);
  Back();
  AnswerDialog(CDialogManager::kAnswerYes);
  EXPECT_FALSE(HasTaskOfKind(CCardDeckManager::kKind));
  EXPECT_FALSE(std::filesystem::exists(SavedDeck()));
}

TEST_F(DeckEditor, WithoutAFaceRecordItOpensEmptyAndNeverSaves) {
  // The log is captured before the editor is made, because the message is already expected when
  // the constructor returns.
  CapturedLog log;
  new CCardDeckManager(901);
  EXPECT_TRUE(log.Has("ID[901]のカードデータが見つかりませんでした"));
  CCardDeckManager* editor = Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->deck.ids.empty());
  EXPECT_TRUE(editor->deckRow.empty());
  Frames(40);
  // Card 8 is owned and free, but without a face record no card is accepted.
  ClickAt(CollectionX(0), kCollectionY);
  EXPECT_TRUE(editor->deck.ids.empty());
  Back();
  // An empty deck is below 30 as well, so Back asks here too.
  AnswerDialog(CDialogManager::kAnswerYes);
  EXPECT_FALSE(HasTaskOfKind(CCardDeckManager::kKind));
  // This form of is_empty throws when the folder is absent, so the save folder has to exist even
  // though nothing was saved in it.
  EXPECT_TRUE(std::filesystem::is_empty(folder_ / "save"));
}

TEST_F(DeckEditor, AFormFilterRebuildsTheLowerRowOneCardEveryThirdFrame) {
  WritePicture("card/button10_rose.png", 80, 20, kFace);
  new CCardDeckManager(900);
  CCardDeckManager* editor = Editor();
  Frames(40);
  ASSERT_EQ(editor->collectionRow.size(), 3u);
  ClickAt(312, 690);  // the "rose" form
  EXPECT_EQ(editor->deck.ids.size(), 29u);
  // The chosen filter is kept with the saved collection, not in the editor.
  EXPECT_EQ(g_gameData->saveCardDeck.professionFilter, 0x4u);
  // The three old entries go at once. The frames used by the click may already have brought the
  // new row's card, so zero and one are both right here; six more frames settle it at one.
  EXPECT_LE(editor->collectionRow.size(), 1u);
  Frames(6);
  ASSERT_EQ(editor->collectionRow.size(), 1u);
  EXPECT_EQ(editor->collectionRow[0].id, 9);
  EXPECT_FALSE(editor->collectionRow[0].available);  // the face has no rose form
}

TEST_F(DeckEditor, ADeckFileOfTenThousandCardsIsCutAndAFullDeckTakesNoMore) {
  CardDeck big;
  // Overwrites the 29-card file from SetUp. Of 10000 ids the first 60 stay and 9940 are dropped,
  // so the deck is sixty copies of card 1.
  big.ids.assign(10000, 1);
  ASSERT_TRUE(big.SaveJson((folder_ / "data" / "card" / "deck" / "face1.json").string()));
  CapturedLog log;
  new CCardDeckManager(900);
  CCardDeckManager* editor = Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->deck.ids.size(), kMaxBattleDeckCards);
  EXPECT_TRUE(log.Has("holds 10000 cards, more than a deck's 60: the first 60 are used, 9940 "
                      "dropped"));
  Frames(40);
  ASSERT_FALSE(editor->collectionRow.empty());
  // None of the four owned copies of 8 is in this deck, so the full deck is the one reason it is
  // unavailable.
  EXPECT_EQ(editor->collectionRow[0].id, 8);
  EXPECT_FALSE(editor->collectionRow[0].available);  // free copies, but the deck is full
  ClickAt(CollectionX(0), kCollectionY);
  EXPECT_EQ(editor->deck.ids.size(), kMaxBattleDeckCards);

  // A copy taken out frees a place for one.
  ClickAt(640 - 500, 360 - 170);
  EXPECT_EQ(editor->deck.ids.size(), kMaxBattleDeckCards - 1);
  // Availability follows the deck's size straight away: at 59 cards the entry opens again, and the
  // next click fills the deck back to 60.
  EXPECT_TRUE(editor->collectionRow[0].available);
  ClickAt(CollectionX(0), kCollectionY);
  EXPECT_EQ(editor->deck.ids.size(), kMaxBattleDeckCards);

  Frames(20);
  Back();
  Frames(2);
  EXPECT_FALSE(HasTaskOfKind(CCardDeckManager::kKind));
  CardDeck saved;
  ASSERT_TRUE(saved.LoadJson(SavedDeck().string()));
  EXPECT_EQ(saved.ids.size(), kMaxBattleDeckCards);
  EXPECT_EQ(saved.ids.front(), 8);
}
