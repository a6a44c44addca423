// The VARIABLE window: its rows follow the symbol table (labels and zeros left out) through
// growth, changed numbers, a cleared or replaced table; over thousands of variables only the rows
// in view are built, and scrolling reaches the last.
#include <algorithm>
#include <string>
#include <vector>

#include "debug/information/variable_rows.h"
#include "debug_fixture.h"
#include "kit/clipboard.h"
#include "settings/save/game_data.h"

namespace {

std::vector<std::string> SortedNames(const std::vector<const DebugVariableRows::Entry*>& rows) {
  std::vector<std::string> names;
  for (const DebugVariableRows::Entry* row : rows) names.push_back(row->first);
  std::sort(names.begin(), names.end());
  return names;
}

using Names = std::vector<std::string>;

TEST(VariableRows, FollowTheTableThroughGrowthChangedNumbersAndAClearOrReplacedTable) {
  ScriptSymbolTable table;
  table.SetNumber("A", 1);
  table.SetNumber("B", 0);
  table.SetNumber("START:", 5);  // a label
  table.SetNumber("C", 2);
  DebugVariableRows rows;
  EXPECT_EQ(SortedNames(rows.Rows(&table)), (Names{"A", "C"}));
  // In the table's own order.
  std::vector<const DebugVariableRows::Entry*> inOrder;
  for (const auto& entry : table) {
    if (entry.first == "A" || entry.first == "C") inOrder.push_back(&entry);
  }
  EXPECT_EQ(rows.Rows(&table), inOrder);

  table.SetNumber("B", 3);  // the table neither grows nor changes generation
  EXPECT_EQ(SortedNames(rows.Rows(&table)), (Names{"A", "B", "C"}));
  table.SetNumber("A", 0);
  table.SetNumber("D", -4);
  EXPECT_EQ(SortedNames(rows.Rows(&table)), (Names{"B", "C", "D"}));

  // Emptied and filled again to the same size: the old entries are gone (AddressSanitizer
  // catches a row kept from before).
  table.Clear();
  for (const char* name : {"E", "F", "G", "H", "I"}) table.SetNumber(name, 1);
  EXPECT_EQ(SortedNames(rows.Rows(&table)), (Names{"E", "F", "G", "H", "I"}));
  ScriptSymbolTable loaded;
  for (const char* name : {"V", "W", "X", "Y", "Z"}) loaded.SetNumber(name, 2);
  table = loaded;
  EXPECT_EQ(SortedNames(rows.Rows(&table)), (Names{"V", "W", "X", "Y", "Z"}));
  EXPECT_TRUE(rows.Rows(nullptr).empty());
}

class VariableWindow : public DebugFixture {
 protected:
  void SetUp() override {
    DebugFixture::SetUp();
    KitUseClipboardForImGui();
  }
  // The text the window draws in one frame of it alone, as ImGui's logging copies it.
  std::string WindowText() {
    SetKitClipboardText("");
    ImGui::NewFrame();
    ImGui::LogToClipboard();
    Debug().DrawVariables();
    ImGui::EndFrame();
    return GetKitClipboardText();
  }
  static size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
      ++count;
    }
    return count;
  }
};

TEST_F(VariableWindow, BuildsOnlyTheRowsInViewYetScrollsOverAndCopiesThemAll) {
  ScriptSymbolTable& table = g_gameData->scriptSaveData.script.Variable;
  for (int i = 0; i < 2000; ++i) table.SetNumber("FLAG_" + std::to_string(i), i + 1);
  std::string last;
  for (const auto& entry : table) {
    if (entry.first.rfind("FLAG_", 0) == 0) last = entry.first;
  }
  Debug().variableWindowOpen = true;
  Frames(2);
  ASSERT_TRUE(Drawn("VARIABLE INFORMAION"));
  // A 440-dot window shows a few dozen rows; its content still stands as tall as all of them.
  EXPECT_GT(Debug().variableRowsBuilt, 10u);
  EXPECT_LT(Debug().variableRowsBuilt, 60u);
  ImGuiWindow* window = ImGui::FindWindowByName("VARIABLE INFORMAION");
  EXPECT_GT(window->ContentSize.y, 1900.0f * ImGui::GetTextLineHeight());

  ImGui::SetScrollY(window, 1.0e7f);
  Frames(2);
  EXPECT_GT(window->Scroll.y, 1800.0f * ImGui::GetTextLineHeight());
  EXPECT_GT(Debug().variableRowsBuilt, 10u);
  EXPECT_LT(Debug().variableRowsBuilt, 60u);

  // ImGui's logging (a copy of the window's text) takes every row.
  const std::string text = WindowText();
  EXPECT_EQ(Count(text, "FLAG_"), 2000u);
  EXPECT_NE(text.find(last + " " + std::to_string(std::stoi(last.substr(5)) + 1) + ".00"),
            std::string::npos)
      << text.substr(text.size() - 200);
}

}  // namespace
