// One cooperative script thread: its tokenizer over the joined script text, the expression
// evaluator, the executor loop and the control-flow statements it runs itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "card/card_live_handle.h"
#include "script/interpreter/script_expression_memo.h"
#include "script/interpreter/script_lines.h"
#include "script/interpreter/script_text.h"
#include "script/interpreter/script_token.h"
#include "script/interpreter/script_token_memo.h"
#include "settings/save/script_symbol_table.h"

class CScriptHost;

// What a statement asks of the executor loop: go on (after the input poll), go on without the
// poll (a true IF), or stop the thread for this frame.
enum class ScriptTurn { kNext, kNextWithoutPoll, kStop };

// How a thread's run ended: it waits, rests or was stopped (a screen, an error, the end of its
// text), and its turn of the frame is over; the statements' share ran out after it ran some (its
// turn goes on in the next run); or the share had run out before it could run any.
enum class ThreadRunEnd { kStopped, kCut, kNoShareLeft };

class CCard;
class CCardRoulette;
class CSpriteButtonCtrl;
class Task;

inline constexpr int32_t kTokenTextSize = 4096;
inline constexpr int32_t kScriptNameSize = 128;  // a composed variable name, terminator included
// Nested "(" and array indices the evaluator follows before it calls the text malformed.
inline constexpr int32_t kMaxExpressionDepth = 256;
// Threads a script may create; each holds its own text buffer and card slots.
inline constexpr size_t kMaxScriptThreads = 1024;
// The cards a thread's CARD statements address by number, 0 to 1023.
inline constexpr int32_t kCardSlotCount = 1024;
// Return records of one kind (GOSUB, FOR, macro call) before a call is refused.
inline constexpr int32_t kMaxCallDepth = 10000;
// Statements a thread runs past its frame's statement count to reach the start of a line, where
// it stops; a line holding more (a loop written on one line) is cut where it stands.
inline constexpr int32_t kStatementsToLineStart = 10000;

class CScriptThread {
 public:
  // The thread reads the host's joined text; JumpTo places it.
  explicit CScriptThread(CScriptHost& host);
  CScriptThread(const CScriptThread&) = delete;
  CScriptThread& operator=(const CScriptThread&) = delete;

  // Tokenizer. Inline: most tokens of a loop come from the memo, where a call would cost as
  // much as the rest.
  int32_t NextToken();
  void JumpTo(int32_t position);
  // Symbols.
  ScriptSymbol& FindSymbol(const std::string& name, int mode);
  ScriptSymbol& ParseVariable();
  std::string ParseVariableName();
  // Lines: the line-table index holding a position (1 when none does), and where a stored line
  // value resumes.
  int32_t LineOfPosition(int32_t position) const;
  int32_t LineStart(int32_t line) const { return ::LineStart(scriptText_, line); }

  // Expressions; each leaves its value in tokenNumber as well.
  double EvalExpression();
  double EvalCompare();
  double EvalSum();
  double EvalTerm();
  double EvalPrimary();

  // The executor loop: the thread's turn of the frame, or as much of it as the statements' share
  // leaves.
  ThreadRunEnd Run();
  // Where the thread stands for a save, which resumes it at the start of this position's line:
  // the message it shows; else the message it is about to show, which is read whole already, so
  // that the read position lies past it; else the read position.
  int32_t SavePosition() const {
    if (messagePos != 0) return messagePos;
    return token == kTokenMessage ? messageStart : readPos;
  }
  // Hands a script error to the host's report; returns.
  void Error(const char* message, int32_t position);
  void Error(const char* message) { Error(message, readPos); }
  // "(" then up to 192 items; the first item's text (empty when it was an expression).
  std::string ParseArgumentList();
  bool IsScriptActive() const;
  // Forgets the particle factory and deletes every particle task (and, sharing their kind, the
  // close-text window): for the host's reset and the end of the start-up load only.
  void ClearParticles();

  // Control flow.
  bool Goto(const std::string& name);
  // False, nothing pushed and the thread where it was, for a label the game does not define.
  bool Gosub(const std::string& name);
  bool CallMacro(const std::string& name);

  // The label pass over the whole text, from the start (JumpTo(0) first): defines every label
  // and macro name ("NAME:" = its line + 2; mode 2 reports a name defined twice, mode 1 reuses
  // it), records scenes and, in debug mode, the files the text names. False only when the
  // window closes meanwhile.
  bool Preprocess(int mode);

  // True once the tokenizer stands on the closing NUL of the text.
  bool AtEnd() const;

  char tokenText[kTokenTextSize + 1] = {};
  uint8_t currentChar = 0;
  uint8_t nextChar = 0;
  uint8_t previousChar = 0;
  int32_t token = 0;
  int32_t savedToken2 = 0;
  int32_t savedToken = 0;
  double tokenNumber = 0.0;
  int32_t readPos = 0;
  int32_t messagePos = 0;
  int32_t messageStart = 0;
  int32_t lastMarkedPos = 0;
  ScriptSymbol* lastVariable = nullptr;
  int32_t waitTarget = 0;
  int32_t waitCount = 0;
  int32_t waitCount2 = 0;
  Task* particleFactory = nullptr;
  // The cards of CARD.LOAD and the roulette of CARD.ROULETTE. A battle or a roulette deletes
  // every card when it ends: a slot whose card is gone reads as empty, a roulette gone as null.
  std::array<LiveHandle<CCard>, kCardSlotCount> cardObjects{};
  LiveHandle<CCardRoulette> cardRoulette;
  std::vector<CSpriteButtonCtrl*> buttonSets;

  CScriptHost& host;

 private:
  // The host's text as the tokenizer reads it, taken again for every token.
  void RefreshText() {
    text_ = scriptText_.text.data();
    textSize_ = static_cast<int32_t>(scriptText_.text.size());
  }
  void Advance();
  uint8_t ByteAt(int32_t position) const;
  // The symbol of the name token just read.
  void LookUpName();
  // The token remembered at this place, given as reading it would; and remembering the one just
  // read from `startReadPos` with that look-around.
  int32_t ReplayToken(ScriptTokenMemo::Token& known);
  // The token read from the text; the look-around and read position it started from are those
  // given (the memo's key for it).
  int32_t ReadToken(int32_t startReadPos, uint32_t lookAround);
  void RememberToken(ScriptTokenMemo::Kind kind, int32_t startReadPos, uint32_t lookAround);
  std::string_view TokenName() const {
    return std::string_view(tokenText, static_cast<size_t>(tokenLength_));
  }
  void ReadString();
  void ReadMessage();
  void AppendTokenByte(uint8_t byte, int32_t limit, bool& overflow);
  std::string ComposeVariableName(bool* plain);
  std::string ComposeIndices(std::string name, bool cut, bool* plain);
  bool AppendNamePart(std::string& name, std::string_view part);

  double EvalNegatable();
  double EvalTermOperand();
  // The expression read from the text; and the whole expression at the top level, from the
  // memo when it was read at this place before.
  double ReadExpression();
  double MemoizedExpression();
  // The memo's entry of that form for the current state, already applied: its value in
  // `result` and the token after the expression current. Null when there is none to use.
  const ScriptExpressionMemo::Entry* FindExpression(ScriptExpressionMemo::Form form,
                                                    double& result);
  // Starts recording what is read from the current state on; false when it cannot be kept.
  bool BeginRecording(ScriptExpressionMemo::Form form);
  void EndRecording();
  // While an expression is recorded: its next step, and the keyword just met.
  void Record(ScriptExpressionMemo::Op op) {
    if (recording_) recording_->Add(op);
  }
  void RecordKeyword() {
    if (recording_) recording_->Guard(tokenSymbol_, token);
  }

  // One statement of the executor's own switch.
  ScriptTurn ExecuteStatement();
  // Whether no statement of the current token's line has run: the token is the first of its
  // line, or the line break that ends it.
  bool StandsAtLineStart() const;
  // Says why the frame went on without the rest of the thread's statements, once a loop.
  void WarnFrameCut(bool countSpent);
  void Assignment();
  void ShowMessageText(const std::string& text);
  ScriptTurn MessageWait();
  void ThreadCreate();
  void ThreadDelete();
  void ReadValueList();
  bool SkipBlock();

  ScriptTurn If();
  ScriptTurn Then(double condition);
  void Label();
  enum class Call { kGoto, kGosub, kMacro };
  // GOTO, GOSUB and "@": the label name, then the jump.
  void CallStatement(Call kind);
  void JumpToLabelLine(double line);
  void Return(bool macro);
  void For();
  void Next();
  void Rand();
  void SkipMacro();

  // The host's text and the memo of its tokens.
  const ScriptText& scriptText_;
  ScriptTokenMemo& tokenMemo_;
  const char* text_ = "";
  int32_t textSize_ = 0;
  int32_t tokenLength_ = 0;
  // Where the current name token starts.
  int32_t tokenPos_ = 0;
  // The symbol of the current name token; null for other tokens, and never kept past a frame's
  // run, so that a table emptied between frames leaves nothing dangling.
  ScriptSymbol* tokenSymbol_ = nullptr;
  // Where the statement being run started, so that an error noticed past its line's end is
  // reported on its line; -1 outside a statement.
  int32_t statementPos_ = -1;
  int32_t expressionDepth_ = 0;
  // The expression memo's entry being filled while a top-level expression is read; null
  // otherwise.
  ScriptExpressionMemo::Entry* recording_ = nullptr;
  // Set once a frame was cut short under this thread (its statement count or the frame's
  // statement time spent), until the thread waits or rests again: a loop is warned about once.
  bool cutWarned_ = false;
  // Frames in a row whose time ran out on this thread without a wait: one slow statement (a
  // screen that loads its pictures) is no loop, and is not warned about.
  int32_t timeCutsRunning_ = 0;
  // The read position the current token was read from: it starts at the byte before, or past
  // blanks after it.
  int32_t tokenFrom_ = 0;
};

inline int32_t CScriptThread::NextToken() {
  RefreshText();
  // A token depends on nothing but the read position, the look-around and the text bytes it
  // reads, which the memo checks.
  const int32_t startReadPos = readPos;
  tokenFrom_ = startReadPos;
  const uint32_t lookAround = PackLookAround(currentChar, nextChar, previousChar);
  if (recording_) {
    // Until another token is read, this is where the token after the expression starts.
    recording_->endReadPos = startReadPos;
    recording_->endLookAround = lookAround;
  }
  if (tokenMemo_.enabled) {
    if (ScriptTokenMemo::Token* known = tokenMemo_.Find(text_, textSize_, readPos, lookAround)) {
      ++tokenMemo_.hits;
      return ReplayToken(*known);
    }
  }
  return ReadToken(startReadPos, lookAround);
}
