// A message text as the host shows it: variable references, name replacements, replace rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "adv/adv_script.h"
#include "settings/save/game_data.h"
#include "support/game_globals.h"

namespace {

class TextExpansionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_gameData = data_.get();
    host_ = std::make_unique<CAdvScript>();
  }
  void TearDown() override {
    host_.reset();
    g_gameData = nullptr;
  }

  ScriptSymbolTable& Symbols() { return data_->scriptSaveData.script.Variable; }
  void SetNumber(const std::string& name, double value) { Symbols().SetNumber(name, value); }
  void SetText(const std::string& name, const std::string& text) {
    Symbols().LookUp(name).strValue = text;
  }
  void AddNameReplacement(int slot, const char* target, const char* text) {
    NameReplacementEntry& entry = data_->gameSaveRecord->nameReplacements[slot];
    std::strncpy(entry.name, target, sizeof entry.name);
    std::strncpy(entry.replacement, text, sizeof entry.replacement);
  }

  std::unique_ptr<CGameData> data_ = std::make_unique<CGameData>();
  std::unique_ptr<CAdvScript> host_;
  LogCapture log_;
};

TEST_F(TextExpansionTest, VariableReferences) {
  SetNumber("A", 12.7);
  SetNumber("B", 345);
  SetNumber("NEG", -2.9);
  SetNumber("BIG", 1e300);
  SetNumber("SMALL", -1e300);
  SetNumber("NAN", std::nan(""));
  SetNumber("T", 5);
  SetText("T", "Taro");
  SetText("SELF", "[SELF]");
  SetText("OTHER", "[B]");
  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {"[A] yen", "12 yen"},  // truncated toward zero
      {"[NEG]", "-2"},
      {"[T]", "Taro"},  // a text before the number
      {"[A]+[A]=[B]", "12+12=345"},
      {"[t]", "Taro"},   // names are upper-cased
      {"[B][T]", "345Taro"},
      {"x[A][B]y", "x12345y"},  // a value shorter than its reference
      {"[BIG]", "9223372036854775807"},
      {"[SMALL]", "-9223372036854775808"},
      {"[NAN]", "0"},
      {"open [A and [B]", "open 0"},  // "A and [B" is the name
      {"no close [A", "no close [A"},
      {"[] and ]", "0 and ]"},
      // Inserted text is not searched again: a value holding its own reference shows it once.
      {"[SELF]!", "[SELF]!"},
      {"[OTHER]", "[B]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host_->ExpandText(c.text), c.shown) << c.text;
  }
}

TEST_F(TextExpansionTest, AReferencedVariableExistsAfterwards) {
  ASSERT_EQ(Symbols().Find("FRESH"), nullptr);
  EXPECT_EQ(host_->ExpandText("[fresh]"), "0");
  ASSERT_NE(Symbols().Find("FRESH"), nullptr);
  EXPECT_EQ(Symbols().Find("FRESH")->value, 0.0);
}

TEST_F(TextExpansionTest, NameReplacementsThenReplaceRules) {
  SetText("HERO", "Taro");
  AddNameReplacement(0, "Taro", "Hanako");
  AddNameReplacement(3, "Ken", "Jiro");
  // A full 64-byte target without a terminator is read as 64 bytes.
  std::memset(data_->gameSaveRecord->nameReplacements[5].name, 'z', 64);
  std::memset(data_->gameSaveRecord->nameReplacements[5].replacement, 'Z', 64);
  host_->replaceRules = {{"Hanako", "Hanako-san"}, {"Jiro", "J"}};
  EXPECT_EQ(host_->ExpandText("[HERO] and Ken"), "Hanako-san and J");
  EXPECT_EQ(host_->ExpandText(std::string(64, 'z')), std::string(64, 'Z'));
  // A replacement holding its target is made once, not again inside what it put in.
  host_->replaceRules = {{"a", "aa"}};
  EXPECT_EQ(host_->ExpandText("banana"), "baanaanaa");
}

TEST_F(TextExpansionTest, RulesThatWouldGrowATextBeyondTheBoundAreNotMade) {
  const std::string thousand(1000, 'a');
  host_->replaceRules = {{"a", thousand}, {"a", thousand}, {"b", "c"}};
  const std::string shown = host_->ExpandText("aaab");
  EXPECT_EQ(shown, std::string(3000, 'a') + "c");  // the second rule would make 3 MB
  EXPECT_TRUE(log_.Has("置き換え後のテキストが長すぎます"));
}

}  // namespace
