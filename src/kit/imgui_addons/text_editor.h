// A syntax-coloured text editor drawn with ImGui's draw list: the document (text_model.h) with a
// view over it that takes keys, typed text and the mouse, and draws line numbers, the current
// line, the selection, the coloured text and the cursor in one of three palettes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/imgui_addons/text_model.h"

// Colours of the view, as packed ImGui colours (0xAABBGGRR).
enum class KitTextPaletteIndex : int {
  kDefault,
  kKeyword,
  kNumber,
  kString,
  kCharLiteral,
  kPunctuation,
  kPreprocessor,
  kIdentifier,
  kKnownIdentifier,
  kComment,
  kMultiLineComment,
  kBackground,
  kCursor,
  kSelection,
  kLineNumber,
  kCurrentLineFill,
  kCurrentLineFillInactive,
  kCurrentLineEdge,
  kCount,
};

struct KitTextPalette {
  uint32_t colours[static_cast<int>(KitTextPaletteIndex::kCount)];

  uint32_t operator[](KitTextPaletteIndex index) const { return colours[static_cast<int>(index)]; }
  static KitTextPalette Dark();
  static KitTextPalette Light();
  static KitTextPalette RetroBlue();
};

class KitTextEditor {
 public:
  KitTextEditor();

  // The document, for everything the editor passes through unchanged.
  KitTextModel& Model() { return model_; }
  const KitTextModel& Model() const { return model_; }

  void SetLanguageDefinition(const KitTextLanguage& language) { model_.SetLanguage(language); }
  const KitTextLanguage& GetLanguageDefinition() const { return model_.GetLanguage(); }
  void SetPalette(const KitTextPalette& palette) { palette_ = palette; }
  const KitTextPalette& GetPalette() const { return palette_; }

  void SetText(std::string_view bytes) { model_.SetText(bytes); }
  std::string GetText() const { return model_.GetText(); }
  int GetTotalLines() const { return model_.GetLineCount(); }

  KitTextPosition GetCursorPosition() const { return model_.GetCursorPosition(); }
  void SetCursorPosition(KitTextPosition position) { model_.SetCursorPosition(position); }
  // The next Render scrolls the cursor into view.
  void EnsureCursorVisible() { scrollToCursor_ = true; }
  void SetSelection(KitTextPosition start, KitTextPosition end) { model_.SetSelection(start, end); }
  void SelectAll() { model_.SelectAll(); }
  bool HasSelection() const { return model_.HasSelection(); }
  std::string GetSelectedText() const { return model_.GetSelectedText(); }

  void SetReadOnly(bool readOnly) { model_.SetReadOnly(readOnly); }
  bool IsReadOnly() const { return model_.IsReadOnly(); }
  void SetOverwrite(bool overwrite) { model_.SetOverwrite(overwrite); }
  bool IsOverwrite() const { return model_.IsOverwrite(); }

  bool CanUndo() const { return model_.CanUndo(); }
  bool CanRedo() const { return model_.CanRedo(); }
  void Undo(int steps = 1) { model_.Undo(steps); }
  void Redo(int steps = 1) { model_.Redo(steps); }
  void Copy() const { model_.Copy(); }
  void Cut() { model_.Cut(); }
  // Deletes the selection (nothing without one).
  void Delete() {
    if (model_.HasSelection()) model_.Delete();
  }
  void Paste() { model_.Paste(); }

  void SetShowLineNumbers(bool show) { showLineNumbers_ = show; }
  void SetTabSize(int size) { tabSize_ = size < 1 ? 1 : (size > 16 ? 16 : size); }

  // Draws the editor as a child region `title` of `size` (0 fills the rest of the window) and
  // handles its input while it has focus. Call between a window's Begin and End.
  void Render(const char* title, float width = 0.0f, float height = 0.0f, bool border = false);

 private:
  void HandleKeyboard();
  void HandleMouse(float originX, float originY, float textLeft, float lineHeight);
  float ColumnX(int line, int column) const;
  KitTextPosition PositionAt(float x, float y, float originX, float originY, float textLeft,
                             float lineHeight) const;

  KitTextModel model_;
  KitTextPalette palette_;
  bool scrollToCursor_ = false;
  bool showLineNumbers_ = true;
  int tabSize_ = 4;
  bool focused_ = false;
  // Set while a mouse drag extends the selection.
  bool dragging_ = false;
  double lastClickTime_ = -1.0;
  float cursorBlinkStart_ = 0.0f;
};
