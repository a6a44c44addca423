// The log panel's lines and filter: lines arriving in pieces, a filter changed and cleared,
// CLEAR, and a long log whose filtered lines are kept rather than found again every frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "debug/log/debug_log_panel.h"
#include "imgui_frame.h"

namespace {

void SetFilter(DebugLogPanel& panel, const char* text) {
  std::strncpy(panel.filter.InputBuf, text, sizeof panel.filter.InputBuf - 1);
  panel.filter.Build();
}

std::vector<std::string> Shown(DebugLogPanel& panel) {
  std::vector<std::string> lines;
  for (size_t index : panel.ShownLines()) lines.emplace_back(panel.Line(index));
  return lines;
}

using Lines = std::vector<std::string>;

TEST(LogPanel, LinesArriveInPiecesAndTheFilterFollowsTheTextAndItsOwnChanges) {
  DebugLogPanel panel;
  panel.AppendText("LATER one\nother\nLAT");
  SetFilter(panel, "LATER");
  EXPECT_EQ(Shown(panel), (Lines{"LATER one"}));
  panel.AppendText("ER two\nLATER three");  // the last line has no line end yet
  EXPECT_EQ(Shown(panel), (Lines{"LATER one", "LATER two", "LATER three"}));
  panel.AppendText(" and more\nlast");
  EXPECT_EQ(Shown(panel), (Lines{"LATER one", "LATER two", "LATER three and more"}));
  SetFilter(panel, "nothing");
  EXPECT_TRUE(Shown(panel).empty());
  SetFilter(panel, "");
  EXPECT_EQ(Shown(panel),
            (Lines{"LATER one", "other", "LATER two", "LATER three and more", "last"}));
  EXPECT_EQ(panel.LineEnds(), (std::vector<size_t>{9, 15, 25, 46}));

  panel.Clear();
  EXPECT_TRUE(Shown(panel).empty());
  panel.AddLog("%s=%d\n", "V", 3);
  EXPECT_EQ(panel.LineEnds(), (std::vector<size_t>{3}));
  EXPECT_EQ(Shown(panel), (Lines{"V=3"}));
}

// The filtered list grows with the lines that arrive; the benchmark measures what a frame costs.
TEST(LogPanel, AHundredThousandLinesKeepTheirFilteredListAsLinesArrive) {
  DebugLogPanel panel;
  std::string text;
  for (int i = 0; i < 100000; ++i) {
    text += (i % 10 == 0) ? "LATER line " : "other line ";
    text += std::to_string(i);
    text += '\n';
  }
  panel.AppendText(text);
  SetFilter(panel, "LATER");
  ASSERT_EQ(panel.ShownLines().size(), 10000u);

  ImGuiFrame imgui;
  bool open = true;
  auto frame = [&] { panel.Draw("LOG WINDOW", &open); };
  imgui.Draw(frame, false);
  constexpr int kFrames = 30;
  for (int i = 0; i < kFrames; ++i) {
    panel.AppendText(i % 2 ? "LATER new\n" : "other new\n");
    imgui.Draw(frame, false);
  }
  EXPECT_EQ(panel.ShownLines().size(), 10000u + kFrames / 2);
  EXPECT_EQ(panel.Line(panel.ShownLines().back()), "LATER new");
}

}  // namespace
