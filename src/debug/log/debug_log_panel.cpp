/*
 * Keeps the log as one string with the offset of each newline beside it, so a line can be cut out
 * without searching. Both ways of appending index just the new bytes, and the filter then tests
 * just the lines it has not seen. Drawing works on the resulting list of line numbers. Offsets,
 * line numbers and text depend on each other and have to be reset together.
 */
#include "debug/log/debug_log_panel.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "kit/imgui_items.h"

namespace {

constexpr float kFilterRightMargin = -100.0f;

}  // namespace

void DebugLogPanel::AddLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Formatting runs twice, first to measure and then to write, and a va_list cannot be read again
  // once used.
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  // An empty result or a formatting error (negative length) appends nothing, though the panel
  // still scrolls down.
  if (length > 0) {
    const size_t from = text_.size();
    // One byte more than the text, for the terminator vsnprintf writes; the second resize takes it
    // off again.
    text_.resize(from + static_cast<size_t>(length) + 1);
    std::vsnprintf(text_.data() + from, static_cast<size_t>(length) + 1, format, args);
    text_.resize(from + static_cast<size_t>(length));
    RecordLineEnds(from);
  }
  va_end(args);
  scrollToBottom_ = true;
}

void DebugLogPanel::AppendText(std::string_view text) {
  const size_t from = text_.size();
  text_.append(text);
  RecordLineEnds(from);
  scrollToBottom_ = true;
}

// `from` must be the size before the append: a smaller value would record line ends twice. The
// search goes by length, so a zero byte in the text does not stop it.
void DebugLogPanel::RecordLineEnds(size_t from) {
  const char* begin = text_.data();
  const char* end = begin + text_.size();
  for (const char* p = begin + from; p < end;) {
    const void* found = std::memchr(p, '\n', static_cast<size_t>(end - p));
    if (!found) break;
    const char* newline = static_cast<const char*>(found);
    lineEnds_.push_back(static_cast<size_t>(newline - begin));
    p = newline + 1;
  }
}

void DebugLogPanel::Clear() {
  // Swapping with a temporary gives the memory back, which clear() need not do.
  std::string().swap(text_);
  std::vector<size_t>().swap(lineEnds_);
  shown_.clear();
  testedLines_ = 0;
  shownValid_ = false;
}

// "a\nb" has one line end and text after it, so 2 lines; "a\n" has 1 and an empty text 0.
size_t DebugLogPanel::LineCount() const {
  const size_t afterLast = lineEnds_.empty() ? 0 : lineEnds_.back() + 1;
  return lineEnds_.size() + (afterLast < text_.size() ? 1 : 0);
}

std::string_view DebugLogPanel::Line(size_t index) const {
  const size_t start = index == 0 ? 0 : lineEnds_[index - 1] + 1;
  const size_t end = index < lineEnds_.size() ? lineEnds_[index] : text_.size();
  return std::string_view(text_).substr(start, end - start);
}

const std::vector<size_t>& DebugLogPanel::ShownLines() {
  const std::string_view filterText = filter.InputBuf;
  if (!shownValid_ || filterText != shownFilter_) {
    shown_.clear();
    testedLines_ = 0;
    shownFilter_ = filterText;
    shownValid_ = true;
  }
  // A last line without line end may still grow: it is never counted as tested.
  if (!shown_.empty() && shown_.back() >= testedLines_) shown_.pop_back();
  const bool active = filter.IsActive();
  for (; testedLines_ < lineEnds_.size(); ++testedLines_) {
    const std::string_view line = Line(testedLines_);
    if (!active || filter.PassFilter(line.data(), line.data() + line.size())) {
      shown_.push_back(testedLines_);
    }
  }
  if (LineCount() > lineEnds_.size()) {
    const std::string_view line = Line(lineEnds_.size());
    if (!active || filter.PassFilter(line.data(), line.data() + line.size())) {
      shown_.push_back(lineEnds_.size());
    }
  }
  return shown_;
}

void DebugLogPanel::Draw(const char* title, bool* open) {
  if (!(placer ? placer->Begin(place, title, open) : ImGui::Begin(title, open))) {
    ImGui::End();
    return;
  }
  // Handled before ShownLines is called, so the lines drawn in this same frame are already the
  // emptied ones.
  if (ImGui::Button("CLEAR")) Clear();
  KitImGuiNoteItem("CLEAR");
  ImGui::SameLine();
  const bool copy = ImGui::Button("COPY");
  KitImGuiNoteItem("COPY");
  ImGui::SameLine();
  filter.Draw("FILTER", kFilterRightMargin);
  KitImGuiNoteItem("FILTER");
  ImGui::Separator();
  ImGui::BeginChild("scrolling", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar);

  const std::vector<size_t>& lines = ShownLines();
  if (copy) {
    // Every shown line, not only the rows in view.
    std::string copied;
    for (size_t index : lines) {
      copied.append(Line(index));
      copied += '\n';
    }
    ImGui::SetClipboardText(copied.c_str());
  }
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(lines.size()));
  while (clipper.Step()) {
    for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
      const std::string_view line = Line(lines[static_cast<size_t>(row)]);
      ImGui::TextUnformatted(line.data(), line.data() + line.size());
    }
  }
  clipper.End();

  // The cursor now stands below the last row, and 1.0 puts that spot at the bottom of the child
  // window. A collapsed panel returns earlier and keeps the request pending.
  if (scrollToBottom_) ImGui::SetScrollHereY(1.0f);
  scrollToBottom_ = false;
  ImGui::EndChild();
  ImGui::End();
}
