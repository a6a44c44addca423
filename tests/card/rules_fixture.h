// Shared pieces of the card-rule tests: a scripted random queue, a recording sink and a small
// card table written by the test as a Shift_JIS (CP932) card file.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/files/folders.h"
#include "base/log.h"
#include "card/card_master.h"
#include "card/card_services.h"
#include "card/rules/card_battle.h"
#include "card/rules/card_battle_sink.h"
#include "card/rules/card_battle_state.h"
#include "card/rules/card_random.h"
#include "kit/charset.h"
#include "support/game_globals.h"
#include "support/temp_folder.h"

// Hands out the numbers it was given, in order; running dry fails the test.
class ScriptedRandom final : public CardRandomSource {
 public:
  uint32_t Next() override {
    if (numbers.empty()) {
      ADD_FAILURE() << "the scripted random numbers ran dry";
      return 0;
    }
    const uint32_t n = numbers.front();
    numbers.pop_front();
    ++used;
    return n;
  }
  void Give(std::initializer_list<uint32_t> more) { numbers.insert(numbers.end(), more); }
  // Zeros for draws the test does not care about (the shake of hit cards).
  void Pad(int count) { numbers.insert(numbers.end(), static_cast<size_t>(count), 0u); }

  std::deque<uint32_t> numbers;
  int used = 0;
};

// Every announcement as one line of text.
class RecordingSink final : public CardBattleSink {
 public:
  void OnEffect(const CardEffectCall& call) override {
    std::string line = "effect " + call.effect;
    if (!call.sound.empty()) line += " + " + call.sound;
    if (call.delay) line += " after " + std::to_string(call.delay);
    if (call.flightFrames) line += " flying";
    lines.push_back(line);
  }
  void OnFigurePopup(const CardBattleState& card, int value, CardFigureImage image) override {
    lines.push_back("popup " + std::to_string(card.Id()) + " " + std::to_string(value) + " " +
                    CardFigureImageFile(image));
  }
  void OnVoice(const CardBattleState& card, int kind, const std::string& line) override {
    lines.push_back("voice " + std::to_string(card.Id()) + " " + std::to_string(kind) + " " + line);
  }
  void OnBoardSound(int side, CardBoardSound sound) override {
    lines.push_back("sound " + std::to_string(side) + " " + CardBoardSoundFile(sound));
  }
  void OnCardCreated(CardBattleState& card) override {
    lines.push_back("created " + std::to_string(card.Id()));
  }
  void OnCardDeleted(CardBattleState& card) override {
    lines.push_back("deleted " + std::to_string(card.Id()));
  }

  int Count(const std::string& start) const {
    int n = 0;
    for (const std::string& line : lines) n += line.rfind(start, 0) == 0 ? 1 : 0;
    return n;
  }
  bool Has(const std::string& start) const { return Count(start) > 0; }

  std::vector<std::string> lines;
};

// A battle over a card table the test writes; the boards face each other but are not built.
class CardRulesTest : public ::testing::Test {
 public:  // the case tables' lambdas reach in
  void TearDown() override {
    battle_.reset();
    SetCardServices(nullptr, nullptr);
    g_saveDataFolder.clear();
  }

  // The cards (UTF-8 XML card elements) go into a CP932 card file that the table reads.
  void LoadCards(const std::string& cardsUtf8) {
    std::string bytes;
    ASSERT_TRUE(Utf8ToCp932(
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><cardgame>" + cardsUtf8 + "</cardgame>",
        bytes));
    folder_.Write("data/card/data/card.xml", bytes);
    ASSERT_TRUE(database_.ParseFile("data\\card\\data\\card.xml")) << g_pendingLogText;
    SetCardServices(&database_, nullptr);
    std::filesystem::create_directories(folder_.Path() / "save");
    g_saveDataFolder = (folder_.Path() / "save").string() + "/";
    battle_ = std::make_unique<CardBattle>(&database_, sink_, rand_, shuffle_);
    Player().opponent = &Enemy();
    Enemy().opponent = &Player();
  }
  void WriteDeck(const std::string& name, const std::string& ids) {
    folder_.Write("data/card/deck/" + name,
                  "{\"root\":{\"title\":\"t\",\"version\":1,\"type\":0,\"deck\":[" + ids + "]}}");
  }

  CardBoard& Player() { return battle_->Player(); }
  CardBoard& Enemy() { return battle_->Enemy(); }

  // A card of `id` drawn into the board's hand.
  CardBattleState* InHand(CardBoard& board, int32_t id) {
    EXPECT_TRUE(board.DrawCard(0, id, true, 0)) << "card " << id;
    return board.hand.empty() ? nullptr : board.hand.back();
  }
  // A card of `id` played onto the board's field for free, settled (no wait, event handled).
  CardBattleState* OnField(CardBoard& board, int32_t id) {
    CardBattleState* card = InHand(board, id);
    EXPECT_TRUE(board.PlayFromHand(static_cast<int32_t>(board.hand.size()) - 1, true));
    card->wait = 0;
    card->event = 3;
    return card;
  }

  TempFolder folder_{"card_rules", true};
  DataFolders data_{"data"};
  LogCapture log_;
  CardDatabase database_;
  ScriptedRandom rand_;
  ScriptedRandom shuffle_;
  RecordingSink sink_;
  std::unique_ptr<CardBattle> battle_;
};
