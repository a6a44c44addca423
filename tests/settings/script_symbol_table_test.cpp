/*
 * Checks a table of script symbols kept by name: how entries are made, changed, walked and
 * dropped, and how code that holds pointers into the table learns that they went stale. Two
 * mechanisms serve that last purpose. The generation number changes when entries may have gone,
 * and the note, begun by StartNoting, lists the entries handed out for writing since then. A null
 * note means the table cannot tell what changed, so a watcher has to look at everything again.
 */
#include "settings/save/script_symbol_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(ScriptSymbolTable, LookUpMakesAPlainVariableOnceAndKeepsIt) {
  ScriptSymbolTable table;
  EXPECT_EQ(table.Find("FLAG"), nullptr);
  ScriptSymbol& made = table.LookUp("FLAG");
  EXPECT_EQ(made, (ScriptSymbol{0, 257, 0.0, ""}));
  // Writes through the returned reference, so the second LookUp shows that it finds this same
  // entry and does not reset it.
  made.value = 4.5;
  EXPECT_EQ(table.LookUp("FLAG").value, 4.5);
  EXPECT_EQ(table.Size(), 1u);
}

TEST(ScriptSymbolTable, SettersMakeMissingEntriesAndChangeOnlyTheirField) {
  ScriptSymbolTable table;
  table.SetNumber("A", 2.0);
  table.SetText("A", "text");
  table.SetText("B", "only text");
  ASSERT_NE(table.Find("A"), nullptr);
  // Two setters on one name end up in a single entry, and neither wipes what the other stored.
  EXPECT_EQ(*table.Find("A"), (ScriptSymbol{0, 257, 2.0, "text"}));
  EXPECT_EQ(*table.Find("B"), (ScriptSymbol{0, 257, 0.0, "only text"}));
}

TEST(ScriptSymbolTable, NamesAreExactByteStrings) {
  ScriptSymbolTable table;
  table.SetNumber("NAME", 1);
  EXPECT_EQ(table.Find("name"), nullptr);
  EXPECT_EQ(table.Find("NAME "), nullptr);
  // The length has to be given: built from the literal alone, the string would stop at the zero
  // byte and become "A".
  table.SetNumber(std::string("A\0B", 3), 2);
  EXPECT_EQ(table.Find("A"), nullptr);
  EXPECT_EQ(table.Find(std::string("A\0B", 3))->value, 2);
}

TEST(ScriptSymbolTable, InsertKeepsTheFirstEntryOfAName) {
  ScriptSymbolTable table;
  EXPECT_TRUE(table.Insert("IF", ScriptSymbol{1, 300, 0, ""}));
  EXPECT_FALSE(table.Insert("IF", ScriptSymbol{2, 257, 9, "x"}));
  // A refused Insert changes nothing, so sym stays 300 and does not become 257.
  EXPECT_EQ(table.Find("IF")->sym, 300);
}

TEST(ScriptSymbolTable, IteratesOverEveryEntryAndEmpties) {
  ScriptSymbolTable table;
  table.SetNumber("X", 1);
  table.SetNumber("Y", 2);
  table.LookUp("Z").sym = 400;
  // Collected into a sorted map so that the check does not depend on the order in which the table
  // is walked.
  std::map<std::string, double> seen;
  for (const auto& [name, symbol] : table) seen[name] = symbol.value;
  EXPECT_EQ(seen, (std::map<std::string, double>{{"X", 1}, {"Y", 2}, {"Z", 0}}));
  table.Clear();
  EXPECT_TRUE(table.Empty());
  EXPECT_EQ(table.Find("X"), nullptr);
}

// Pointers into a table stay good while its generation stays.
TEST(ScriptSymbolTable, GenerationChangesWheneverEntriesMayHaveGone) {
  ScriptSymbolTable table;
  const uint64_t made = table.Generation();
  EXPECT_NE(made, 0u);
  table.SetNumber("A", 1);
  table.LookUp("B");
  table.Insert("C", ScriptSymbol{});
  // Adding entries leaves the number alone, so pointers obtained earlier may still be used after
  // the table grows.
  EXPECT_EQ(table.Generation(), made) << "growing keeps every entry";

  ScriptSymbolTable copy = table;
  // The copy has entries of its own, so a pointer into one table must not pass as valid for the
  // other.
  EXPECT_NE(copy.Generation(), table.Generation());
  EXPECT_EQ(copy, table) << "equality looks at the entries only";

  uint64_t seen = table.Generation();
  table = copy;
  // Assignment drops the old entries, and the new ones are not those of the source. The number
  // must therefore match neither the table's earlier one nor the source's.
  EXPECT_NE(table.Generation(), seen);
  EXPECT_NE(table.Generation(), copy.Generation());

  seen = table.Generation();
  const uint64_t source = copy.Generation();
  table = std::move(copy);
  EXPECT_NE(table.Generation(), seen);
  // The source of a move changes its number too, since pointers obtained through it no longer lead
  // to entries it holds. It is left empty and usable.
  EXPECT_NE(copy.Generation(), source) << "the entries left with their nodes";
  EXPECT_TRUE(copy.Empty());
  EXPECT_EQ(table.Find("A")->value, 1.0);

  ScriptSymbolTable moved(std::move(table));
  EXPECT_NE(table.Generation(), moved.Generation());
  EXPECT_TRUE(table.Empty());

  seen = moved.Generation();
  moved.Clear();
  EXPECT_NE(moved.Generation(), seen);
}

}  // namespace

// What a watcher relies on: after StartNoting every entry handed out for writing is noted, and
// whatever may hand out entries unnoted (or drop them) makes the note say it cannot tell.
TEST(ScriptSymbolTable, TheNoteHoldsEveryEntryHandedOutOrTellsItCannot) {
  ScriptSymbolTable table;
  table.SetNumber("OLD", 1);
  // Null until noting starts. An empty list says something else: noting is on and nothing has been
  // handed out yet.
  EXPECT_EQ(table.Noted(), nullptr);
  const uint64_t before = table.Generation();
  table.StartNoting();
  // Pointers kept from before the note must be looked up again.
  EXPECT_NE(table.Generation(), before);
  ASSERT_NE(table.Noted(), nullptr);
  EXPECT_TRUE(table.Noted()->empty());
  // Going through a const reference picks the reading form of Find, which cannot be used to change
  // an entry and so leaves the note empty.
  const ScriptSymbolTable& reading = table;
  EXPECT_NE(reading.Find("OLD"), nullptr);
  EXPECT_TRUE(table.Noted()->empty());

  using Entry = ScriptSymbolTable::Entry;
  // Each function hands out one entry in its own way and returns that entry's address, which the
  // loop then expects in the note.
  const std::pair<const char*, std::function<const Entry*()>> handOuts[] = {
      {"LookUp", [&] { table.LookUp("A"); return table.FindEntry("A"); }},
      {"LookUpEntry", [&] { return &table.LookUpEntry("B"); }},
      {"Find", [&] { table.Find("OLD"); return table.FindEntry("OLD"); }},
      {"SetNumber", [&] { table.SetNumber("C", 3); return table.FindEntry("C"); }},
      {"SetText", [&] { table.SetText("D", "d"); return table.FindEntry("D"); }},
      {"Insert", [&] { table.Insert("E", ScriptSymbol{}); return table.FindEntry("E"); }},
  };
  for (const auto& [what, handOut] : handOuts) {
    table.StartNoting();
    const Entry* entry = handOut();
    ASSERT_NE(table.Noted(), nullptr) << what;
    const std::vector<const Entry*>& noted = *table.Noted();
    // Looks for the address, not an equal value: a watcher needs the very entry that may have been
    // changed.
    EXPECT_NE(std::find(noted.begin(), noted.end(), entry), noted.end()) << what;
  }

  const std::pair<const char*, std::function<void()>> blinds[] = {
      {"iterated for writing", [&] { for (auto& entry : table) entry.second.value = 9; }},
      {"emptied", [&] { table.Clear(); }},
      {"assigned", [&] { table = ScriptSymbolTable(); }},
      {"moved from", [&] { ScriptSymbolTable taken = std::move(table); }},
      {"handed out too often",
       [&] {
         // Runs one time more than kMaxNoted, so with a limit of 4 it would look up five times.
         // The name is the same each time, so repeated hand-outs of one entry count towards the
         // limit too.
         for (std::size_t i = 0; i <= ScriptSymbolTable::kMaxNoted; ++i) table.LookUp("A");
       }},
  };
  for (const auto& [what, blind] : blinds) {
    // Several of these actions leave the table empty, so an entry is put back before each pass;
    // otherwise the loop that writes to entries could have nothing to visit.
    table.SetNumber("A", 1);
    table.StartNoting();
    blind();
    EXPECT_EQ(table.Noted(), nullptr) << what;
  }
  // A copy notes nothing of the entries it was copied from.
  table.StartNoting();
  ScriptSymbolTable copy = table;
  EXPECT_EQ(copy.Noted(), nullptr);
}
