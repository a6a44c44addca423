#include "script/interpreter/script_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/system.h"
#include "script/interpreter/script_lines.h"
#include "support/game_globals.h"
#include "support/temp_folder.h"

namespace {

std::string g_boxText;

bool RecordBox(const char* text, const char*, KitMessageBoxIcon, bool, bool* answeredYes) {
  g_boxText += text;
  *answeredYes = true;
  return true;
}

ScriptText Join(const std::vector<ScriptSource>& sources, bool fromCp932 = false) {
  ScriptText script;
  ScriptJoinResult result = JoinScriptSources(sources, "data\\", fromCp932, script);
  EXPECT_EQ(result.status, ScriptJoinStatus::kJoined);
  return script;
}

std::string LineText(const ScriptText& script, size_t k) {
  const ScriptLine& line = script.lines[k];
  return script.text.substr(line.start, line.end - line.start);
}

// Every byte of the text lies on exactly one line, each line ends with CR LF, and entry 0
// matches nothing.
void ExpectLinesCoverText(const ScriptText& script) {
  ASSERT_GE(script.lines.size(), 3u);
  EXPECT_EQ(script.lines[0].start, 0);
  EXPECT_EQ(script.lines[0].end, 0);
  int32_t next = 0;
  for (size_t k = 1; k < script.lines.size(); ++k) {
    const ScriptLine& line = script.lines[k];
    EXPECT_EQ(line.start, next) << "line " << k;
    ASSERT_GE(line.end, line.start + 1) << "line " << k;
    EXPECT_EQ(script.text[line.end], '\n') << "line " << k;
    EXPECT_EQ(script.text[line.end - 1], '\r') << "line " << k;
    EXPECT_EQ(LineOfPosition(script, line.start), static_cast<int32_t>(k));
    EXPECT_EQ(LineOfPosition(script, line.end), static_cast<int32_t>(k));
    next = line.end + 1;
  }
  EXPECT_EQ(static_cast<size_t>(next), script.text.size());
  EXPECT_EQ(ScriptSize(script), static_cast<int32_t>(script.text.size() - kScriptEndLines.size()));
}

struct FileRow {
  std::string name;
  int32_t first;
  int32_t last;
};

TEST(ScriptBuilder, JoinsFilesIntoTextLinesAndFiles) {
  struct Case {
    const char* what;
    std::vector<ScriptSource> sources;
    bool fromCp932;
    std::string text;  // without the quit lines
    std::vector<FileRow> files;
  };
  // "あ" is 82 A0 in CP932; half-width "ｱ" (B1) grows to three bytes; 5C stays a backslash.
  const std::vector<Case> cases = {
      {"CP932", {{"a.txt", "\x82\xA0\xB1\\\r\n"}}, true, "あｱ\\\r\n\r\n", {{"data\\a.txt", 0, 2}}},
      {"UTF-8 with a byte-order mark",
       {{"a.txt",
         "\xEF\xBB\xBF"
         "A\r\nB\r\n"}},
       false,
       "A\r\nB\r\n\r\n",
       {{"data\\a.txt", 0, 3}}},
      {"LF only", {{"a.txt", "A\nB\n"}}, false, "A\r\nB\r\n\r\n", {{"data\\a.txt", 0, 3}}},
      {"CR only", {{"a.txt", "A\rB\r"}}, false, "A\r\nB\r\n\r\n", {{"data\\a.txt", 0, 3}}},
      {"mixed line ends",
       {{"a.txt", "A\r\r\nB\n\rC"}},
       false,
       "A\r\n\r\nB\r\n\r\nC\r\n\r\n",
       {{"data\\a.txt", 0, 6}}},
      {"no final line end",
       {{"a.txt", "A\r\n{"}},
       false,
       "A\r\n{\r\n\r\n",
       {{"data\\a.txt", 0, 3}}},
      {"empty file", {{"a.txt", ""}}, false, "\r\n", {{"data\\a.txt", 0, 1}}},
      {"byte-order mark alone",
       {{"a.txt", "\xEF\xBB\xBF"}},
       false,
       "\r\n",
       {{"data\\a.txt", 0, 1}}},
      {"NUL as a blank",
       {{"a.txt", std::string_view("A\0B\n", 4)}},
       false,
       "A B\r\n\r\n",
       {{"data\\a.txt", 0, 2}}},
      {"two files, the first without a final line end",
       {{"a.txt", "A\r\nmessage"}, {"b.txt", "B\r\n"}},
       false,
       "A\r\nmessage\r\n\r\nB\r\n\r\n",
       {{"data\\a.txt", 0, 3}, {"data\\b.txt", 3, 5}}},
      {"no files", {}, false, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptText script = Join(c.sources, c.fromCp932);
    EXPECT_EQ(script.text, c.text + std::string(kScriptEndLines));
    ExpectLinesCoverText(script);
    // Every LF of every file has its line, and the two quit lines follow.
    const int32_t fileLines = c.files.empty() ? 0 : c.files.back().last;
    EXPECT_EQ(script.lines.size(), static_cast<size_t>(fileLines) + 3);
    EXPECT_EQ(LineText(script, script.lines.size() - 2), "quit\r");
    ASSERT_EQ(script.files.size(), c.files.size());
    for (size_t i = 0; i < c.files.size(); ++i) {
      EXPECT_EQ(script.files[i].fileName, c.files[i].name);
      EXPECT_EQ(script.files[i].first, c.files[i].first);
      EXPECT_EQ(script.files[i].last, c.files[i].last);
    }
  }
}

TEST(ScriptBuilder, LookupsFindLinesOfEveryFile) {
  std::string second;
  for (int i = 0; i < 12; ++i) second += "L" + std::to_string(i) + "\n";
  ScriptText script =
      Join({{"a.txt", "A\r\nB\r\nC\r\n"}, {"b.txt", second}, {"c.txt", "X\r\nLAST"}});
  ExpectLinesCoverText(script);
  const ScriptFileRange& b = script.files[1];
  const ScriptFileRange& c = script.files[2];
  ASSERT_EQ(b.first, 4);

  // Line 10 (counted from 0) of the second file, from its position and back.
  const int32_t l10 = static_cast<int32_t>(script.text.find("L10"));
  const int32_t k = LineOfPosition(script, l10 + 1);
  EXPECT_EQ(LineText(script, k), "L10\r");
  const ScriptLocation where = GetFileAndLine(script, k - 1);
  EXPECT_EQ(where.file, "data\\b.txt");
  EXPECT_EQ(where.line, 10);
  EXPECT_EQ(GetGlobalLine(script, where), k - 1);
  EXPECT_EQ(LineStart(script, k + 1), l10);

  // The last line of the last file, which had no line end, stands where it is.
  const int32_t last = static_cast<int32_t>(script.text.find("LAST"));
  const int32_t lastLine = LineOfPosition(script, last + 3);
  EXPECT_EQ(LineText(script, lastLine), "LAST\r");
  EXPECT_EQ(GetFileAndLine(script, lastLine - 1).file, "data\\c.txt");
  EXPECT_EQ(GetFileAndLine(script, lastLine - 1).line, 1);
  EXPECT_EQ(c.last, lastLine + 1);  // LAST, then the joining line

  // Position 0 is on line 1; positions no line holds give 1 as well.
  EXPECT_EQ(LineOfPosition(script, 0), 1);
  for (int32_t position : {-1, static_cast<int32_t>(script.text.size()), INT32_MAX}) {
    EXPECT_EQ(LineOfPosition(script, position), 1) << position;
  }

  // Stored line values outside the table resume at the start of the text.
  const int32_t entries = static_cast<int32_t>(script.lines.size());
  EXPECT_EQ(LineStart(script, entries), script.lines[entries - 1].start);
  for (int32_t v : {INT32_MIN, 0, 1, entries + 1, INT32_MAX})
    EXPECT_EQ(LineStart(script, v), 0) << v;

  // Shared boundaries belong to the earlier file; lines past every file keep their number.
  EXPECT_EQ(GetFileAndLine(script, b.first).file, "data\\a.txt");
  EXPECT_EQ(GetFileAndLine(script, c.last + 5).file, "");
  EXPECT_EQ(GetFileAndLine(script, c.last + 5).line, c.last + 5);
  EXPECT_EQ(GetFileAndLine(script, -3).file, "");

  // Unknown files give line 0; a saved line far out of range does not overflow.
  EXPECT_EQ(GetGlobalLine(script, {"data\\none.txt", 3}), 0);
  EXPECT_EQ(GetGlobalLine(script, {"data\\c.txt", INT32_MAX}), INT32_MAX);
}

// Files of many kilobytes are converted in pieces: no character or CR LF pair may be split.
TEST(ScriptBuilder, LongFilesReadTheSameInEveryPart) {
  static const char* const endings[] = {"\r\n", "\n", "\r", "\r\n\r\n"};
  std::string raw;
  std::string expected;
  int lines = 0;
  for (int i = 0; raw.size() < 300000; ++i) {
    const std::string digits(static_cast<size_t>(i % 7), '7');
    raw += "\x82\xA0\xB1" + digits + endings[i % 4];
    expected += "あｱ" + digits + (i % 4 == 3 ? "\r\n\r\n" : "\r\n");
    lines += i % 4 == 3 ? 2 : 1;
  }
  ScriptText script = Join({{"long.txt", raw}}, true);
  expected += "\r\n" + std::string(kScriptEndLines);
  // Compared by hand: a printed difference of texts this long would take gigabytes.
  const auto [got, want] =
      std::mismatch(script.text.begin(), script.text.end(), expected.begin(), expected.end());
  EXPECT_TRUE(got == script.text.end() && want == expected.end())
      << "first difference at byte " << (got - script.text.begin());
  ExpectLinesCoverText(script);
  ASSERT_EQ(script.files.size(), 1u);
  EXPECT_EQ(script.files[0].last, lines + 1);
}

TEST(ScriptBuilder, UnconvertibleFileStopsTheJoin) {
  ScriptText script;
  // A CP932 lead byte without its second byte.
  const std::vector<ScriptSource> sources = {{"a.txt", "A\r\n"}, {"b.txt", "B\x82"}};
  ScriptJoinResult result = JoinScriptSources(sources, "data\\", true, script);
  EXPECT_EQ(result.status, ScriptJoinStatus::kUnconvertible);
  EXPECT_EQ(result.source, 1u);
  EXPECT_TRUE(script.text.empty());
  EXPECT_TRUE(script.lines.empty());
  EXPECT_TRUE(script.files.empty());
}

TEST(ScriptBuilder, LoadsListedFilesFromTheDataFolder) {
  TempFolder folder("script_builder");
  LogCapture log;
  DataFolders data(folder.Path().string() + "/data");
  folder.Write("data/scenario/a.txt", "\x82\xA0\r\n");
  folder.Write("data/scenario/bad.txt", "\x82");

  ScriptText script;
  ASSERT_TRUE(LoadScriptText({"scenario\\a.txt"}, true, script)) << g_pendingLogText;
  EXPECT_EQ(script.text, "あ\r\n\r\nquit\r\n\r\n");
  ASSERT_EQ(script.files.size(), 1u);
  EXPECT_EQ(script.files[0].fileName, g_dataFolder + "scenario\\a.txt");

  EXPECT_FALSE(LoadScriptText({"scenario\\a.txt", "scenario\\none.txt"}, true, script));
  EXPECT_TRUE(log.Has("Script Read Error [scenario\\none.txt]"));
  EXPECT_TRUE(script.text.empty());

  g_boxText.clear();
  SetKitMessageBoxFace(RecordBox);
  EXPECT_FALSE(LoadScriptText({"scenario\\a.txt", "scenario\\bad.txt"}, true, script));
  SetKitMessageBoxFace(nullptr);
  EXPECT_EQ(g_boxText, "スクリプトファイル「scenario\\bad.txt」の読み込みに失敗しました");
  EXPECT_TRUE(log.Has("scenario\\bad.txt: the script's bytes are not Shift_JIS text"));
  EXPECT_TRUE(script.text.empty());
}

}  // namespace
