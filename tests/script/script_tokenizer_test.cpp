/*
 * Checks how script text is split into tokens, how array names are composed and how positions map
 * to lines and files. Load leaves the first token current and each NextToken replaces it, so the
 * tests take a token before they move on. A second group reads the same text with and without
 * remembered tokens and compares the complete state each token leaves in the thread, also after
 * the text or the symbol table has been replaced underneath.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "interpreter_fixture.h"

namespace {

// A token as the test expects it: its code and, where given, its text or number.
struct Tok {
  // Operators and line ends have their character as code. Names give 257, numbers 258, strings 259
  // and message text 4135.
  int32_t code;
  std::string text = "";
  double number = 0.0;
};

class Tokens : public Interpreter {
 protected:
  // The tokens from the start of the text, the first one included.
  std::vector<Tok> Read(const std::string& text, size_t count) {
    CScriptThread& thread = Load(text);
    std::vector<Tok> tokens;
    for (size_t i = 0; i < count; ++i) {
      // The text is copied into a std::string because the next NextToken overwrites what the
      // thread holds.
      tokens.push_back({thread.token, thread.tokenText, thread.tokenNumber});
      thread.NextToken();
    }
    return tokens;
  }
};

TEST_F(Tokens, EdgeCasesReadAsTheLanguageDefinesThem) {
  struct Case {
    const char* text;
    std::vector<Tok> tokens;
  };
  // Whether "<" is an operator or opens a message depends on its place: at the start of a line
  // reached by reading on it begins a message, while after blanks or right after a jump it is
  // plain. A message runs over line ends until an empty line, so あ and い form one token. 12AB
  // splits where the digits end, and <> comes as two tokens.
  const Case cases[] = {
      {"abc_1.x = 1", {{257, "ABC_1.X"}, {'='}, {258, "", 1}}},
      {"abc", {{257, "ABC"}}},  // lower case reads as the upper-case symbol
      {"START:\nA", {{0, "START:"}, {'\n'}, {257, "A"}}},
      {"12.5 12. 12AB", {{258, "", 12.5}, {258, "", 12}, {258, "", 12}, {257, "AB"}}},
      {"\"a b\" x", {{259, "a b"}, {257, "X"}}},
      {"  <a\n<b\n\nX", {{'<'}, {257, "A"}, {'\n'}, {4135, "<b"}, {'\n'}, {257, "X"}}},
      {"<b\n\n", {{'<'}, {257, "B"}}},  // right after a jump "<" is plain
      {"\nあ\nい\n\nX", {{'\n'}, {4135, "あ\nい"}, {'\n'}, {257, "X"}}},
      {"A # note\nB // note\nC", {{257, "A"}, {'\n'}, {257, "B"}, {'\n'}, {257, "C"}}},
      {"[x] y\n\nZ", {{4135, "[x] y"}, {'\n'}, {257, "Z"}}},
      {"@M ＠", {{8195}, {257, "M"}, {4135, "＠"}}},
      {"IF A <> 1 THEN", {{262}, {257, "A"}, {'<'}, {'>'}, {258, "", 1}, {263}}},
  };
  for (const Case& c : cases) {
    // Only as many tokens as the case lists are read, so anything behind them is not checked.
    const std::vector<Tok> got = Read(c.text, c.tokens.size());
    for (size_t i = 0; i < c.tokens.size(); ++i) {
      EXPECT_EQ(got[i].code, c.tokens[i].code) << c.text << " token " << i;
      // An empty text in a case means that the text is not compared, not that it must be empty.
      if (!c.tokens[i].text.empty()) {
        EXPECT_EQ(got[i].text, c.tokens[i].text) << c.text;
      }
      if (c.tokens[i].code == 258) {
        EXPECT_EQ(got[i].number, c.tokens[i].number) << c.text;
      }
    }
  }
  EXPECT_EQ(Log(), "");
}

TEST_F(Tokens, AnUnclosedStringRunsToTheEndWhereEveryCallGivesZeroWithoutMoving) {
  CScriptThread& thread = Load("A = \"open\nB = 1");
  thread.NextToken();
  thread.NextToken();
  EXPECT_EQ(thread.token, 259);
  const std::string& text = host_->scriptText.text;
  // The expected text is cut from the joined script instead of being written out, because that is
  // what the thread reads, line ends included.
  EXPECT_EQ(std::string(thread.tokenText), text.substr(text.find("open")));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(thread.NextToken(), 0);
    EXPECT_TRUE(thread.AtEnd());
  }
  // The position rests one past the size of the text, and the three further calls must not have
  // moved it.
  EXPECT_EQ(thread.readPos, static_cast<int32_t>(host_->scriptText.text.size()) + 1);
}

TEST_F(Tokens, LongStringsAndMessagesAreCutReportedAndReadToTheirEnd) {
  const std::string longText(5000, 'x');
  CScriptThread& thread = Load("\"" + longText + "\" A");
  EXPECT_EQ(thread.token, 259);
  EXPECT_EQ(std::string(thread.tokenText).size(), 4096u);
  EXPECT_NE(Log().find("文字列が長すぎます"), std::string::npos);
  // The 904 bytes beyond the limit are read past with the closing quote; otherwise they would come
  // back as a name here.
  EXPECT_EQ(thread.NextToken(), 257);
  EXPECT_STREQ(thread.tokenText, "A");

  // The overlong string was reported, so the flag is set again before the second text is loaded.
  host_->scriptsRunning = 1;
  std::string message = "[";
  for (int i = 0; i < 2000; ++i) message += "あ";  // 6001 bytes
  CScriptThread& again = Load(message + "\n\nB");
  EXPECT_EQ(again.token, 4135);
  EXPECT_EQ(std::string(again.tokenText).size(), 4095u);
  // The cut message must still be consumed to its end: the next token is the line end, not the
  // rest of the message.
  EXPECT_EQ(again.NextToken(), '\n');
  EXPECT_EQ(again.NextToken(), 257);
}

TEST_F(Tokens, ALeadByteClaimingMoreBytesThanTheLineHoldsStopsAtTheLineEnd) {
  // 0xFC claims six bytes: "a", CR, LF, CR, LF, "X" must stay outside the message.
  CScriptThread& thread = Load(
      "\n\xFC"
      "a\n\nX = 1\n");
  thread.NextToken();
  EXPECT_EQ(thread.token, 4135);
  // The literal is split because a hex escape takes every hex digit that follows, and "a" is one.
  EXPECT_EQ(std::string(thread.tokenText),
            "\xFC"
            "a");
  EXPECT_EQ(thread.NextToken(), '\n');
  EXPECT_EQ(thread.NextToken(), 257);
  EXPECT_STREQ(thread.tokenText, "X");
}

TEST_F(Tokens, ArrayNamesAreComposedWithoutBlanksAndLongNamesCutAt127Bytes) {
  struct Case {
    std::string text;
    std::string name;
  };
  // Indices are evaluated and truncated toward zero before they enter the name: -3.9 becomes -3
  // and 2 * 2 becomes 4.
  const Case cases[] = {
      {"A(1, 2)", "A(1,2)"},         {"A(1,2)", "A(1,2)"}, {"a(0)", "A(0)"}, {"A", "A"},
      {"B(-3.9, 2 * 2)", "B(-3,4)"},
  };
  for (const Case& c : cases) {
    CScriptThread& thread = Load(c.text);
    EXPECT_EQ(thread.ParseVariableName(), c.name) << c.text;
    EXPECT_EQ(g_gameData->lastVariableName, c.name);
  }
  EXPECT_EQ(Log(), "");

  CScriptThread& thread = Load(std::string(200, 'N') + "(1)");
  ScriptSymbol& symbol = thread.ParseVariable();
  // The limit applies to the complete name, so with 200 letters in front nothing of the index
  // "(1)" is left.
  EXPECT_EQ(g_gameData->lastVariableName, std::string(127, 'N'));
  // The returned reference must be the table's own entry under the cut name; a copy would lose
  // what is assigned to it.
  EXPECT_EQ(&symbol, g_gameData->scriptSaveData.script.Variable.Find(std::string(127, 'N')));
  EXPECT_NE(Log().find("名前が長すぎます\n"), std::string::npos);
}

// Everything a token leaves in the thread for the statements that read it.
struct Reading {
  int32_t code;
  std::string text;
  double number;
  int32_t readPos;
  // The characters around the read position matter because, as the "<" cases show, the same text
  // can read differently depending on what came before.
  int current, next, previous;
  bool operator==(const Reading&) const = default;
};

// Lets the test framework print both readings when they differ.
std::ostream& operator<<(std::ostream& out, const Reading& r) {
  return out << r.code << " '" << r.text << "' " << r.number << " at " << r.readPos << " ("
             << r.current << ' ' << r.next << ' ' << r.previous << ')';
}

class RememberedTokens : public Tokens {
 protected:
  Reading Take(const CScriptThread& thread) {
    return {thread.token,       thread.tokenText, thread.tokenNumber,        thread.readPos,
            thread.currentChar, thread.nextChar,  thread.previousChar};
  }
  // From every position (after a jump, with its look-around), the first tokens; then the whole
  // text from the start; all of it twice, so that the second time finds what the first left.
  std::vector<Reading> ReadEverywhere(CScriptThread& thread, bool memo) {
    host_->tokenMemo.enabled = memo;
    thread.tokenNumber = 0.0;  // which only numbers set: every reading starts alike
    std::vector<Reading> all;
    const auto size = static_cast<int32_t>(host_->scriptText.text.size());
    for (int pass = 0; pass < 2; ++pass) {
      // Starts inside names, numbers and multi-byte characters are included, as is the end of the
      // text itself.
      for (int32_t position = 0; position <= size; ++position) {
        thread.JumpTo(position);
        for (int i = 0; i < 4; ++i) {
          // JumpTo already reads a token, so it is recorded before the first step.
          all.push_back(Take(thread));
          thread.NextToken();
        }
      }
      thread.JumpTo(0);
      // Asks AtEnd instead of testing for code 0, which "START:" gives as well.
      while (!thread.AtEnd()) {
        all.push_back(Take(thread));
        thread.NextToken();
      }
    }
    return all;
  }
};

TEST_F(RememberedTokens, ReadTheSameAsTheText) {
  CScriptThread& thread = Load(
      "START:\n"
      "abc_1.x = 12.5 + 3. * y(2)\n"
      "IF A <> 1 THEN GOTO START\n"
      "  <a\n"
      "<b\n\n"
      "\xE3\x81\x82\n\n"  // a message line
      "A # note\nB // note\n"
      "\"a b\" x\n"
      "[x] y\n\n"
      "@M \xEF\xBC\xA0\n"
      "FOR I = 1 TO 10 STEP 2\nNEXT\n"
      "                          FAR = 1\n"
      "NAME_LONGER_THAN_ANY_REMEMBERED_ONE = 2\n"
      "Z\n");
  const std::vector<Reading> read = ReadEverywhere(thread, false);
  const uint64_t hits = host_->tokenMemo.hits;
  const std::vector<Reading> remembered = ReadEverywhere(thread, true);
  // More than an eighth of the readings must have come from memory, or the comparison would say
  // little about it.
  EXPECT_GT(host_->tokenMemo.hits, hits + remembered.size() / 8);
  // Stops on different lengths, so the index below stays within both lists.
  ASSERT_EQ(remembered.size(), read.size());
  for (size_t i = 0; i < read.size(); ++i) ASSERT_EQ(remembered[i], read[i]) << "token " << i;
}

TEST_F(RememberedTokens, ARewrittenTextOrANewSymbolTableIsNeverServedAnOldToken) {
  CScriptThread& thread = Load("AB = 1\nCD = 2 + X\nEF = 3\nGH = 4\nIJ = 5\nKL = 6\n");
  ReadEverywhere(thread, true);
  // The same buffer and size: a name, a number and an operator changed in place.
  std::string& text = host_->scriptText.text;
  // CD becomes XD, the 3 becomes 7 and + becomes -. Address and size stay the same, so only the
  // content can show that a remembered token is out of date.
  text[text.find("CD")] = 'X';
  text[text.find('3')] = '7';
  text[text.find('+')] = '-';
  const std::vector<Reading> remembered = ReadEverywhere(thread, true);
  EXPECT_EQ(remembered, ReadEverywhere(thread, false));
  // The comparison above ended with a reading that switched the memory off.
  host_->tokenMemo.enabled = true;
  thread.JumpTo(static_cast<int32_t>(text.find("XD")));
  EXPECT_STREQ(thread.tokenText, "XD");
  EXPECT_EQ(thread.NextToken(), '=');
  EXPECT_EQ(thread.NextToken(), kTokenNumber);
  EXPECT_EQ(thread.tokenNumber, 2.0);
  EXPECT_EQ(thread.NextToken(), '-');

  // A loaded game's table: the remembered name stands for the new table's symbol.
  thread.JumpTo(0);
  EXPECT_EQ(thread.token, kTokenVariable);
  ScriptSymbolTable loaded;
  // In the new table AB is a keyword, where the old one had it as a variable.
  loaded.LookUp("AB").sym = kTokenPrint;
  g_gameData->scriptSaveData.script.Variable = loaded;
  const uint64_t hits = host_->tokenMemo.hits;
  thread.JumpTo(0);
  // The token is still served from memory, but its code has to come from the new table's symbol:
  // PRINT, not variable.
  EXPECT_EQ(host_->tokenMemo.hits, hits + 1);
  EXPECT_EQ(thread.token, kTokenPrint);
  thread.JumpTo(0);
  EXPECT_EQ(host_->tokenMemo.hits, hits + 2);
  EXPECT_EQ(thread.token, kTokenPrint);
}

TEST_F(Tokens, PositionsLinesAndFilesRoundTrip) {
  CScriptThread& thread = Load({{"a.txt", "A\nB\nC"}, {"b.txt", "D\nE"}});
  const auto& lines = host_->scriptText.lines;
  // Lines count from 1, so entry 0 is left out.
  for (int32_t k = 1; k < static_cast<int32_t>(lines.size()); ++k) {
    EXPECT_EQ(thread.LineOfPosition(lines[k].start), k);
    // A line's end position still belongs to that line, not to the next.
    EXPECT_EQ(thread.LineOfPosition(lines[k].end), k);
    EXPECT_EQ(thread.LineStart(k + 1), lines[k].start);
    // The list can go on behind the last file's last line, where there is no file and line to come
    // back from.
    if (k <= host_->scriptText.files.back().last) {
      EXPECT_EQ(host_->GetGlobalLine(host_->GetFileAndLine(k)), k);
    }
  }
  EXPECT_EQ(host_->GetFileAndLine(5).file, "b.txt");
  EXPECT_EQ(host_->GetGlobalLine({"b.txt", 1}), 5);
  EXPECT_EQ(thread.LineStart(0), 0);
}

}  // namespace
