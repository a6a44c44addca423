/*
 * Draws a text document in a scrolling ImGui child window and turns keys, typed characters and
 * mouse actions into calls on the model, which holds the text, cursor and selection. Render
 * handles input first, then draws the lines in view, then scrolls to the cursor if the keyboard
 * moved it or changed the text. Positions are in lines and character columns, while the text is
 * UTF-8 bytes; ColumnX and PositionAt convert between columns and pixels. The tab-stop rule stands
 * in both ColumnX and Render, and the two must agree.
 */
#include "kit/imgui_addons/text_editor.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using P = KitTextPaletteIndex;

constexpr int Index(P p) { return static_cast<int>(p); }

// Entries that are not listed stay zero, which is fully transparent, so a palette should name each
// index the view draws with.
KitTextPalette MakePalette(std::initializer_list<std::pair<P, uint32_t>> entries) {
  KitTextPalette palette{};
  for (const auto& [index, colour] : entries) palette.colours[Index(index)] = colour;
  return palette;
}

// The view's colour for a colour class of the document.
P PaletteOf(KitTextClass kind) {
  switch (kind) {
    case KitTextClass::kKeyword:
      return P::kKeyword;
    case KitTextClass::kNumber:
      return P::kNumber;
    case KitTextClass::kString:
      return P::kString;
    case KitTextClass::kCharLiteral:
      return P::kCharLiteral;
    case KitTextClass::kPunctuation:
      return P::kPunctuation;
    case KitTextClass::kPreprocessor:
      return P::kPreprocessor;
    case KitTextClass::kIdentifier:
      return P::kIdentifier;
    case KitTextClass::kKnownIdentifier:
      return P::kKnownIdentifier;
    case KitTextClass::kComment:
      return P::kComment;
    case KitTextClass::kMultiLineComment:
      return P::kMultiLineComment;
    case KitTextClass::kDefault:
      break;
  }
  // Placed after the switch so that a value without a case also gets the default colour.
  return P::kDefault;
}

// The backend maps ImGui's named keys to its own indices; a negative index means the key is
// unmapped and counts as not pressed. A held key repeats, since IsKeyPressed does so by default.
bool KeyPressed(ImGuiKey key) {
  const int index = ImGui::GetKeyIndex(key);
  return index >= 0 && ImGui::IsKeyPressed(index);
}

// Expects the first byte of a well-formed UTF-8 character: 0x41 gives 1, 0xC3 gives 2, 0xE3 gives
// 3 and 0xF0 gives 4. Called in the middle of a character it would put the caller out of step.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  return 2;
}

}  // namespace

// Colours are packed as alpha, blue, green, red from the high byte down, ImGui's default order.
// The selection and current-line colours are partly transparent so the background shows through.
KitTextPalette KitTextPalette::Dark() {
  return MakePalette({{P::kDefault, 0xff7f7f7f},
                      {P::kKeyword, 0xffd69c56},
                      {P::kNumber, 0xff00ff00},
                      {P::kString, 0xff7070e0},
                      {P::kCharLiteral, 0xff70a0e0},
                      {P::kPunctuation, 0xffffffff},
                      {P::kPreprocessor, 0xff408080},
                      {P::kIdentifier, 0xffaaaaaa},
                      {P::kKnownIdentifier, 0xff9bc64d},
                      {P::kComment, 0xff206020},
                      {P::kMultiLineComment, 0xff406020},
                      {P::kBackground, 0xff101010},
                      {P::kCursor, 0xffe0e0e0},
                      {P::kSelection, 0x80a06020},
                      {P::kLineNumber, 0xff707000},
                      {P::kCurrentLineFill, 0x40000000},
                      {P::kCurrentLineFillInactive, 0x40808080},
                      {P::kCurrentLineEdge, 0x40a0a0a0}});
}

KitTextPalette KitTextPalette::Light() {
  return MakePalette({{P::kDefault, 0xff7f7f7f},
                      {P::kKeyword, 0xffff0c06},
                      {P::kNumber, 0xff008000},
                      {P::kString, 0xff2020a0},
                      {P::kCharLiteral, 0xff304070},
                      {P::kPunctuation, 0xff000000},
                      {P::kPreprocessor, 0xff406060},
                      {P::kIdentifier, 0xff404040},
                      {P::kKnownIdentifier, 0xff606010},
                      {P::kComment, 0xff205020},
                      {P::kMultiLineComment, 0xff405020},
                      {P::kBackground, 0xffffffff},
                      {P::kCursor, 0xff000000},
                      {P::kSelection, 0x80600000},
                      {P::kLineNumber, 0xff505000},
                      {P::kCurrentLineFill, 0x40000000},
                      {P::kCurrentLineFillInactive, 0x40808080},
                      {P::kCurrentLineEdge, 0x40000000}});
}

// The byte order shows here: the background 0xff800000 is a dark blue, not a red.
KitTextPalette KitTextPalette::RetroBlue() {
  return MakePalette({{P::kDefault, 0xff00ffff},
                      {P::kKeyword, 0xffffff00},
                      {P::kNumber, 0xff00ff00},
                      {P::kString, 0xff808000},
                      {P::kCharLiteral, 0xff808000},
                      {P::kPunctuation, 0xffffffff},
                      {P::kPreprocessor, 0xff008000},
                      {P::kIdentifier, 0xff00ffff},
                      {P::kKnownIdentifier, 0xffff00ff},
                      {P::kComment, 0xff808080},
                      {P::kMultiLineComment, 0xff404040},
                      {P::kBackground, 0xff800000},
                      {P::kCursor, 0xff0080ff},
                      {P::kSelection, 0x80ffff00},
                      {P::kLineNumber, 0xff808000},
                      {P::kCurrentLineFill, 0x40000000},
                      {P::kCurrentLineFillInactive, 0x40808080},
                      {P::kCurrentLineEdge, 0x40000000}});
}

KitTextEditor::KitTextEditor() : palette_(KitTextPalette::Dark()) {}

// Gives the distance in pixels from the start of the line's text to the left edge of a column,
// without the gutter. It adds up character widths from the line start, so the cost grows with the
// column.
float KitTextEditor::ColumnX(int line, int column) const {
  ImFont* font = ImGui::GetFont();
  const float size = ImGui::GetFontSize();
  const float space = font->CalcTextSizeA(size, FLT_MAX, -1.0f, " ").x;
  const std::string text = model_.GetLineText(line);
  // The loop walks bytes, so the column is turned into a byte offset first; the two differ once a
  // line holds a character outside ASCII.
  const int end = model_.ByteOfColumn(line, column);
  float x = 0.0f;
  for (int i = 0; i < end;) {
    const unsigned char b = static_cast<unsigned char>(text[static_cast<size_t>(i)]);
    const int n = SequenceLength(b);
    if (b == '\t') {
      const float stop = space * static_cast<float>(tabSize_);
      // Moves to the next stop, strictly past x. With stops 28 pixels apart, 10 goes to 28 and 28
      // goes to 56. The half pixel makes a sum such as 27.8, short through rounding, count as
      // already on the stop at 28.
      x = (std::floor((x + 0.5f) / stop) + 1.0f) * stop;
    } else {
      const char* s = text.data() + i;
      x += font->CalcTextSizeA(size, FLT_MAX, -1.0f, s, s + n).x;
    }
    i += n;
  }
  return x;
}

// The origin is the screen position of the text's top left corner and already includes scrolling,
// so no scroll offset is added. A point above or below the text gives the first or last line,
// which lets a drag run past the edges. The model must have at least one line, or the clamp range
// would be invalid.
KitTextPosition KitTextEditor::PositionAt(float x, float y, float originX, float originY,
                                          float textLeft, float lineHeight) const {
  const int line = std::clamp(static_cast<int>(std::floor((y - originY) / lineHeight)), 0,
                              model_.GetLineCount() - 1);
  const float local = x - originX - textLeft;
  const int length = model_.GetLineLength(line);
  int column = 0;
  while (column < length) {
    const float left = ColumnX(line, column);
    const float right = ColumnX(line, column + 1);
    // The nearer edge of a character wins: for one spanning 20 to 30, a click at 24 lands before
    // it and a click at 26 after it.
    if (local < (left + right) * 0.5f) break;
    ++column;
  }
  return {line, column};
}

// Runs at most one command per frame, the first that matches, so combinations with a modifier must
// stand before the plain key. It has to be called inside the editor's child window, whose height
// sets the page size.
void KitTextEditor::HandleKeyboard() {
  ImGuiIO& io = ImGui::GetIO();
  const bool ctrl = io.KeyCtrl;
  const bool shift = io.KeyShift;
  const bool alt = io.KeyAlt;
  // Two lines less than fit, so some context stays in view after a page move: 300 pixels at 15 per
  // line gives 18. A very small window still moves by one line.
  const int page = std::max(1, static_cast<int>(ImGui::GetWindowHeight() / ImGui::GetTextLineHeightWithSpacing()) - 2);
  const uint64_t before = model_.ChangeCount();
  const KitTextPosition cursorBefore = model_.GetCursorPosition();

  if (ctrl && !alt && KeyPressed(ImGuiKey_Z)) {
    model_.Undo();
  } else if ((alt && !ctrl && KeyPressed(ImGuiKey_Backspace))) {
    model_.Undo();
  } else if (ctrl && !alt && KeyPressed(ImGuiKey_Y)) {
    model_.Redo();
  } else if (ctrl && !alt && KeyPressed(ImGuiKey_A)) {
    model_.SelectAll();
  } else if (ctrl && !alt && (KeyPressed(ImGuiKey_C) || KeyPressed(ImGuiKey_Insert))) {
    model_.Copy();
  } else if ((ctrl && !alt && KeyPressed(ImGuiKey_X)) || (shift && KeyPressed(ImGuiKey_Delete))) {
    // Shift+Delete must be tested ahead of the plain Delete branch further down, which ignores
    // shift.
    model_.Cut();
  } else if ((ctrl && !alt && KeyPressed(ImGuiKey_V)) || (shift && KeyPressed(ImGuiKey_Insert))) {
    model_.Paste();
  } else if (!ctrl && !shift && !alt && KeyPressed(ImGuiKey_Insert)) {
    // Insert toggles overwrite mode only without modifiers, as Ctrl+Insert copies and Shift+Insert
    // pastes.
    model_.SetOverwrite(!model_.IsOverwrite());
  } else if (KeyPressed(ImGuiKey_LeftArrow)) {
    model_.MoveLeft(1, shift, ctrl);
  } else if (KeyPressed(ImGuiKey_RightArrow)) {
    model_.MoveRight(1, shift, ctrl);
  } else if (KeyPressed(ImGuiKey_UpArrow)) {
    model_.MoveUp(1, shift);
  } else if (KeyPressed(ImGuiKey_DownArrow)) {
    model_.MoveDown(1, shift);
  } else if (KeyPressed(ImGuiKey_PageUp)) {
    model_.MoveUp(page, shift);
  } else if (KeyPressed(ImGuiKey_PageDown)) {
    model_.MoveDown(page, shift);
  } else if (KeyPressed(ImGuiKey_Home)) {
    if (ctrl) {
      model_.MoveTop(shift);
    } else {
      model_.MoveHome(shift);
    }
  } else if (KeyPressed(ImGuiKey_End)) {
    if (ctrl) {
      model_.MoveBottom(shift);
    } else {
      model_.MoveEnd(shift);
    }
  } else if (!alt && KeyPressed(ImGuiKey_Delete)) {
    model_.Delete();
  } else if (!alt && KeyPressed(ImGuiKey_Backspace)) {
    model_.Backspace();
  } else if (!ctrl && !alt && (KeyPressed(ImGuiKey_Enter) || KeyPressed(ImGuiKey_KeyPadEnter))) {
    model_.EnterCharacter('\n');
  } else if (!ctrl && !alt && KeyPressed(ImGuiKey_Tab)) {
    model_.EnterCharacter('\t');
  }

  // With Ctrl or Alt held, characters are dropped so that a shortcut doesn't also type its letter.
  if (!ctrl && !alt) {
    for (int i = 0; i < io.InputQueueCharacters.Size; ++i) {
      const ImWchar c = io.InputQueueCharacters[i];
      // Control characters are left out because Enter and Tab were already entered as keys above;
      // taking them here too would insert them twice.
      if (c >= 0x20 && c != 0x7F) model_.EnterCharacter(static_cast<char32_t>(c));
    }
  }
  // Emptied even when nothing was entered, so widgets drawn later in the frame don't receive the
  // same text.
  io.InputQueueCharacters.resize(0);

  // Both tests are needed: Delete changes the text without moving the cursor, and an arrow key
  // does the opposite. Restarting the blink shows the cursor at once.
  if (model_.ChangeCount() != before || model_.GetCursorPosition() != cursorBefore) {
    scrollToCursor_ = true;
    cursorBlinkStart_ = static_cast<float>(ImGui::GetTime());
  }
}

void KitTextEditor::HandleMouse(float originX, float originY, float textLeft, float lineHeight) {
  ImGuiIO& io = ImGui::GetIO();
  const ImVec2 mouse = io.MousePos;
  if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(0)) {
    const KitTextPosition at = PositionAt(mouse.x, mouse.y, originX, originY, textLeft, lineHeight);
    // ImGui reports the second press of a double click as a click too, so the double click is
    // tested first inside this branch.
    if (ImGui::IsMouseDoubleClicked(0)) {
      model_.SelectWordAt(at);
    } else if (io.KeyShift) {
      model_.SelectTo(at);
    } else {
      model_.SetCursorPosition(at);
    }
    // Set only by a press inside this window. A button held down from elsewhere therefore selects
    // nothing, while a drag begun here continues outside the window.
    dragging_ = true;
    cursorBlinkStart_ = static_cast<float>(ImGui::GetTime());
  } else if (dragging_ && ImGui::IsMouseDown(0)) {
    // Waits until the mouse has moved past ImGui's drag threshold; a slight shake after a double
    // click would otherwise replace the selected word.
    if (ImGui::IsMouseDragging(0)) {
      model_.SelectTo(PositionAt(mouse.x, mouse.y, originX, originY, textLeft, lineHeight));
    }
  } else {
    dragging_ = false;
  }
}

void KitTextEditor::Render(const char* title, float width, float height, bool border) {
  // Pushed before BeginChild, which draws the background, and popped after EndChild whether or not
  // the child is visible, to keep ImGui's stacks balanced.
  ImGui::PushStyleColor(ImGuiCol_ChildBg, ImGui::ColorConvertU32ToFloat4(palette_[P::kBackground]));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
  const bool visible = ImGui::BeginChild(
      title, ImVec2(width, height), border,
      ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoNavInputs);
  if (visible) {
    ImFont* font = ImGui::GetFont();
    const float fontSize = ImGui::GetFontSize();
    // A whole number of pixels keeps line tops from landing on fractions: a font size of 13 gives
    // 15.
    const float lineHeight = std::floor(fontSize + 2.0f);
    const int lineCount = model_.GetLineCount();

    char number[32];
    // The gutter is measured with the line count, the widest number it has to hold.
    std::snprintf(number, sizeof number, " %d ", lineCount);
    const float gutter = showLineNumbers_
                             ? font->CalcTextSizeA(fontSize, FLT_MAX, -1.0f, number).x + 10.0f
                             : 4.0f;

    // Read once before input; it also decides the current-line colour and whether the cursor is
    // drawn.
    focused_ = ImGui::IsWindowFocused();
    if (focused_) {
      // Keys and typed text belong to the editor while it has focus, not to the game.
      ImGui::CaptureKeyboardFromApp(true);
      // Asks the backend for text input in the next frame, as ImGui's own text fields do. The
      // field is internal, hence the include of imgui_internal.h.
      GImGui->WantTextInputNextFrame = 1;
      HandleKeyboard();
    }
    // Must be read before any item is placed, while the layout cursor still stands at the top left
    // of the scrolled content.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    HandleMouse(origin.x, origin.y, gutter, lineHeight);

    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float scrollY = ImGui::GetScrollY();
    const float windowHeight = ImGui::GetWindowHeight();
    const int first = std::max(0, static_cast<int>(std::floor(scrollY / lineHeight)));
    const int last = std::min(lineCount - 1,
                              first + static_cast<int>(std::ceil(windowHeight / lineHeight)) + 1);
    // Read after both input handlers, so the drawing shows the cursor and selection this frame's
    // input left behind.
    const KitTextPosition cursor = model_.GetCursorPosition();
    const KitTextPosition selStart = model_.GetSelectionStart();
    const KitTextPosition selEnd = model_.GetSelectionEnd();
    const float contentRight = origin.x + ImGui::GetWindowContentRegionMax().x + ImGui::GetScrollX();
    // Covers the drawn lines only, so the horizontal extent follows the part of the text in view.
    float widest = 0.0f;

    for (int line = first; line <= last; ++line) {
      const float y = origin.y + static_cast<float>(line) * lineHeight;
      const float textX = origin.x + gutter;
      const std::string text = model_.GetLineText(line);
      const float lineWidth = ColumnX(line, model_.GetLineLength(line));
      widest = std::max(widest, lineWidth);

      if (line == cursor.line && !model_.HasSelection()) {
        const ImU32 fill = focused_ ? palette_[P::kCurrentLineFill] : palette_[P::kCurrentLineFillInactive];
        draw->AddRectFilled(ImVec2(origin.x, y), ImVec2(contentRight, y + lineHeight), fill);
        draw->AddRect(ImVec2(origin.x, y), ImVec2(contentRight, y + lineHeight),
                      palette_[P::kCurrentLineEdge], 1.0f);
      }
      if (model_.HasSelection() && line >= selStart.line && line <= selEnd.line) {
        // Middle lines are covered from 0 to their full width; the first and last lines stop at
        // the selection's own columns.
        const float from = line == selStart.line ? ColumnX(line, selStart.column) : 0.0f;
        float to = line == selEnd.line ? ColumnX(line, selEnd.column) : lineWidth;
        if (line != selEnd.line) to += fontSize * 0.5f;  // show the line break as selected
        // A selection ending at column 0 of its last line has no width there and draws nothing.
        if (to > from) {
          draw->AddRectFilled(ImVec2(textX + from, y), ImVec2(textX + to, y + lineHeight),
                              palette_[P::kSelection]);
        }
      }
      if (showLineNumbers_) {
        std::snprintf(number, sizeof number, "%d  ", line + 1);
        // Subtracting the number's own width aligns the numbers to the right; the two spaces in
        // the format keep them off the text.
        const float w = font->CalcTextSizeA(fontSize, FLT_MAX, -1.0f, number).x;
        draw->AddText(font, fontSize, ImVec2(origin.x + gutter - w, y), palette_[P::kLineNumber], number);
      }

      // Runs of one colour, with tabs skipped to their stops.
      const std::vector<KitTextClass>& classes = model_.GetLineClasses(line);
      size_t runStart = 0;
      float x = 0.0f;
      const float space = font->CalcTextSizeA(fontSize, FLT_MAX, -1.0f, " ").x;
      // Draws the bytes from runStart up to `end` and moves x past them. It leaves runStart alone,
      // so callers must set it afterwards.
      auto flush = [&](size_t end) {
        // Two tabs in a row, or a tab at the line start, leave an empty run.
        if (end <= runStart) return;
        const char* s = text.data() + runStart;
        const ImU32 colour = palette_[PaletteOf(classes.empty() ? KitTextClass::kDefault : classes[runStart])];
        draw->AddText(font, fontSize, ImVec2(textX + x, y), colour, s, text.data() + end);
        x += font->CalcTextSizeA(fontSize, FLT_MAX, -1.0f, s, text.data() + end).x;
      };
      for (size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b == '\t') {
          flush(i);
          const float stop = space * static_cast<float>(tabSize_);
          // Must match the rule in ColumnX, or the cursor and selection would drift away from the
          // drawn text after a tab.
          x = (std::floor((x + 0.5f) / stop) + 1.0f) * stop;
          runStart = ++i;
          continue;
        }
        // Since i steps by whole characters, a colour change is looked for at first bytes and a
        // run can't split a character.
        if (i > runStart && !classes.empty() && classes[i] != classes[runStart]) flush(i), runStart = i;
        i += static_cast<size_t>(SequenceLength(b));
      }
      // Draws the final run, which no colour change or tab has ended.
      flush(text.size());

      if (line == cursor.line && focused_) {
        const float elapsed = static_cast<float>(ImGui::GetTime()) - cursorBlinkStart_;
        // Shown for the first 0.6 of each second: at 2.3 seconds the cursor is visible, at 2.7 it
        // is not.
        if (std::fmod(elapsed, 1.0f) < 0.6f) {
          const float cx = textX + ColumnX(line, cursor.column);
          float cw = 1.0f;
          // In overwrite mode the cursor covers the character it would replace; at the line end
          // there is none, so it stays a thin bar.
          if (model_.IsOverwrite() && cursor.column < model_.GetLineLength(line)) {
            cw = std::max(1.0f, ColumnX(line, cursor.column + 1) - ColumnX(line, cursor.column));
          }
          draw->AddRectFilled(ImVec2(cx, y), ImVec2(cx + cw, y + lineHeight), palette_[P::kCursor]);
        }
      }
    }

    // The content's extent, so the scroll bars know the whole text.
    ImGui::Dummy(ImVec2(gutter + widest + fontSize * 2.0f, static_cast<float>(lineCount) * lineHeight));

    // Comes after the extent is declared, and ImGui applies the new scroll when the window next
    // begins. Clearing the flag leaves the user free to scroll away from the cursor afterwards.
    if (scrollToCursor_) {
      scrollToCursor_ = false;
      const float top = static_cast<float>(cursor.line) * lineHeight;
      // Two lines short of the window, to keep a margin below the cursor. With a height of 300 and
      // lines of 15 this is 270; a cursor line at 400 scrolls to 145 and so appears at 255.
      const float viewHeight = windowHeight - lineHeight * 2.0f;
      if (top < scrollY) {
        ImGui::SetScrollY(std::max(0.0f, top - lineHeight));
      } else if (top > scrollY + viewHeight) {
        ImGui::SetScrollY(top - viewHeight + lineHeight);
      }
      const float x = gutter + ColumnX(cursor.line, cursor.column);
      const float scrollX = ImGui::GetScrollX();
      const float viewWidth = ImGui::GetWindowWidth() - fontSize * 2.0f;
      // The gutter scrolls along with the text, so it is taken off here: back at column 0 the
      // scroll returns to 0 and the line numbers show again.
      if (x - gutter < scrollX) {
        ImGui::SetScrollX(std::max(0.0f, x - gutter - fontSize * 2.0f));
      } else if (x > scrollX + viewWidth) {
        ImGui::SetScrollX(x - viewWidth + fontSize * 2.0f);
      }
    }
  }
  // Like PopStyleVar and PopStyleColor, needed even when BeginChild returned false.
  ImGui::EndChild();
  ImGui::PopStyleVar();
  ImGui::PopStyleColor();
}
