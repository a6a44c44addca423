// The text editor's document, apart from any drawing: lines of UTF-8 text with a colour class per
// byte, the cursor and selection, undo and redo, clipboard moves through the kit's clipboard,
// overwrite and read-only modes, and the syntax colouring of one language.
//
// Positions are (line, column), both from 0; a column counts characters (code points), so every
// position lies between two characters. Text comes in as any bytes: bytes that do not form
// UTF-8 become U+FFFD, so the document always holds valid UTF-8. Line breaks are "\n" or
// "\r\n"; each line keeps which one ended it, so text read in comes back out byte for byte.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct KitTextPosition {
  int line = 0;
  int column = 0;

  friend bool operator==(const KitTextPosition& a, const KitTextPosition& b) {
    return a.line == b.line && a.column == b.column;
  }
  friend bool operator!=(const KitTextPosition& a, const KitTextPosition& b) { return !(a == b); }
  friend bool operator<(const KitTextPosition& a, const KitTextPosition& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  }
  friend bool operator<=(const KitTextPosition& a, const KitTextPosition& b) { return !(b < a); }
  friend bool operator>(const KitTextPosition& a, const KitTextPosition& b) { return b < a; }
  friend bool operator>=(const KitTextPosition& a, const KitTextPosition& b) { return !(a < b); }
};

// What a piece of text is, for its colour.
enum class KitTextClass : uint8_t {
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
};

// The words and comment marks the colouring knows.
struct KitTextLanguage {
  std::string name;
  std::set<std::string> keywords;
  // Known identifiers (library functions, commands) with the text that declares them.
  std::unordered_map<std::string, std::string> identifiers;
  std::string lineComment;
  std::string blockCommentStart;
  std::string blockCommentEnd;
  // A "#" first on a line starts a preprocessor line.
  bool preprocessor = true;
  bool caseSensitive = true;

  // C-style source: C's keywords, the usual library functions as known identifiers, "//" line
  // and "/*" ... "*/" block comments, preprocessor lines.
  static KitTextLanguage CStyle();
};

class KitTextModel {
 public:
  KitTextModel();

  // Replaces the whole text; the cursor goes to the start, the selection and the undo history
  // are emptied.
  void SetText(std::string_view bytes);
  std::string GetText() const;
  // The text of one line without its line break; empty out of range.
  std::string GetLineText(int line) const;
  // Never below 1: an empty document is one empty line.
  int GetLineCount() const { return static_cast<int>(lines_.size()); }
  // Characters in a line (0 out of range).
  int GetLineLength(int line) const;

  void SetLanguage(const KitTextLanguage& language);
  const KitTextLanguage& GetLanguage() const { return language_; }
  // The colour class of each byte of a line (as many as the line's UTF-8 bytes).
  const std::vector<KitTextClass>& GetLineClasses(int line) const;

  // Cursor and selection. Positions handed in are clamped into the text.
  KitTextPosition GetCursorPosition() const { return cursor_; }
  void SetCursorPosition(KitTextPosition position);
  // Selects from `start` to `end` (ordered here) and puts the cursor at `end`.
  void SetSelection(KitTextPosition start, KitTextPosition end);
  void SelectAll();
  void ClearSelection();
  // Grows the selection from where it started (the cursor, when nothing is selected) to the
  // position, and puts the cursor there: a shift-click or a mouse drag.
  void SelectTo(KitTextPosition position) { MoveCursorTo(position, true); }
  bool HasSelection() const { return selectionStart_ != selectionEnd_; }
  KitTextPosition GetSelectionStart() const { return selectionStart_; }
  KitTextPosition GetSelectionEnd() const { return selectionEnd_; }
  std::string GetSelectedText() const;
  // Selects the word (run of letters, digits and "_", or of other non-blank characters) at the
  // position.
  void SelectWordAt(KitTextPosition position);
  // Cursor moves; with `select` the selection grows from where the cursor was, without it the
  // selection is dropped. Word moves skip to the next or previous word boundary.
  void MoveLeft(int amount = 1, bool select = false, bool wordMode = false);
  void MoveRight(int amount = 1, bool select = false, bool wordMode = false);
  void MoveUp(int amount = 1, bool select = false);
  void MoveDown(int amount = 1, bool select = false);
  void MoveHome(bool select = false);
  void MoveEnd(bool select = false);
  void MoveTop(bool select = false);
  void MoveBottom(bool select = false);

  // Edits. Each one is refused (false) in read-only mode, and is one undo step.
  // Types one character (U+000A breaks the line); replaces the selection, and in overwrite mode
  // a character (not a line break) also replaces the one after the cursor.
  bool EnterCharacter(char32_t character);
  // Inserts text at the cursor in place of the selection (bytes as for SetText).
  bool InsertText(std::string_view bytes);
  // Deletes the selection, else the character before the cursor (joining lines at a line start).
  bool Backspace();
  // Deletes the selection, else the character after the cursor (joining lines at a line end).
  bool Delete();

  // Clipboard (kit/clipboard.h). Copy works in read-only mode too: it copies the selection, or
  // the cursor's whole line when nothing is selected. Cut needs a selection; Paste needs text on
  // the clipboard.
  void Copy() const;
  bool Cut();
  bool Paste();

  // Undo and redo are closed in read-only mode.
  bool CanUndo() const;
  bool CanRedo() const;
  bool Undo(int steps = 1);
  bool Redo(int steps = 1);

  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool IsReadOnly() const { return readOnly_; }
  void SetOverwrite(bool overwrite) { overwrite_ = overwrite; }
  bool IsOverwrite() const { return overwrite_; }

  // Byte offset of a column in a line (clamped), and back.
  int ByteOfColumn(int line, int column) const;
  int ColumnOfByte(int line, int byte) const;
  // Counts successful edits, undo and redo included; lets a view notice changes.
  uint64_t ChangeCount() const { return changeCount_; }

 private:
  struct Line {
    std::string text;
    // "\r\n" ended the line rather than "\n" (meaningless on the last line).
    bool crlf = false;
  };
  struct EditState {
    KitTextPosition cursor, selectionStart, selectionEnd;
  };
  struct UndoRecord {
    std::string removed;
    KitTextPosition removedStart, removedEnd;
    std::string added;
    KitTextPosition addedStart, addedEnd;
    EditState before, after;
  };

  KitTextPosition Clamp(KitTextPosition position) const;
  EditState State() const;
  void Restore(const EditState& state);
  // The raw edits under every user-level one; they mark the colouring stale.
  KitTextPosition InsertAt(KitTextPosition at, std::string_view validUtf8);
  std::string TextBetween(KitTextPosition start, KitTextPosition end) const;
  void DeleteBetween(KitTextPosition start, KitTextPosition end);
  // Replaces start..end by text as one undo step; the cursor ends after the new text.
  void Replace(KitTextPosition start, KitTextPosition end, std::string_view validUtf8);
  void AddUndo(UndoRecord record);
  void MoveCursorTo(KitTextPosition position, bool select);
  KitTextPosition WordBoundaryLeft(KitTextPosition from) const;
  KitTextPosition WordBoundaryRight(KitTextPosition from) const;
  void Recolour() const;

  std::vector<Line> lines_;
  KitTextPosition cursor_;
  KitTextPosition selectionStart_, selectionEnd_;
  // Where a growing selection started.
  KitTextPosition anchor_;
  std::vector<UndoRecord> undo_;
  // Records below this index are done; those from it on can be redone.
  size_t undoIndex_ = 0;
  bool readOnly_ = false;
  bool overwrite_ = false;
  uint64_t changeCount_ = 0;
  KitTextLanguage language_;
  mutable std::vector<std::vector<KitTextClass>> classes_;
  mutable bool coloursStale_ = true;
};
