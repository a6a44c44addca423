/*
 * Keeps a document as a list of UTF-8 lines without their line breaks, plus a cursor, a selection,
 * an undo list and a colour class for each byte. Positions count characters, so a column is turned
 * into a byte offset before a line's text is touched. Typing, pasting and deleting check the
 * read-only flag, choose a range and go through Replace, which cuts the range, inserts the new
 * text and records both for Undo and Redo. Changes to text or language mark the colours stale, and
 * the next GetLineClasses call works them out again for the whole document.
 */
#include "kit/imgui_addons/text_model.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "kit/clipboard.h"
#include "kit/font/utf8_text.h"
#include "kit/utf8_repair.h"

namespace {

// Undo steps kept; older ones are forgotten.
constexpr size_t kUndoLimit = 4096;

// Continuation bytes have the form 10xxxxxx, so masking the top two bits leaves 0x80. Counting or
// skipping by characters rests on this test and so needs valid UTF-8.
bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The character that starts at `byte` of the document's valid text (which may hold NUL
// characters), read with the kit's UTF-8 step.
char32_t DecodeAt(const std::string& text, size_t byte) {
  // Four bytes is the longest UTF-8 character; the smaller of that and what is left keeps the read
  // inside the text.
  Utf8Run run(text.data() + byte, static_cast<int>(std::min<size_t>(4, text.size() - byte)));
  return run.Done() ? U'\0' : static_cast<char32_t>(run.Next());
}

// In valid text a character is its first byte and the continuation bytes after it.
size_t NextCharacter(const std::string& text, size_t byte) {
  do {
    ++byte;
  } while (byte < text.size() && IsContinuationByte(text[byte]));
  return byte;
}

// Needs `byte` above 0: the offset is unsigned and is decremented before the test, so 0 would wrap
// round. Callers check that their column is above 0 first.
size_t PreviousCharacter(const std::string& text, size_t byte) {
  do {
    --byte;
  } while (byte > 0 && IsContinuationByte(text[byte]));
  return byte;
}

// Word, blank or other: what a word move or a double click treats as one run.
enum class CharKind { kBlank, kWord, kOther };

// 0x3000 is the ideographic space and counts as blank. Other characters from 0x80 up count as word
// characters, so a run of accented letters or of Chinese text is taken as one word.
CharKind KindOf(char32_t c) {
  if (c == ' ' || c == '\t' || c == 0x3000) return CharKind::kBlank;
  if (c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
      c >= 0x80) {
    return CharKind::kWord;
  }
  return CharKind::kOther;
}

// Bytes from 0x80 up are accepted in first and later places, so a multi-byte character is never
// split between two coloured runs. Digits are refused in first place.
bool IsIdentifierByte(unsigned char b, bool first) {
  if (b == '_' || b >= 0x80 || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) return true;
  return !first && b >= '0' && b <= '9';
}

// An empty mark means the language has no such comment. Without this test it would match
// everywhere, and an empty block start would also move the scan forward by nothing.
bool StartsWith(const std::string& text, size_t at, const std::string& mark) {
  return !mark.empty() && text.compare(at, mark.size(), mark) == 0;
}

// Changes A to Z alone, whatever the locale, and so leaves the bytes of multi-byte characters
// intact.
std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

KitTextLanguage KitTextLanguage::CStyle() {
  KitTextLanguage language;
  language.name = "C";
  static const char* const kKeywords[] = {
      "auto",     "break",    "case",     "char",     "const",    "continue", "default",
      "do",       "double",   "else",     "enum",     "extern",   "float",    "for",
      "goto",     "if",       "inline",   "int",      "long",     "register", "restrict",
      "return",   "short",    "signed",   "sizeof",   "static",   "struct",   "switch",
      "typedef",  "union",    "unsigned", "void",     "volatile", "while",    "_Alignas",
      "_Alignof", "_Atomic",  "_Bool",    "_Complex", "_Generic", "_Imaginary", "_Noreturn",
      "_Static_assert", "_Thread_local"};
  for (const char* k : kKeywords) language.keywords.insert(k);
  static const char* const kFunctions[] = {
      "abort",   "abs",     "acos",    "asin",    "atan",    "atexit",  "atof",    "atoi",
      "atol",    "ceil",    "clock",   "cosh",    "ctime",   "div",     "exit",    "fabs",
      "floor",   "fmod",    "getchar", "getenv",  "isalnum", "isalpha", "isdigit", "isgraph",
      "ispunct", "isspace", "isupper", "kbhit",   "log10",   "log2",    "log",     "memcmp",
      "modf",    "pow",     "printf",  "sprintf", "snprintf", "putchar", "putenv", "puts",
      "rand",    "remove",  "rename",  "sinh",    "sqrt",    "srand",   "strcat",  "strcmp",
      "strerror", "time",   "tolower", "toupper", "malloc",  "free",    "calloc",  "realloc",
      "memcpy",  "memmove", "memset",  "strlen",  "strcpy",  "strncpy", "fopen",   "fclose",
      "fread",   "fwrite",  "fprintf", "fgets",   "fputs",   "scanf",   "sscanf",  "qsort"};
  for (const char* f : kFunctions) language.identifiers.emplace(f, "Built-in function");
  language.lineComment = "//";
  language.blockCommentStart = "/*";
  language.blockCommentEnd = "*/";
  language.preprocessor = true;
  language.caseSensitive = true;
  return language;
}

// Starts with one empty line. The document always holds at least one line, and code that takes
// GetLineCount() - 1 as the last line depends on it.
KitTextModel::KitTextModel() : lines_(1) {}

// The bytes are repaired first because column counting needs valid UTF-8. The undo list is dropped
// since its records hold positions in the old text.
void KitTextModel::SetText(std::string_view bytes) {
  lines_ = SplitLines(RepairUtf8(bytes));
  cursor_ = selectionStart_ = selectionEnd_ = anchor_ = KitTextPosition{};
  undo_.clear();
  undoIndex_ = 0;
  coloursStale_ = true;
  ++changeCount_;
}

// Always returns at least one line. "a\r\nb\n" gives "a" with crlf set, "b" without it, and an
// empty third line, so a final line break survives JoinLines. A CR that is not directly before LF
// stays in the line's text.
KitTextModel::Piece KitTextModel::SplitLines(std::string_view text) {
  Piece lines(1);
  for (const char c : text) {
    if (c == '\n') {
      Line& last = lines.back();
      if (!last.text.empty() && last.text.back() == '\r') {
        last.text.pop_back();
        last.crlf = true;
      }
      lines.emplace_back();
    } else {
      lines.back().text += c;
    }
  }
  return lines;
}

std::string KitTextModel::JoinLines(const Piece& piece) {
  std::string out;
  for (size_t i = 0; i < piece.size(); ++i) {
    out += piece[i].text;
    // Breaks go between lines, each in its own style, so mixed endings are kept. The last line has
    // no break after it and its crlf flag is not used here.
    if (i + 1 < piece.size()) out += piece[i].crlf ? "\r\n" : "\n";
  }
  return out;
}

std::string KitTextModel::GetText() const { return JoinLines(lines_); }

std::string KitTextModel::GetLineText(int line) const {
  if (line < 0 || line >= GetLineCount()) return {};
  return lines_[static_cast<size_t>(line)].text;
}

int KitTextModel::GetLineLength(int line) const {
  if (line < 0 || line >= GetLineCount()) return 0;
  const std::string& text = lines_[static_cast<size_t>(line)].text;
  return static_cast<int>(
      std::count_if(text.begin(), text.end(), [](char b) { return !IsContinuationByte(b); }));
}

// Walks from the start of the line, since characters differ in byte length. In a line holding "é"
// (two bytes) and "x", column 1 is byte 2. A column past the end gives the line's byte length, and
// a bad line gives 0.
int KitTextModel::ByteOfColumn(int line, int column) const {
  if (line < 0 || line >= GetLineCount() || column <= 0) return 0;
  const std::string& text = lines_[static_cast<size_t>(line)].text;
  size_t i = 0;
  for (int c = 0; c < column && i < text.size(); ++c) {
    i = NextCharacter(text, i);
  }
  return static_cast<int>(std::min(i, text.size()));
}

// Counts the characters that start before `byte`, so an offset inside a character gives the column
// after that character.
int KitTextModel::ColumnOfByte(int line, int byte) const {
  if (line < 0 || line >= GetLineCount() || byte <= 0) return 0;
  const std::string& text = lines_[static_cast<size_t>(line)].text;
  int column = 0;
  for (size_t i = 0; i < text.size() && i < static_cast<size_t>(byte);
       i = NextCharacter(text, i)) {
    ++column;
  }
  return column;
}

void KitTextModel::SetLanguage(const KitTextLanguage& language) {
  language_ = language;
  // Recolour folds each word to lower case before looking it up in a case-insensitive language, so
  // the stored names must be folded too or mixed-case ones would not match. If two names fold to
  // the same one, a single entry is kept.
  if (!language_.caseSensitive) {
    std::set<std::string> keywords;
    for (const std::string& k : language_.keywords) keywords.insert(LowerAscii(k));
    language_.keywords = std::move(keywords);
    std::unordered_map<std::string, std::string> identifiers;
    for (const auto& [name, declaration] : language_.identifiers) {
      identifiers.emplace(LowerAscii(name), declaration);
    }
    language_.identifiers = std::move(identifiers);
  }
  coloursStale_ = true;
}

// The result has one class per byte, not per column, so a caller that has columns must convert
// them with ByteOfColumn. The reference points into the cached classes, which the next recolouring
// replaces. A line out of range gives an empty list.
const std::vector<KitTextClass>& KitTextModel::GetLineClasses(int line) const {
  static const std::vector<KitTextClass> kNone;
  if (coloursStale_) Recolour();
  if (line < 0 || line >= static_cast<int>(classes_.size())) return kNone;
  return classes_[static_cast<size_t>(line)];
}

// Scans from the first line because a block comment can open far above the line being drawn. The
// order of the tests matters: an open block comes first, then comment marks, then preprocessor
// text, so a comment on a # line keeps its comment colour. Strings are consumed whole, so on
// ordinary lines a comment mark inside one is not seen.
void KitTextModel::Recolour() const {
  classes_.assign(lines_.size(), {});
  bool inBlock = false;
  for (size_t n = 0; n < lines_.size(); ++n) {
    const std::string& text = lines_[n].text;
    std::vector<KitTextClass>& out = classes_[n];
    out.assign(text.size(), KitTextClass::kDefault);
    size_t i = 0;
    auto mark = [&](size_t from, size_t to, KitTextClass kind) {
      std::fill(out.begin() + static_cast<long>(from),
                out.begin() + static_cast<long>(std::min(to, text.size())), kind);
    };
    const size_t firstInk = text.find_first_not_of(" \t");
    const bool preprocessorLine =
        language_.preprocessor && firstInk != std::string::npos && text[firstInk] == '#';
    while (i < text.size()) {
      if (inBlock) {
        // Without an end mark, or when none is found on this line, the rest of the line is comment
        // and inBlock stays set for the next line.
        const size_t end = language_.blockCommentEnd.empty()
                               ? std::string::npos
                               : text.find(language_.blockCommentEnd, i);
        const size_t stop =
            end == std::string::npos ? text.size() : end + language_.blockCommentEnd.size();
        mark(i, stop, KitTextClass::kMultiLineComment);
        if (end != std::string::npos) inBlock = false;
        i = stop;
        continue;
      }
      if (StartsWith(text, i, language_.lineComment)) {
        mark(i, text.size(), KitTextClass::kComment);
        break;
      }
      if (StartsWith(text, i, language_.blockCommentStart)) {
        inBlock = true;
        mark(i, i + language_.blockCommentStart.size(), KitTextClass::kMultiLineComment);
        i += language_.blockCommentStart.size();
        continue;
      }
      const unsigned char b = static_cast<unsigned char>(text[i]);
      if (preprocessorLine) {
        mark(i, i + 1, KitTextClass::kPreprocessor);
        ++i;
        continue;
      }
      if (b == '"' || b == '\'') {
        size_t j = i + 1;
        // A backslash skips the byte after it, so an escaped quote does not end the literal. In
        // "a\"b" the scan goes from index 2 to 4 and stops at the last quote, index 5. The skip
        // can pass the end of the line, which the clamp below corrects; an unclosed literal ends
        // with its line.
        while (j < text.size() && static_cast<unsigned char>(text[j]) != b) {
          j += text[j] == '\\' ? 2 : 1;
        }
        j = std::min(j + 1, text.size());
        mark(i, j, b == '"' ? KitTextClass::kString : KitTextClass::kCharLiteral);
        i = j;
        continue;
      }
      if ((b >= '0' && b <= '9') ||
          (b == '.' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9')) {
        size_t j = i + 1;
        while (j < text.size()) {
          const char c = text[j];
          // A sign belongs to the number only straight after an e or E: 1e-5 is one number, while
          // 1-5 stops at the minus. Letters are accepted as well, which covers hexadecimal digits
          // and suffixes.
          const bool exponentSign = (c == '+' || c == '-') && (text[j - 1] == 'e' || text[j - 1] == 'E');
          if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || exponentSign)) break;
          ++j;
        }
        mark(i, j, KitTextClass::kNumber);
        i = j;
        continue;
      }
      if (IsIdentifierByte(b, true)) {
        size_t j = i + 1;
        while (j < text.size() && IsIdentifierByte(static_cast<unsigned char>(text[j]), false)) ++j;
        std::string word = text.substr(i, j - i);
        if (!language_.caseSensitive) word = LowerAscii(std::move(word));
        KitTextClass kind = KitTextClass::kIdentifier;
        if (language_.keywords.count(word)) {
          kind = KitTextClass::kKeyword;
        } else if (language_.identifiers.count(word)) {
          kind = KitTextClass::kKnownIdentifier;
        }
        mark(i, j, kind);
        i = j;
        continue;
      }
      if (b != ' ' && b != '\t' && b < 0x80) mark(i, i + 1, KitTextClass::kPunctuation);
      ++i;
    }
  }
  coloursStale_ = false;
}

KitTextPosition KitTextModel::Clamp(KitTextPosition position) const {
  if (position.line < 0) return {};
  if (position.line >= GetLineCount()) {
    const int last = GetLineCount() - 1;
    return {last, GetLineLength(last)};
  }
  position.column = std::clamp(position.column, 0, GetLineLength(position.line));
  return position;
}

KitTextModel::EditState KitTextModel::State() const {
  return {cursor_, selectionStart_, selectionEnd_};
}

// The anchor is not part of the saved state. It is taken as the end of the selection away from the
// cursor, so extending the selection after an undo goes on from the right side.
void KitTextModel::Restore(const EditState& state) {
  cursor_ = Clamp(state.cursor);
  selectionStart_ = Clamp(state.selectionStart);
  selectionEnd_ = Clamp(state.selectionEnd);
  anchor_ = cursor_ == selectionEnd_ ? selectionStart_ : selectionEnd_;
}

void KitTextModel::SetCursorPosition(KitTextPosition position) {
  cursor_ = Clamp(position);
  selectionStart_ = selectionEnd_ = anchor_ = cursor_;
}

// Accepts the ends in either order but stores them sorted, which the editing methods rely on. The
// cursor goes to the later end and the anchor to the earlier one.
void KitTextModel::SetSelection(KitTextPosition start, KitTextPosition end) {
  start = Clamp(start);
  end = Clamp(end);
  if (end < start) std::swap(start, end);
  selectionStart_ = start;
  selectionEnd_ = end;
  anchor_ = start;
  cursor_ = end;
}

void KitTextModel::SelectAll() { SetSelection({0, 0}, {GetLineCount(), 0}); }

void KitTextModel::ClearSelection() { selectionStart_ = selectionEnd_ = anchor_ = cursor_; }

std::string KitTextModel::GetSelectedText() const {
  return TextBetween(selectionStart_, selectionEnd_);
}

// A position at the end of the line uses the last character. In "ab cd", column 5 looks at "d" and
// selects columns 3 to 5. A run of blanks or of punctuation is selected in the same way, and an
// empty line just takes the cursor.
void KitTextModel::SelectWordAt(KitTextPosition position) {
  position = Clamp(position);
  const std::string& text = lines_[static_cast<size_t>(position.line)].text;
  const int length = GetLineLength(position.line);
  if (length == 0) {
    SetCursorPosition(position);
    return;
  }
  // Walks bytes outwards from the character at the position, counting columns on the way.
  const int at = std::min(position.column, length - 1);
  const size_t atByte = static_cast<size_t>(ByteOfColumn(position.line, at));
  const CharKind kind = KindOf(DecodeAt(text, atByte));
  int start = at;
  for (size_t byte = atByte; start > 0;) {
    const size_t before = PreviousCharacter(text, byte);
    if (KindOf(DecodeAt(text, before)) != kind) break;
    byte = before;
    --start;
  }
  int end = at + 1;
  for (size_t byte = NextCharacter(text, atByte); end < length; byte = NextCharacter(text, byte)) {
    if (KindOf(DecodeAt(text, byte)) != kind) break;
    ++end;
  }
  SetSelection({position.line, start}, {position.line, end});
}

void KitTextModel::MoveCursorTo(KitTextPosition position, bool select) {
  position = Clamp(position);
  if (select) {
    // A new selection is anchored where the cursor was, and later moves keep that anchor. With the
    // anchor at column 5, moving to 2 selects 2 to 5, and then moving to 8 selects 5 to 8.
    if (!HasSelection()) anchor_ = cursor_;
    cursor_ = position;
    selectionStart_ = std::min(anchor_, cursor_);
    selectionEnd_ = std::max(anchor_, cursor_);
  } else {
    cursor_ = position;
    selectionStart_ = selectionEnd_ = anchor_ = cursor_;
  }
}

// Skips blanks to the left, then the run of one kind before them: in "foo bar", column 7 goes to 4
// and column 4 goes to 0. At column 0 it goes to the end of the line above, or stays put on the
// first line.
KitTextPosition KitTextModel::WordBoundaryLeft(KitTextPosition from) const {
  if (from.column == 0) return from.line > 0 ? KitTextPosition{from.line - 1, GetLineLength(from.line - 1)} : from;
  const std::string& text = lines_[static_cast<size_t>(from.line)].text;
  int c = from.column;
  size_t byte = static_cast<size_t>(ByteOfColumn(from.line, c));
  // The kind of the character before the column; the column moves back over it.
  auto kindBefore = [&] { return KindOf(DecodeAt(text, PreviousCharacter(text, byte))); };
  auto stepBack = [&] {
    byte = PreviousCharacter(text, byte);
    --c;
  };
  while (c > 0 && kindBefore() == CharKind::kBlank) stepBack();
  if (c > 0) {
    const CharKind kind = kindBefore();
    while (c > 0 && kindBefore() == kind) stepBack();
  }
  return {from.line, c};
}

// Skips the run at the cursor and then the blanks after it, so it stops at the start of the next
// run: in "foo bar", column 0 goes to 4. At the end of a line it goes to the start of the next.
KitTextPosition KitTextModel::WordBoundaryRight(KitTextPosition from) const {
  const int length = GetLineLength(from.line);
  if (from.column >= length) {
    return from.line + 1 < GetLineCount() ? KitTextPosition{from.line + 1, 0} : from;
  }
  const std::string& text = lines_[static_cast<size_t>(from.line)].text;
  int c = from.column;
  size_t byte = static_cast<size_t>(ByteOfColumn(from.line, c));
  auto kindAt = [&] { return KindOf(DecodeAt(text, byte)); };
  auto step = [&] {
    byte = NextCharacter(text, byte);
    ++c;
  };
  const CharKind kind = kindAt();
  while (c < length && kindAt() == kind) step();
  while (c < length && kindAt() == CharKind::kBlank) step();
  return {from.line, c};
}

void KitTextModel::MoveLeft(int amount, bool select, bool wordMode) {
  // A plain move with a selection just drops it and goes to its left edge, whatever the amount.
  // Word moves and extending moves start from the cursor instead.
  if (!select && HasSelection() && !wordMode) {
    MoveCursorTo(selectionStart_, false);
    return;
  }
  KitTextPosition p = cursor_;
  for (int i = 0; i < amount; ++i) {
    if (wordMode) {
      p = WordBoundaryLeft(p);
    } else if (p.column > 0) {
      --p.column;
    } else if (p.line > 0) {
      p = {p.line - 1, GetLineLength(p.line - 1)};
    }
  }
  MoveCursorTo(p, select);
}

void KitTextModel::MoveRight(int amount, bool select, bool wordMode) {
  if (!select && HasSelection() && !wordMode) {
    MoveCursorTo(selectionEnd_, false);
    return;
  }
  KitTextPosition p = cursor_;
  for (int i = 0; i < amount; ++i) {
    if (wordMode) {
      p = WordBoundaryRight(p);
    } else if (p.column < GetLineLength(p.line)) {
      ++p.column;
    } else if (p.line + 1 < GetLineCount()) {
      p = {p.line + 1, 0};
    }
  }
  MoveCursorTo(p, select);
}

void KitTextModel::MoveUp(int amount, bool select) {
  // A negative amount counts as 0. The column is passed on as it is, and MoveCursorTo cuts it to
  // the length of the new line.
  const int line = std::max(0, cursor_.line - std::max(0, amount));
  MoveCursorTo({line, cursor_.column}, select);
}

void KitTextModel::MoveDown(int amount, bool select) {
  const int line = std::min(GetLineCount() - 1, cursor_.line + std::max(0, amount));
  MoveCursorTo({line, cursor_.column}, select);
}

void KitTextModel::MoveHome(bool select) { MoveCursorTo({cursor_.line, 0}, select); }

void KitTextModel::MoveEnd(bool select) {
  MoveCursorTo({cursor_.line, GetLineLength(cursor_.line)}, select);
}

void KitTextModel::MoveTop(bool select) { MoveCursorTo({0, 0}, select); }

void KitTextModel::MoveBottom(bool select) {
  const int last = GetLineCount() - 1;
  MoveCursorTo({last, GetLineLength(last)}, select);
}

// Inserts `pieces`, which must hold at least one line, and returns the position after them. It
// records nothing for undo; Replace does that. Putting "x\r\ny" into the line "ab" at column 1
// gives "ax" ending in CR LF and "yb" with the ending "ab" had, and returns column 1 of the next
// line.
KitTextPosition KitTextModel::InsertAt(KitTextPosition at, const Piece& pieces) {
  at = Clamp(at);
  coloursStale_ = true;
  const size_t byte = static_cast<size_t>(ByteOfColumn(at.line, at.column));
  Line& first = lines_[static_cast<size_t>(at.line)];
  const std::string tail = first.text.substr(byte);
  const bool tailCrlf = first.crlf;
  first.text.erase(byte);

  const size_t lastPiece = pieces.size() - 1;
  // A single piece continues the line it goes into, so its characters add to the old column; with
  // more pieces the last one starts a new line at column 0.
  int endColumn = lastPiece == 0 ? at.column : 0;
  const std::string& lastText = pieces.back().text;
  for (size_t i = 0; i < lastText.size();
       i = NextCharacter(lastText, i)) {
    ++endColumn;
  }

  first.text += pieces[0].text;
  if (lastPiece == 0) {
    first.text += tail;
    return {at.line, endColumn};
  }
  first.crlf = pieces[0].crlf;
  Piece added(pieces.begin() + 1, pieces.end());
  added.back().text += tail;
  // The text after the insertion point moves to the last new line, and the line break that
  // followed it must move along.
  added.back().crlf = tailCrlf;
  lines_.insert(lines_.begin() + at.line + 1, added.begin(), added.end());
  return {at.line + static_cast<int>(lastPiece), endColumn};
}

KitTextModel::Piece KitTextModel::PieceBetween(KitTextPosition start, KitTextPosition end) const {
  start = Clamp(start);
  end = Clamp(end);
  // An empty range gives one empty line rather than none, because InsertAt needs a piece when an
  // undo puts the range back.
  if (end <= start) return Piece(1);
  Piece out;
  for (int line = start.line; line <= end.line; ++line) {
    const Line& l = lines_[static_cast<size_t>(line)];
    const size_t from = line == start.line ? static_cast<size_t>(ByteOfColumn(line, start.column)) : 0;
    const size_t to = line == end.line ? static_cast<size_t>(ByteOfColumn(line, end.column)) : l.text.size();
    // A range that ends at column 0 of the next line yields an empty last piece, which stands for
    // the line break. The last piece carries no crlf flag, since the break after it lies outside
    // the range.
    out.push_back({l.text.substr(from, to - from), line != end.line && l.crlf});
  }
  return out;
}

std::string KitTextModel::TextBetween(KitTextPosition start, KitTextPosition end) const {
  return JoinLines(PieceBetween(start, end));
}

void KitTextModel::DeleteBetween(KitTextPosition start, KitTextPosition end) {
  start = Clamp(start);
  end = Clamp(end);
  if (end <= start) return;
  coloursStale_ = true;
  Line& first = lines_[static_cast<size_t>(start.line)];
  const Line& last = lines_[static_cast<size_t>(end.line)];
  // The tail and its ending are copied before anything is erased, because `first` and `last` are
  // the same line when the range lies within one.
  const std::string tail = last.text.substr(static_cast<size_t>(ByteOfColumn(end.line, end.column)));
  const bool tailCrlf = last.crlf;
  first.text.erase(static_cast<size_t>(ByteOfColumn(start.line, start.column)));
  first.text += tail;
  // The breaks inside the range go, and the one after the last line survives, so the joined line
  // takes that ending.
  first.crlf = start.line == end.line ? first.crlf : tailCrlf;
  lines_.erase(lines_.begin() + start.line + 1, lines_.begin() + end.line + 1);
}

// The path for every recorded edit. It does not check the read-only flag, so callers must, and
// `text` must be valid UTF-8. The state and the removed text are taken before the deletion because
// they cannot be recovered after it. An empty `text` makes this a plain deletion, as SplitLines
// then gives one empty piece.
void KitTextModel::Replace(KitTextPosition start, KitTextPosition end, std::string_view text) {
  start = Clamp(start);
  end = Clamp(end);
  if (end < start) std::swap(start, end);
  UndoRecord record;
  record.before = State();
  record.removed = PieceBetween(start, end);
  record.removedStart = start;
  record.removedEnd = end;
  DeleteBetween(start, end);
  record.added = SplitLines(text);
  record.addedStart = start;
  record.addedEnd = InsertAt(start, record.added);
  cursor_ = selectionStart_ = selectionEnd_ = anchor_ = record.addedEnd;
  record.after = State();
  AddUndo(std::move(record));
  ++changeCount_;
}

void KitTextModel::AddUndo(UndoRecord record) {
  // Records from undoIndex_ on are undone edits; a new edit drops them, since their positions no
  // longer fit the text. Past the limit the oldest record goes, and the index is set to the end
  // again.
  undo_.resize(undoIndex_);
  undo_.push_back(std::move(record));
  if (undo_.size() > kUndoLimit) undo_.erase(undo_.begin());
  undoIndex_ = undo_.size();
}

bool KitTextModel::EnterCharacter(char32_t character) {
  if (readOnly_) return false;
  const bool lineBreak = character == '\n';
  // Control characters other than tab and line feed are refused, carriage return among them.
  if (!lineBreak && character != '\t' && (character < 0x20 || character == 0x7F)) return false;
  // Surrogates and values above 0x10FFFF have no valid UTF-8 form and would break the column
  // counting.
  if (character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) return false;
  std::string text;
  if (lineBreak) {
    // A new line ends as the line it splits does, so a CR LF file stays CR LF.
    text = lines_[static_cast<size_t>(cursor_.line)].crlf ? "\r\n" : "\n";
  } else {
    AppendUtf8(character, text);
  }
  KitTextPosition start = cursor_, end = cursor_;
  // A selection is replaced as a whole, even in overwrite mode. Otherwise overwriting takes the
  // one character at the cursor, but at the end of a line it inserts, so the line break is not
  // swallowed.
  if (HasSelection()) {
    start = selectionStart_;
    end = selectionEnd_;
  } else if (overwrite_ && !lineBreak && cursor_.column < GetLineLength(cursor_.line)) {
    end.column += 1;
  }
  Replace(start, end, text);
  return true;
}

bool KitTextModel::InsertText(std::string_view bytes) {
  if (readOnly_) return false;
  const std::string text = RepairUtf8(bytes);
  // Stops before Replace so that an edit that changes nothing leaves no undo step. Empty text with
  // a selection goes on and deletes the selection.
  if (text.empty() && !HasSelection()) return false;
  if (HasSelection()) {
    Replace(selectionStart_, selectionEnd_, text);
  } else {
    Replace(cursor_, cursor_, text);
  }
  return true;
}

bool KitTextModel::Backspace() {
  if (readOnly_) return false;
  if (HasSelection()) {
    Replace(selectionStart_, selectionEnd_, {});
    return true;
  }
  if (cursor_.line == 0 && cursor_.column == 0) return false;
  KitTextPosition start = cursor_;
  if (start.column > 0) {
    --start.column;
  } else {
    // At column 0 the range runs from the end of the line above to the cursor, which covers just
    // the line break and joins the two lines.
    start = {start.line - 1, GetLineLength(start.line - 1)};
  }
  Replace(start, cursor_, {});
  return true;
}

bool KitTextModel::Delete() {
  if (readOnly_) return false;
  if (HasSelection()) {
    Replace(selectionStart_, selectionEnd_, {});
    return true;
  }
  KitTextPosition end = cursor_;
  if (end.column < GetLineLength(end.line)) {
    ++end.column;
  } else if (end.line + 1 < GetLineCount()) {
    // At the end of a line the range covers the line break, so the next line is joined on. At the
    // end of the document there is nothing to delete.
    end = {end.line + 1, 0};
  } else {
    return false;
  }
  Replace(cursor_, end, {});
  return true;
}

void KitTextModel::Copy() const {
  // Without a selection the cursor's line is copied, without its line break. Cut does nothing in
  // that case.
  SetKitClipboardText(HasSelection() ? GetSelectedText() : GetLineText(cursor_.line));
}

bool KitTextModel::Cut() {
  if (readOnly_ || !HasSelection()) return false;
  Copy();
  Replace(selectionStart_, selectionEnd_, {});
  return true;
}

bool KitTextModel::Paste() {
  if (readOnly_) return false;
  const std::string text = GetKitClipboardText();
  // An empty clipboard must stop here, because InsertText with empty text would delete the
  // selection.
  if (text.empty()) return false;
  return InsertText(text);
}

// undoIndex_ is the number of edits now applied: records before it can be undone, those from it on
// redone. Read-only mode blocks both, because both change the text.
bool KitTextModel::CanUndo() const { return !readOnly_ && undoIndex_ > 0; }

bool KitTextModel::CanRedo() const { return !readOnly_ && undoIndex_ < undo_.size(); }

// Takes out what the edit added, puts back what it removed, then restores the cursor and
// selection. The positions fit because records are undone strictly from the newest back, so the
// text is as that edit left it. Steps beyond the first record are ignored, and the result tells
// whether at least one was undone.
bool KitTextModel::Undo(int steps) {
  bool any = false;
  for (int i = 0; i < steps && CanUndo(); ++i) {
    const UndoRecord& r = undo_[--undoIndex_];
    DeleteBetween(r.addedStart, r.addedEnd);
    InsertAt(r.removedStart, r.removed);
    Restore(r.before);
    // The count goes up on an undo as well, so it does not return to an earlier value when the
    // text does.
    ++changeCount_;
    any = true;
  }
  return any;
}

// Mirrors Undo: the record at undoIndex_ was the last one undone, so the text is as it was before
// that edit and its removed range is valid again.
bool KitTextModel::Redo(int steps) {
  bool any = false;
  for (int i = 0; i < steps && CanRedo(); ++i) {
    const UndoRecord& r = undo_[undoIndex_++];
    DeleteBetween(r.removedStart, r.removedEnd);
    InsertAt(r.addedStart, r.added);
    Restore(r.after);
    ++changeCount_;
    any = true;
  }
  return any;
}
