// One scrolling log window of the debug tools: text that only grows (until CLEAR), split into
// lines, with a filter field. The lines that pass the filter are kept between frames and
// extended as text arrives, and only the rows in view are drawn, so a long log with a filter
// costs little per frame.
#pragma once

#include <imgui.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "debug/debug_window_place.h"

class DebugLogPanel {
 public:
  // Formats and appends: for the tools' own lines only. Names and texts from data go in as "%s"
  // arguments, never as the format.
  void AddLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Appends the text as it is.
  void AppendText(std::string_view text);
  // Empties the text and its lines (the CLEAR button).
  void Clear();
  // Draws the panel as a window titled `title`, whose close box clears *open.
  void Draw(const char* title, bool* open);
  // The window's slot among the debug windows, and what places it when it opens (nothing when
  // null: ImGui's own first place).
  DebugWindowSlot place = DebugWindowSlot::kLog;
  DebugWindowPlacer* placer = nullptr;

  std::string_view Text() const { return text_; }
  // Byte offset of every "\n" of the text, in order.
  const std::vector<size_t>& LineEnds() const { return lineEnds_; }
  // Lines of the text: one per line end, and one more for text after the last line end.
  size_t LineCount() const;
  // Line `index` without its line end.
  std::string_view Line(size_t index) const;
  // The lines the panel shows: every line while the filter is inactive, else those passing it.
  // Kept until the text or the filter changes.
  const std::vector<size_t>& ShownLines();
  bool ScrollToBottomPending() const { return scrollToBottom_; }

  ImGuiTextFilter filter;

 private:
  void RecordLineEnds(size_t from);

  std::string text_;
  std::vector<size_t> lineEnds_;
  bool scrollToBottom_ = false;

  // The filter's lines: for the filter text `shownFilter_`, the passing lines among the first
  // `testedLines_` whole lines; a last line without line end is tested afresh each time.
  std::vector<size_t> shown_;
  std::string shownFilter_;
  size_t testedLines_ = 0;
  bool shownValid_ = false;
};
