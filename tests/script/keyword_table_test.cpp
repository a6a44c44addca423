/*
 * Checks the script keyword table, the dispatcher that maps statement codes to command slots, and
 * the registration that turns the table into symbols. The table tests compare totals, order and
 * marks with fixed numbers, so adding or moving a keyword means changing those numbers too. The
 * dispatch tests walk the slots' code ranges and a list of single codes, and tie both back to the
 * table. The registration tests run the real registration over a fake host, which keeps its own
 * symbol table and a list of the names and colours it is given, first empty and then holding
 * restored symbols.
 */
#include "script/commands/keyword_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "script/commands/command_dispatch.h"
#include "settings/save/script_symbol_table.h"

namespace {

// Only the registrar decides this, not the spelling: names with dots such as THREAD.CREATE count
// as single words too. Any other registrar makes the entry a group name.
bool IsSingleWord(const KeywordEntry& keyword) {
  return keyword.registrar == KeywordRegistrar::kScriptKeywords;
}

// Names and codes are counted apart because aliases share a code: 392 single-word names stand on
// 378 codes, and the three marks split those codes as 86 + 233 + 59 = 378.
TEST(KeywordTable, HoldsEveryNameOnceWithTheGroupAndSingleWordTotals) {
  std::set<std::string> names;
  int groupNames = 0;
  int singleNames = 0;
  std::map<int32_t, KeywordMark> singleCodes;
  for (const KeywordEntry& keyword : KeywordTable()) {
    EXPECT_TRUE(names.insert(keyword.name).second) << keyword.name << " registered twice";
    if (!IsSingleWord(keyword)) {
      ++groupNames;
      continue;
    }
    ++singleNames;
    // emplace keeps the entry already there, so for an alias the iterator gives the mark of the
    // first name with that code, and the next line compares the two.
    const auto [it, added] = singleCodes.emplace(keyword.code, keyword.mark);
    EXPECT_TRUE(added || it->second == keyword.mark) << keyword.name << ": aliases disagree";
  }
  EXPECT_EQ(groupNames, 209);
  EXPECT_EQ(singleNames, 392);
  EXPECT_EQ(singleCodes.size(), 378u);
  std::map<KeywordMark, int> codesByMark;
  // Walks the map of codes, not the table, so an alias adds nothing to the totals by mark.
  for (const auto& [code, mark] : singleCodes) ++codesByMark[mark];
  EXPECT_EQ(codesByMark[KeywordMark::kLegacyHandler], 86);
  EXPECT_EQ(codesByMark[KeywordMark::kExecutor], 233);
  EXPECT_EQ(codesByMark[KeywordMark::kSkipped], 59);
}

TEST(KeywordTable, GroupNamesComeFirstAndTheSingleWordsStartAndEndAsListed) {
  const auto table = KeywordTable();
  // Stops the test on a wrong size, because the fixed indices below reach up to 600 (597 + 3) and
  // would run past a shorter table.
  ASSERT_EQ(table.size(), 601u);
  for (std::size_t i = 0; i < table.size(); ++i) {
    // The 209 group names fill indices 0 to 208, so the first single word sits at 209, and no
    // group name may follow it.
    EXPECT_EQ(IsSingleWord(table[i]), i >= 209) << table[i].name;
  }
  const std::vector<std::string> start = {"THREAD.CREATE",     "THREAD.DELETE", "SETREPLACETEXT",
                                          "REMOVEREPLACETEXT", "REPLACE_SET",   "REPLACE_CLEAR"};
  const std::vector<std::string> end = {"SE", "SEVOLUME", "BGM", "BGMONCE"};
  for (std::size_t i = 0; i < start.size(); ++i) EXPECT_EQ(table[209 + i].name, start[i]);
  for (std::size_t i = 0; i < end.size(); ++i) EXPECT_EQ(table[597 + i].name, end[i]);
  EXPECT_STREQ(table[0].name, "AND");
  EXPECT_STREQ(table[208].name, "WATERGUN.ON");
}

// The marks say what runs a keyword; the dispatcher's claims must agree with them.
TEST(KeywordTable, MarksAgreeWithTheSlotsThatClaimTheCodes) {
  for (const KeywordEntry& keyword : KeywordTable()) {
    // The slot number is 0 for a code no slot claims, 1 up to the count less one for the group
    // handlers, and the count itself for the legacy handler, which is the last slot.
    const int32_t slot = CommandSlotOf(keyword.code);
    switch (keyword.mark) {
      case KeywordMark::kGroupHandler:
        EXPECT_TRUE(slot >= 1 && slot < kCommandSlotCount) << keyword.name << " in slot " << slot;
        break;
      case KeywordMark::kLegacyHandler:
        EXPECT_EQ(slot, kCommandSlotCount) << keyword.name;
        break;
      case KeywordMark::kExecutor:
      // Both marks expect slot 0, so the slot alone can't tell an executor keyword from a skipped
      // one; only the mark does.
      case KeywordMark::kSkipped:
        EXPECT_EQ(slot, 0) << keyword.name;
        break;
    }
  }
}

// Every claimed code is a keyword of the claiming group, a wait state, or 547 (run as
// SELECT.WAIT); every wait state outside the executor's own is claimed.
TEST(CommandDispatch, SlotsClaimOnlyKeywordsAndWaitStates) {
  std::set<int32_t> keywordCodes;
  for (const KeywordEntry& keyword : KeywordTable()) keywordCodes.insert(keyword.code);
  for (const CommandSlot& slot : CommandSlots()) {
    for (const CommandCodeRange& range : slot.codes) {
      // A range includes its last code, hence the <= here.
      for (int32_t code = range.first; code <= range.last; ++code) {
        EXPECT_TRUE(keywordCodes.count(code) || IsWaitStateCode(code) || code == 547)
            << slot.handlerName << " claims " << code;
      }
    }
  }
  const std::set<int32_t> executorWaits = {4136, 4142, 4146, 4183, 4185, 4310, 4316, 4428};
  for (int32_t code = 0; code < 9000; ++code) {
    if (!IsWaitStateCode(code)) continue;
    // Compares two truths, so it fails both when a slot claims one of the executor's eight wait
    // states and when any other wait state below 9000 has no slot.
    EXPECT_EQ(CommandSlotOf(code) == 0, executorWaits.count(code) == 1) << code;
  }
}

// Pins single codes, many at the edge of a range, where a shifted bound would show first. Codes
// don't follow slot order: 8319, 8320, 8321 and 8323 go to slots 7, 5, 4 and 16, and 518 between
// 517 and 519 goes to none.
TEST(CommandDispatch, EachCodeGoesToItsSlot) {
  struct Case {
    int32_t code;
    int32_t slot;
  };
  const Case cases[] = {
      {8363, 1},
      {8365, 1},
      {537, 2},
      {538, 2},
      {545, 2},
      {548, 2},
      {549, 2},
      {517, 3},
      {519, 3},
      {520, 3},
      {547, 3},
      {8282, 4},
      {8321, 4},
      {8322, 4},
      {8283, 5},
      {8293, 5},
      {8295, 5},
      {8320, 5},
      {8303, 6},
      {8319, 7},
      {8296, 8},
      {8331, 9},
      {8277, 10},
      {8249, 11},
      {8263, 12},
      {513, 13},
      {516, 13},
      {536, 13},
      {8227, 13},
      {8231, 13},
      {8371, 13},
      {4097, 14},
      {4098, 14},
      {8248, 14},
      {8213, 15},
      {8323, 16},
      {8345, 17},
      {8214, 18},
      {521, 19},
      {534, 19},
      {8204, 19},
      {8207, 19},
      {8346, 20},
      {8362, 20},
      {8366, 21},
      {8368, 21},
      {4099, 22},
      {4321, 22},
      {4399, 22},
      {4408, 22},
      {4482, 22},
      // No slot: core statements, executor cases, skipped names, gaps, wait states of the
      // executor, and codes outside every range.
      {0, 0},
      {10, 0},
      {41, 0},
      {257, 0},
      {262, 0},
      {518, 0},
      {546, 0},
      {4101, 0},
      {4102, 0},
      {4135, 0},
      {4136, 0},
      {4151, 0},
      {4481, 0},
      {8193, 0},
      {8196, 0},
      {8232, 0},
      {8233, 0},
      {8316, 0},
      {8317, 0},
      {8352, 0},
      {8369, 0},
      {8372, 0},
      {-1, 0},
      {1 << 30, 0},
  };
  // The last two cases, -1 and 1 << 30, show that a code far outside the ranges gives 0 too.
  for (const Case& c : cases) EXPECT_EQ(CommandSlotOf(c.code), c.slot) << c.code;
  ASSERT_EQ(CommandSlots().size(), static_cast<std::size_t>(kCommandSlotCount));
  // Slot numbers start at 1 but the list is indexed from 0, so index 3 is slot 4 and index 21 is
  // slot 22.
  EXPECT_STREQ(CommandSlots()[3].handlerName, "ExecuteEffectCommand");
  EXPECT_STREQ(CommandSlots()[21].handlerName, "ExecuteLegacyCommand");
}

// A host's lookup with the symbol table's rules: mode 2 counts a name that is there already.
struct FakeHost {
  // Open to the tests, so that one can put symbols in before it registers.
  ScriptSymbolTable symbols;
  int duplicates = 0;
  std::vector<std::pair<std::string, uint32_t>> commandNames;

  // Passes the mode on and answers both callbacks. The lookup must return a reference, as the
  // registration writes each code into the stored symbol; a copy would leave the table without
  // codes.
  void Register(int32_t mode) {
    RegisterScriptKeywords(
        mode,
        [this](const std::string& name, int32_t lookupMode) -> ScriptSymbol& {
          // Find has to come before LookUp, which adds a missing name: the other way round, every
          // name would count as a duplicate.
          if (lookupMode == 2 && symbols.Find(name) != nullptr) ++duplicates;
          return symbols.LookUp(name);
        },
        [this](const std::string& name, uint32_t colour) {
          commandNames.emplace_back(name, colour);
        });
  }
};

// Starts from an empty table in mode 2, so a keyword looked up twice would be counted. The names
// must also arrive in table order.
TEST(KeywordRegistration, DefinesEverySymbolWithItsCodeAndListsTheNames) {
  FakeHost host;
  host.Register(2);
  EXPECT_EQ(host.duplicates, 0);
  ASSERT_EQ(host.symbols.Size(), 601u);
  ASSERT_EQ(host.commandNames.size(), 601u);
  const auto table = KeywordTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(host.commandNames[i].first, table[i].name);
    EXPECT_EQ(host.commandNames[i].second, 0xFFC080u);
    const ScriptSymbol* symbol = host.symbols.Find(table[i].name);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->sym, table[i].code) << table[i].name;
    EXPECT_EQ(symbol->value, 0.0);
    EXPECT_TRUE(symbol->strValue.empty());
  }
  // Aliases are one statement.
  const std::pair<const char*, int32_t> aliases[] = {
      {"CLOSEWINDOW", 4099},      {"WINDOWCLOSE", 4099},
      {"WINDOW_CLOSE", 4099},     {"SCREEN.BLACKOUT", 8330},
      {"SCREEN.BLACK.OUT", 8330}, {"ENDM", 8194},
      {"ENDMACRO", 8194},         {"@", 8195},
      {"WAIT.KEY.FRAME", 8237},
  };
  // The names on 4099, 8330 and 8194 are true aliases; "@" and WAIT.KEY.FRAME only have their
  // codes pinned.
  for (const auto& [name, code] : aliases) EXPECT_EQ(host.symbols.Find(name)->sym, code) << name;
}

// Resuming a save restores the symbols (keywords among them, possibly as plain variables) and
// registers again in mode 1: keywords get their codes back, script variables stay as they are.
TEST(KeywordRegistration, ResumingReRegistersOverRestoredSymbols) {
  // SCORE stands for a script's own variable, and LAYER.LOAD for a keyword that came back as a
  // plain symbol without its code.
  FakeHost host;
  ScriptSymbol restoredVariable;
  restoredVariable.value = 42.0;
  host.symbols.Insert("SCORE", restoredVariable);
  host.symbols.Insert("LAYER.LOAD", ScriptSymbol{});
  host.Register(1);
  EXPECT_EQ(host.duplicates, 0);
  // The 601 keywords and SCORE make 602: LAYER.LOAD was already there and is filled in, not added
  // again.
  EXPECT_EQ(host.symbols.Size(), 602u);
  EXPECT_EQ(host.symbols.Find("LAYER.LOAD")->sym, 8283);
  // Compares the whole symbol, so a code written over the variable would fail as much as a lost
  // 42.
  EXPECT_EQ(*host.symbols.Find("SCORE"), restoredVariable);
}

}  // namespace
