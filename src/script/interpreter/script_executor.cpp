// The executor loop of a thread and the statements it runs itself: assignment, message text and
// its wait, TEXT, THREAD.CREATE and THREAD.DELETE, and skipping every code without a case.
#include <cstring>

#include "base/log.h"
#include "base/task.h"
#include "base/text_helpers.h"
#include "display/particle/particle_effect.h"
#include "io/input.h"
#include "script/interpreter/legacy/legacy_statements.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"
#include "settings/global_config.h"

namespace {

constexpr int32_t kMaxArguments = 192;
constexpr int32_t kMaxVoices = 16;
constexpr char kFullWidthAt[] = "＠";
constexpr char kMissingBrace[] = "'}'が足りません";

// The input steps after a statement that goes on, once a frame (and once a poll of the window in
// a frame that outlasts one): the frame's later statements (of every thread) see the state that
// step left.
void PollInput() {
  if (CInput* input = g_scriptMain.input) input->UpdateOncePerFrame();
}

bool SystemScreenOpen() {
  return g_scriptMain.systemScreenOpen && *g_scriptMain.systemScreenOpen;
}

bool KeepsVoice() {
  return g_globalConfig && g_globalConfig->IsVoiceKeepEnabled();
}

}  // namespace

int32_t CScriptThread::LineOfPosition(int32_t position) const {
  return host.LineOfPosition(position);
}

bool CScriptThread::IsScriptActive() const {
  return host.scriptActive != 0;
}

void CScriptThread::ClearParticles() {
  particleFactory = nullptr;
  DeleteTasksOfKind(kParticleKind);
}

ThreadRunEnd CScriptThread::Run() {
  if (!host.scriptActive) return ThreadRunEnd::kStopped;
  host.UpdateCurrentLineInfo(readPos);
  int32_t statements = 0;
  ThreadRunEnd end = ThreadRunEnd::kStopped;
  while (host.scriptsRunning && !SystemScreenOpen()) {
    // At the end of the text there is nothing left to run: the thread rests.
    if (token == kTokenEnd && AtEnd()) break;
    // A loop that never waits would hold the window for ever, and one of slow statements for as
    // long as its count allows: the run stops, and the thread's turn goes on with the same token
    // in the next run of the frame's statements. A thread that found the time spent by the
    // threads before it ran nothing and is not the one to blame: its turn begins in the next run.
    const bool countSpent = statements >= host.maxStatementsPerFrame;
    if (countSpent || host.StatementTimeSpent(1)) {
      if (statements == 0) {
        end = ThreadRunEnd::kNoShareLeft;
        break;
      }
      // The thread stops where a line of it begins, so that the line a save records for it is
      // the whole of where it stands (a save resumes at a line's start). Every loop but one
      // written on a single line passes a line's start (a jump lands on one); a line that runs
      // on for the frame's whole share once more, or past the count by kStatementsToLineStart,
      // is cut where it stands.
      if (StandsAtLineStart() || host.StatementTimeSpent(2) ||
          statements - host.maxStatementsPerFrame >= kStatementsToLineStart) {
        end = ThreadRunEnd::kCut;
        if (countSpent || ++timeCutsRunning_ >= 2) WarnFrameCut(countSpent);
        break;
      }
    }
    ++statements;
    if (readPos != lastMarkedPos) {
      host.MarkLineRead(readPos);
      lastMarkedPos = readPos;
    }
    statementPos_ = readPos;
    if (host.dispatch.Offers(token) && host.dispatch.run(*this, token)) break;
    const ScriptTurn turn = ExecuteStatement();
    if (turn == ScriptTurn::kStop) break;
    if (turn == ScriptTurn::kNext) PollInput();
  }
  if (end != ThreadRunEnd::kCut && statements > 0) {
    // A thread that waits or rests again may be warned about again.
    cutWarned_ = false;
    timeCutsRunning_ = 0;
  }
  statementPos_ = -1;
  tokenSymbol_ = nullptr;
  return end;
}

void CScriptThread::WarnFrameCut(bool countSpent) {
  if (cutWarned_) return;
  cutWarned_ = true;
  const ScriptLocation where = host.LocationOfLine(LineOfPosition(readPos - 1) - 1);
  if (countSpent) {
    LogWarning(
        "%s(%d行目): %d statements ran in one frame without a wait; the game stands still until "
        "they wait",
        where.file.c_str(), where.line, host.maxStatementsPerFrame);
  } else {
    LogWarning(
        "%s(%d行目): the statements of one frame ran %lld ms without a wait; the game stands "
        "still until they wait",
        where.file.c_str(), where.line, static_cast<long long>(host.StatementTime() / 1'000'000));
  }
}

ScriptTurn CScriptThread::ExecuteStatement() {
  switch (token) {
    case kTokenVariable:
      Assignment();
      break;
    case kTokenNewline:
      // The end of a statement's line: no statement owns it.
      NextToken();
      break;
    case kTokenMessage:
      messagePos = messageStart ? messageStart : readPos;
      ShowMessageText(host.ExpandText(std::string(tokenText, tokenLength_)));
      break;
    case kTokenMessageWait:
      return MessageWait();
    case kTokenText: {
      messagePos = messageStart ? messageStart : readPos;
      std::string text = ParseArgumentList();
      if (text.size() > static_cast<size_t>(kTokenTextSize)) text.resize(kTokenTextSize);
      std::memcpy(tokenText, text.data(), text.size());
      tokenText[text.size()] = 0;
      tokenLength_ = static_cast<int32_t>(text.size());
      ShowMessageText(host.ExpandText(text));
      break;
    }
    case kTokenThreadCreate:
      ThreadCreate();
      break;
    case kTokenThreadDelete:
      ThreadDelete();
      break;
    case kTokenIf:
      return If();
    case kTokenLabel:
      Label();
      break;
    case kTokenGoto:
      host.EndSceneSkip();
      CallStatement(Call::kGoto);
      break;
    case kTokenGosub:
      host.EndSceneSkip();
      CallStatement(Call::kGosub);
      break;
    case kTokenReturn:
      Return(false);
      break;
    case kTokenEndMacro:
      Return(true);
      break;
    case kTokenEndStatement:
      token = kTokenEnd;
      return ScriptTurn::kStop;
    case kTokenFor:
      For();
      break;
    case kTokenNext:
      Next();
      break;
    case kTokenRand:
      Rand();
      break;
    case kTokenMacro:
      SkipMacro();
      break;
    case kTokenMacroCall:
      CallStatement(Call::kMacro);
      break;
    default: {
      ScriptTurn turn = ScriptTurn::kNext;
      if (RunLegacyStatement(*this, turn)) return turn;
      NextToken();
      break;
    }
  }
  return ScriptTurn::kNext;
}

void CScriptThread::Assignment() {
  using Form = ScriptExpressionMemo::Form;
  const bool memo = host.expressionMemo.enabled && !recording_;
  if (memo) {
    double result = 0.0;
    if (const ScriptExpressionMemo::Entry* known = FindExpression(Form::kAssignment, result)) {
      lastVariable = known->firstSymbol;
      known->firstSymbol->value = result;
      return;
    }
  }
  const bool recording = memo && BeginRecording(Form::kAssignment);
  ScriptSymbol* const read = tokenSymbol_;
  if (recording) {
    recording_->lastName.assign(tokenText, static_cast<size_t>(tokenLength_));
    recording_->namesVariable = true;
    recording_->Guard(read, kTokenVariable);
  }
  ScriptSymbol& variable = ParseVariable();
  if (recording && &variable != read) recording_->refused = true;
  lastVariable = &variable;
  if (token != '=') Error("'='がありません");
  NextToken();
  EvalExpression();
  variable.value = tokenNumber;
  if (recording) EndRecording();
}

// "＠speaker,voice,voice...\nbody": the header names the speaker and the voices.
void CScriptThread::ShowMessageText(const std::string& text) {
  std::string speaker;
  std::vector<std::string> voices;
  std::string body = text;
  const size_t atLength = std::strlen(kFullWidthAt);
  if (text.compare(0, atLength, kFullWidthAt) == 0) {
    const size_t lineEnd = text.find('\n');
    std::string header = text.substr(
        atLength, lineEnd == std::string::npos ? std::string::npos : lineEnd - atLength);
    if (lineEnd != std::string::npos) body = text.substr(lineEnd + 1);
    const size_t comma = header.find(',');
    if (comma == std::string::npos) {
      speaker = header;
    } else {
      speaker = header.substr(0, comma);
      size_t start = comma + 1;
      while (static_cast<int32_t>(voices.size()) < kMaxVoices && start <= header.size()) {
        const size_t next = header.find(',', start);
        std::string field =
            header.substr(start, next == std::string::npos ? std::string::npos : next - start);
        if (field.empty()) break;
        voices.push_back(std::move(field));
        if (next == std::string::npos) break;
        start = next + 1;
      }
    }
  }
  ReplaceAll(body, kFullWidthAt, "", true);
  host.ShowMessage(voices, false, speaker, body);
  token = kTokenMessageWait;
}

ScriptTurn CScriptThread::MessageWait() {
  if (host.IsSkipping()) {
    host.CompleteMessage();
    NextToken();
    if (!KeepsVoice()) host.StopVoice(0);
    // A speaker's face goes with the line, as an advance takes it, so that a later line without
    // a face does not show it.
    host.ClearFace();
    messagePos = 0;
    if (g_scriptMain.drawRequested) *g_scriptMain.drawRequested = 1;
    return ScriptTurn::kStop;  // one skipped message per thread and frame
  }
  if (host.IsMessageUnfolding()) {
    if (host.IsAdvanceRequested()) host.CompleteMessage();
    return ScriptTurn::kStop;
  }
  if (!host.IsAdvanceRequested()) return ScriptTurn::kStop;
  if (!KeepsVoice()) host.StopVoice(0);
  host.ClearMessage();
  NextToken();
  messagePos = 0;
  return ScriptTurn::kNext;
}

std::string CScriptThread::ParseArgumentList() {
  std::string first;
  NextToken();
  if (token != '(') Error("括弧がありません");
  NextToken();
  if (token == ')') return first;
  auto readItem = [&](bool keep) {
    if (token == kTokenString) {
      if (keep) first.assign(tokenText, tokenLength_);
      NextToken();
    } else {
      EvalExpression();
    }
  };
  readItem(true);
  int32_t items = 1;
  while (token != ')' && !AtEnd()) {
    NextToken();
    if (token == ')' || AtEnd()) break;
    if (token == '\n') continue;
    if (items >= kMaxArguments) {
      LogError(")がありません");
      break;
    }
    readItem(false);
    ++items;
  }
  return first;
}

void CScriptThread::ReadValueList() {
  while (!AtEnd()) {
    if (token == kTokenString) {
      NextToken();
    } else {
      EvalExpression();
    }
    if (token != ',') break;
    NextToken();
  }
}

// Skips to the "}" that closes the block whose "{" is current, which stays current; at the end
// of the text the block is reported unclosed. True when the "}" was found.
bool CScriptThread::SkipBlock() {
  int32_t depth = 0;
  for (;;) {
    NextToken();
    if (AtEnd()) {
      Error(kMissingBrace);
      return false;
    }
    if (token == '{') {
      ++depth;
    } else if (token == '}') {
      if (depth == 0) return true;
      --depth;
    }
  }
}

void CScriptThread::ThreadCreate() {
  NextToken();
  if (token != '(') Error("括弧がありません");
  NextToken();
  if (token != ')') ReadValueList();
  if (host.threads.size() >= kMaxScriptThreads) {
    Error("more than 1024 script threads");
  } else {
    host.CreateThread(readPos);
  }
  NextToken();
  if (token == '{') SkipBlock();
}

void CScriptThread::ThreadDelete() {
  NextToken();
  if (token != '(') Error("括弧がありません");
  NextToken();
  if (token != ')') ReadValueList();
}
