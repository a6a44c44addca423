// The text editor's document: edits as a table of text, cursor and undo/redo availability; the
// clipboard moves through the kit's clipboard; read-only mode; text read in comes out byte for
// byte; the colouring of C-style source.
#include "kit/imgui_addons/text_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kit/clipboard.h"

namespace {

// One row of the edit table: a text to start from, an edit to run on a fresh model, and the state
// expected afterwards. The start text is a C string, so a row cannot hold a NUL character.
struct EditCase {
  const char* name;
  const char* start;
  std::function<void(KitTextModel&)> edit;
  const char* text;
  // Zero-based line and column. Columns count code points, not bytes: with the cursor after "日"
  // the column is 1, though the text before it is three bytes long.
  KitTextPosition cursor;
  bool canUndo;
  bool canRedo;
  const char* clipboard;  // null: not checked
};

// Decodes UTF-8 by hand and passes each code point to EnterCharacter, so every character becomes
// an undo step of its own; that is why rows that type "ab" need Undo(2) to get back to the start.
// The input must be well-formed UTF-8, as neither lead nor continuation bytes are checked.
void Type(KitTextModel& m, const char* utf8) {
  // One character at a time, as typed.
  std::string s(utf8);
  for (size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    const int n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    // The mask strips the length marker from the lead byte, and each continuation byte then adds
    // six bits. For "語" (E8 AA 9E) n is 3: 0x8, then 0x22A, then 0x8A9E.
    char32_t c = n == 1 ? b : b & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (int k = 1; k < n; ++k) c = c << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    m.EnterCharacter(c);
    i += static_cast<size_t>(n);
  }
}

// SetText leaves the cursor at {0, 0} with nothing to undo, so each row's undo and redo flags come
// from its own edit alone.
TEST(TextModel, EditsGiveTextCursorAndUndoRedo) {
  // Positions follow from the edit step by step. In "foo bar.baz" two word moves go to column 4
  // (past "foo" and the blank) and column 7 (before the dot); the third selects the dot, and
  // typing "_" replaces it, leaving the cursor at 8.
  const EditCase cases[] = {
      {"typing inserts at the cursor", "xyz",
       [](KitTextModel& m) { Type(m, "ab"); }, "abxyz", {0, 2}, true, false, nullptr},
      {"undo takes every typed character back", "xyz",
       [](KitTextModel& m) { Type(m, "ab"); m.Undo(2); }, "xyz", {0, 0}, false, true, nullptr},
      {"redo puts them back", "xyz",
       [](KitTextModel& m) { Type(m, "ab"); m.Undo(2); m.Redo(); }, "axyz", {0, 1}, true, true, nullptr},
      {"a new edit drops what could be redone", "xyz",
       [](KitTextModel& m) { Type(m, "ab"); m.Undo(); Type(m, "c"); }, "acxyz", {0, 2}, true, false, nullptr},
      {"enter in a CR LF text breaks with CR LF", "ab\r\ncd",
       [](KitTextModel& m) { m.SetCursorPosition({0, 1}); m.EnterCharacter('\n'); },
       "a\r\nb\r\ncd", {1, 0}, true, false, nullptr},
      {"backspace at a line start joins the lines", "ab\ncd",
       [](KitTextModel& m) { m.SetCursorPosition({1, 0}); m.Backspace(); }, "abcd", {0, 2}, true, false, nullptr},
      {"delete at a line end joins the lines, keeping the later break", "ab\ncd\r\nef",
       [](KitTextModel& m) { m.SetCursorPosition({0, 2}); m.Delete(); }, "abcd\r\nef", {0, 2}, true, false, nullptr},
      {"undo of a join restores the break", "ab\r\ncd",
       [](KitTextModel& m) { m.SetCursorPosition({1, 0}); m.Backspace(); m.Undo(); },
       "ab\r\ncd", {1, 0}, false, true, nullptr},
      {"typing replaces the selection across lines", "ab\ncd",
       [](KitTextModel& m) { m.SetSelection({0, 1}, {1, 1}); Type(m, "X"); }, "aXd", {0, 2}, true, false, nullptr},
      {"overwrite replaces, and appends at the line end", "abc\nz",
       [](KitTextModel& m) { m.SetOverwrite(true); m.SetCursorPosition({0, 1}); Type(m, "XYZ"); },
       "aXYZ\nz", {0, 4}, true, false, nullptr},
      {"overwrite never eats the line break", "ab\ncd",
       [](KitTextModel& m) { m.SetOverwrite(true); m.SetCursorPosition({0, 2}); Type(m, "X"); },
       "abX\ncd", {0, 3}, true, false, nullptr},
      {"undo of overwrite brings the old characters back", "abc",
       [](KitTextModel& m) { m.SetOverwrite(true); m.SetCursorPosition({0, 1}); Type(m, "XY"); m.Undo(2); },
       "abc", {0, 1}, false, true, nullptr},
      {"undo restores a line ending in CR before a plain break as it was", "ab\ncd",
       [](KitTextModel& m) {
         m.SetCursorPosition({0, 2});
         m.InsertText("\r");
         m.SetSelection({0, 2}, {1, 0});
         Type(m, "Q");
         // A single undo takes back both the typed Q and the removal of the CR and the break.
         m.Undo();
         m.SetCursorPosition({0, 3});
         Type(m, "Z");
       },
       "ab\rZ\ncd", {0, 4}, true, false, nullptr},
      {"characters are code points", "日本語",
       [](KitTextModel& m) { m.SetCursorPosition({0, 2}); m.Backspace(); m.Delete(); }, "日", {0, 1}, true, false, nullptr},
      {"cut and paste move text through the clipboard", "abcd",
       [](KitTextModel& m) { m.SetSelection({0, 1}, {0, 3}); m.Cut(); m.MoveEnd(); m.Paste(); },
       "adbc", {0, 4}, true, false, "bc"},
      {"pasting lines puts the cursor after them", "ad",
       [](KitTextModel& m) { SetKitClipboardText("b\nc"); m.SetCursorPosition({0, 1}); m.Paste(); },
       "ab\ncd", {1, 1}, true, false, "b\nc"},
      {"copy without a selection copies the cursor's line", "one\ntwo",
       [](KitTextModel& m) { m.SetCursorPosition({1, 1}); m.Copy(); }, "one\ntwo", {1, 1}, false, false, "two"},
      {"cut without a selection does nothing", "abc",
       [](KitTextModel& m) { SetKitClipboardText("keep"); m.Cut(); }, "abc", {0, 0}, false, false, "keep"},
      {"read-only refuses every edit but copies", "abc\ndef",
       [](KitTextModel& m) {
         // A marker that would show up in the text if Paste got through.
         SetKitClipboardText("x");
         m.SetReadOnly(true);
         m.SetSelection({0, 1}, {1, 1});
         Type(m, "Q");
         m.EnterCharacter('\n');
         m.Backspace();
         m.Delete();
         m.Cut();
         m.Paste();
         // Copy comes last to show that the selection outlived the refused edits: it yields
         // "bc\nd", where a lost selection would yield the cursor's whole line.
         m.Copy();
       },
       "abc\ndef", {1, 1}, false, false, "bc\nd"},
      {"read-only closes undo until it is lifted", "abc",
       [](KitTextModel& m) { Type(m, "z"); m.SetReadOnly(true); m.Undo(); m.SetReadOnly(false); },
       "zabc", {0, 1}, true, false, nullptr},
      {"word moves skip words and the blanks after them", "foo bar.baz",
       [](KitTextModel& m) { m.MoveRight(2, false, true); m.MoveRight(1, true, true); Type(m, "_"); },
       "foo bar_baz", {0, 8}, true, false, nullptr},
      {"select all then typing leaves one line", "a\r\nb\nc",
       [](KitTextModel& m) { m.SelectAll(); Type(m, "z"); }, "z", {0, 1}, true, false, nullptr},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The clipboard lives outside the model, so without this a row could see text left by an
    // earlier one.
    SetKitClipboardText("");
    KitTextModel m;
    m.SetText(c.start);
    c.edit(m);
    EXPECT_EQ(m.GetText(), c.text);
    EXPECT_EQ(m.GetCursorPosition().line, c.cursor.line);
    EXPECT_EQ(m.GetCursorPosition().column, c.cursor.column);
    EXPECT_EQ(m.CanUndo(), c.canUndo);
    EXPECT_EQ(m.CanRedo(), c.canRedo);
    if (c.clipboard) {
      EXPECT_EQ(GetKitClipboardText(), c.clipboard);
    }
  }
}

// One very long line of few runs, as a fuzz input had it: word selection and word moves find
// the run ends tens of thousands of characters away, on both sides, over multi-byte characters.
TEST(TextModel, WordsOnAVeryLongLine) {
  // Columns of the finished line: x from 0, blanks from 30000, dots from 30002, "語" from 30005, a
  // blank at 50005, z at 50006, and the end at 50007.
  std::string text(30000, 'x');
  text += "  ...";
  for (int i = 0; i < 20000; ++i) text += "語";
  text += " z";
  KitTextModel m;
  m.SetText(text);
  // The length is in code points; the same line is 90007 bytes. Every column below rests on this
  // figure, so the test stops here if it is off.
  ASSERT_EQ(m.GetLineLength(0), 50007);

  m.SelectWordAt({0, 15000});
  EXPECT_EQ(m.GetSelectionStart(), (KitTextPosition{0, 0}));
  EXPECT_EQ(m.GetSelectionEnd(), (KitTextPosition{0, 30000}));
  // The end is exclusive, and the word's edges lie about 10000 three-byte characters away on
  // either side.
  m.SelectWordAt({0, 40000});
  EXPECT_EQ(m.GetSelectionStart(), (KitTextPosition{0, 30005}));
  EXPECT_EQ(m.GetSelectionEnd(), (KitTextPosition{0, 50005}));
  // Punctuation forms a run of its own, apart from the blanks before it and the letters after it.
  m.SelectWordAt({0, 30003});
  EXPECT_EQ(m.GetSelectedText(), "...");

  m.SetCursorPosition({0, 0});
  // Going right, a move passes a run and then the blanks after it, so the first stop is 30002, not
  // 30000.
  const int rightStops[] = {30002, 30005, 50006, 50007};
  for (const int stop : rightStops) {
    m.MoveRight(1, false, true);
    EXPECT_EQ(m.GetCursorPosition().column, stop);
  }
  // Going left, blanks are skipped first and then the run up to its start, so from 50006 the next
  // stop is 30005.
  const int leftStops[] = {50006, 30005, 30002, 0};
  for (const int stop : leftStops) {
    m.MoveLeft(1, false, true);
    EXPECT_EQ(m.GetCursorPosition().column, stop);
  }
  // Starts from column 0, where the left moves ended; three word moves extend the selection over
  // 30002 and 30005 to 50006.
  m.MoveRight(3, true, true);
  EXPECT_EQ(m.GetSelectionEnd(), (KitTextPosition{0, 50006}));
}

TEST(TextModel, TextComesOutByteForByteAndBadBytesBecomeReplacementCharacters) {
  const struct {
    // A std::string with an explicit length where needed, since one row has a NUL inside that
    // would cut a C string short.
    std::string in;
    std::string out;
    // A final break opens one more, empty line, a lone CR opens none, and empty text still counts
    // as one line.
    int lines;
  } cases[] = {
      {"a\r\nb\nc\r\n", "a\r\nb\nc\r\n", 4},
      {"lone\rcarriage return", "lone\rcarriage return", 1},
      {"", "", 1},
      {std::string("nul\0kept", 8), std::string("nul\0kept", 8), 1},
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b", 1},
      {"\xE6\x97", "\xEF\xBF\xBD\xEF\xBF\xBD", 1},       // a cut sequence
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", 1},       // overlong "/"
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 1},  // a surrogate
  };
  // Malformed input gives one U+FFFD for each bad byte, not one per sequence: the three surrogate
  // bytes come out as three replacements.
  for (const auto& c : cases) {
    KitTextModel m;
    m.SetText(c.in);
    EXPECT_EQ(m.GetText(), c.out);
    EXPECT_EQ(m.GetLineCount(), c.lines);
  }
  KitTextModel m;
  m.SetText("x\xFFy");
  // The replacement is a single column though it takes three bytes in the text, so one Backspace
  // removes it whole.
  EXPECT_EQ(m.GetLineLength(0), 3);
  m.SetCursorPosition({0, 2});
  m.Backspace();
  EXPECT_EQ(m.GetText(), "xy");
}

TEST(TextModel, ColoursCStyleSource) {
  KitTextModel m;
  // The words added here cover the GOTO and MESSAGE rows; printf is not added, so its class has to
  // come from CStyle() itself.
  KitTextLanguage language = KitTextLanguage::CStyle();
  language.keywords.insert("GOTO");
  language.identifiers.emplace("MESSAGE", "Built-in function");
  m.SetLanguage(language);
  m.SetText("int x = 42; // note\n/* open\nstill */ y = \"s\";\n#include <a>\nGOTO MESSAGE printf(0x1F)");
  const struct {
    int line;
    // A byte offset into the line, not a column; the two agree here because the source is plain
    // ASCII.
    int byte;
    KitTextClass kind;
  } cases[] = {
      {0, 0, KitTextClass::kKeyword},          {0, 4, KitTextClass::kIdentifier},
      {0, 6, KitTextClass::kPunctuation},      {0, 8, KitTextClass::kNumber},
      {0, 12, KitTextClass::kComment},         {0, 18, KitTextClass::kComment},
      {1, 0, KitTextClass::kMultiLineComment}, {2, 3, KitTextClass::kMultiLineComment},
      {2, 9, KitTextClass::kIdentifier},       {2, 13, KitTextClass::kString},
      {3, 0, KitTextClass::kPreprocessor},     {3, 10, KitTextClass::kPreprocessor},
      {4, 0, KitTextClass::kKeyword},          {4, 5, KitTextClass::kKnownIdentifier},
      {4, 13, KitTextClass::kKnownIdentifier}, {4, 20, KitTextClass::kNumber},
  };
  for (const auto& c : cases) {
    const auto& classes = m.GetLineClasses(c.line);
    // Guards the index below; a failure ends the whole test, not just this row.
    ASSERT_LT(static_cast<size_t>(c.byte), classes.size());
    EXPECT_EQ(classes[static_cast<size_t>(c.byte)], c.kind) << "line " << c.line << " byte " << c.byte;
  }
  // Closing the comment on its first line recolours the lines after it.
  m.SetCursorPosition({1, 7});
  m.InsertText(" */");
  EXPECT_EQ(m.GetLineClasses(2)[0], KitTextClass::kIdentifier);
}

}  // namespace
