// The label pass: one read of the whole joined text before any statement runs. It defines every
// label and macro name as a line, records the scenes that scene replay starts from and, in debug
// mode, gathers the labels and the data files the text names for the debug windows. Meanwhile
// the start-up progress screen turns and the window stays answerable.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>

#include "kit/system.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"
#include "script/interpreter/script_token.h"

namespace {

constexpr int32_t kSceneCode = 4414;
constexpr uint32_t kLabelNameColour = 0x2040FF;
constexpr uint32_t kMacroNameColour = 0x80FF;
// Longest label or macro name; the symbol adds its ":".
constexpr size_t kMaxLabelName = kScriptNameSize - 1;

// The window and the progress screen are looked at once per pace, not per token; the clock is
// read every so many tokens.
constexpr int32_t kProgressPaceMs = 15;
constexpr uint32_t kTokensPerClockRead = 64;
// The progress screen's closing animation ends at this counter; a screen that never gets there
// is given up after so many draws.
constexpr int32_t kProgressFinishSteps = 100;
constexpr int32_t kMaxFinishDraws = 400;

constexpr std::string_view kFullWidthAt = "\xEF\xBC\xA0";  // "＠"

// Where a file statement names its file.
enum class FileArgument {
  kNext,        // the token after the keyword
  kThird,       // the third token after the keyword
  kListFirst,   // position 0 of its parenthesised list
  kListSecond,  // position 1 of its parenthesised list
};
enum class FileKind { kPlain, kVoice, kPicture };

struct FileStatement {
  int32_t code;
  FileArgument where;
  FileKind kind;
};

constexpr FileStatement kFileStatements[] = {
    {4243, FileArgument::kNext, FileKind::kVoice},        // VOICE
    {4244, FileArgument::kNext, FileKind::kVoice},        // BGVOICE, VOICE_BG
    {4237, FileArgument::kNext, FileKind::kPlain},        // BGM
    {4238, FileArgument::kNext, FileKind::kPlain},        // BGMONCE
    {4239, FileArgument::kNext, FileKind::kPlain},        // LOOPSE
    {4240, FileArgument::kNext, FileKind::kPlain},        // BGSE
    {4241, FileArgument::kNext, FileKind::kPlain},        // HSE
    {4242, FileArgument::kNext, FileKind::kPlain},        // BGHSE
    {4246, FileArgument::kNext, FileKind::kPlain},        // SE
    {4329, FileArgument::kNext, FileKind::kPlain},        // EFFECT
    {4332, FileArgument::kNext, FileKind::kPlain},        // TRANSITION
    {4347, FileArgument::kNext, FileKind::kPlain},        // FACE
    {4348, FileArgument::kNext, FileKind::kPlain},        // FACELOAD
    {8249, FileArgument::kListSecond, FileKind::kVoice},  // VOICE.PLAY
    {8251, FileArgument::kListSecond, FileKind::kVoice},  // VOICE.BACKGROUND.PLAY
    {8264, FileArgument::kListSecond, FileKind::kPlain},  // SE.PLAY
    {8271, FileArgument::kListSecond, FileKind::kPlain},  // SE.H.PLAY
    {8255, FileArgument::kListFirst, FileKind::kPlain},   // BGM.PLAY
    {8257, FileArgument::kListFirst, FileKind::kPlain},   // BGM.PLAY.ONCE
    {8283, FileArgument::kListSecond, FileKind::kPlain},  // LAYER.LOAD
    {8284, FileArgument::kListSecond, FileKind::kPlain},  // LAYER.LOAD.LEGACY
    {8285, FileArgument::kListSecond, FileKind::kPlain},  // LAYER.PASTE
    {8296, FileArgument::kListSecond, FileKind::kPlain},  // LAYER.MASK.LOAD
    {8323, FileArgument::kListFirst, FileKind::kPlain},   // FACE.LOAD
    {4248, FileArgument::kThird, FileKind::kPicture},     // LAYERLOAD
    {4251, FileArgument::kThird, FileKind::kPicture},     // LAYERCHANGE
    {4294, FileArgument::kThird, FileKind::kPicture},     // LAYERPASTE
    {4308, FileArgument::kNext, FileKind::kPicture},      // CG
    {4309, FileArgument::kNext, FileKind::kPicture},      // CGFAST
    {4314, FileArgument::kNext, FileKind::kPicture},      // BG
    {4315, FileArgument::kNext, FileKind::kPicture},      // BGFAST
    {4320, FileArgument::kNext, FileKind::kPicture},      // MOVIE
};

const FileStatement* FindFileStatement(int32_t code) {
  for (const FileStatement& statement : kFileStatements) {
    if (statement.code == code) return &statement;
  }
  return nullptr;
}

std::string LowerCased(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

void RemoveAll(std::string& text, std::string_view part) {
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
    text.erase(at, part.size());
  }
}

// One pass's state over a thread standing at the start of the text.
class LabelPass {
 public:
  LabelPass(CScriptThread& thread, int mode, bool debug)
      : thread_(thread), host_(thread.host), mode_(mode), debug_(debug) {}

  // Handles the current token. True when the token it stopped on was not its own and is still to
  // be looked at (a statement cut short by its line's end or by a statement the pass handles).
  bool Handle() {
    const int32_t code = thread_.token;
    if (code == kTokenLabel) return DefineName(true);
    if (code == kTokenMacro) return DefineName(false);
    if (code == kSceneCode) return RecordScene();
    if (!debug_) return false;
    if (code == kTokenMessage) {
      CollectHeaderVoices();
      return false;
    }
    const FileStatement* statement = FindFileStatement(code);
    return statement ? CollectFile(*statement) : false;
  }

  // The picture lists in byte order.
  void Finish() {
    std::sort(host_.debugImageNames.begin(), host_.debugImageNames.end());
    std::sort(host_.debugImagePairs.begin(), host_.debugImagePairs.end());
  }

 private:
  bool IsPassStatement(int32_t code) const {
    return code == kTokenLabel || code == kTokenMacro || code == kSceneCode ||
           (debug_ && (code == kTokenMessage || FindFileStatement(code) != nullptr));
  }
  // The next token of the statement; false at its line's end, at the end of the text, and at a
  // statement of the pass's own, which is then left for the pass.
  bool Next() {
    const int32_t code = thread_.NextToken();
    return code != kTokenNewline && !thread_.AtEnd() && !IsPassStatement(code);
  }

  // LABEL or MACRO and its name: "NAME:" holds the name's line + 2, so a jump resumes on the
  // line after it.
  bool DefineName(bool label) {
    if (!Next() || thread_.token != kTokenVariable) {
      thread_.Error(label ? "ラベル名が間違っています" : "Missing macro identifier");
      return true;
    }
    std::string name = thread_.tokenText;
    if (name.size() > kMaxLabelName) {
      const std::string message = "名前が長すぎます\n" + name + ":\n";
      thread_.Error(message.c_str());
      name.resize(kMaxLabelName);
    }
    if (debug_ && g_scriptMain.registerLabelName) {
      g_scriptMain.registerLabelName(name, label ? kLabelNameColour : kMacroNameColour);
    }
    ScriptSymbol& symbol = thread_.FindSymbol(name + ":", mode_);
    const int32_t line = thread_.LineOfPosition(thread_.readPos - 1) + 2;
    symbol.value = line;
    if (label) host_.labels.push_back({std::move(name), line});
    return false;
  }

  // SCENE and its name (a name or a string): the first free scene slot gets it; with all slots
  // taken only the debug marker does.
  bool RecordScene() {
    if (!Next()) return true;
    if (thread_.token != kTokenVariable && thread_.token != kTokenString) return true;
    const std::string name = thread_.tokenText;
    const int32_t line = thread_.LineOfPosition(thread_.readPos - 1) + 2;
    if (!name.empty()) {
      for (ScriptLabelEntry& slot : host_.sceneLabels) {
        if (!slot.name.empty()) continue;
        slot = {name, line};
        break;
      }
    }
    if (g_scriptMain.addDebugSceneMarker) g_scriptMain.addDebugSceneMarker(name, line);
    return false;
  }

  // A message's "＠" header: the voice names are the comma fields after the speaker, up to the
  // first empty one.
  void CollectHeaderVoices() {
    const std::string_view text = thread_.tokenText;
    if (text.substr(0, kFullWidthAt.size()) != kFullWidthAt) return;
    std::string_view header = text.substr(kFullWidthAt.size());
    header = header.substr(0, header.find('\n'));
    size_t comma = header.find(',');
    if (comma == std::string_view::npos) return;
    while (comma != std::string_view::npos) {
      header.remove_prefix(comma + 1);
      comma = header.find(',');
      const std::string_view field = header.substr(0, comma);
      if (field.empty()) break;
      AddVoice(std::string(field));
    }
  }

  bool CollectFile(const FileStatement& statement) {
    switch (statement.where) {
      case FileArgument::kNext:
      case FileArgument::kThird: {
        const int steps = statement.where == FileArgument::kNext ? 1 : 3;
        for (int i = 0; i < steps; ++i) {
          if (!Next()) return true;
        }
        AddFile(statement.kind, thread_.tokenText);
        return false;
      }
      case FileArgument::kListFirst:
      case FileArgument::kListSecond:
        return ReadList(statement.kind, statement.where == FileArgument::kListFirst ? 0 : 1);
    }
    return false;
  }

  // A parenthesised list on its line, read without evaluating anything: the string that makes
  // up item `position` is the file.
  bool ReadList(FileKind kind, int position) {
    if (!Next()) {
      if (thread_.token != '(') thread_.Error("括弧がありません");
      return true;
    }
    if (thread_.token == '(') {
      if (!Next()) return true;
    } else {
      thread_.Error("括弧がありません");
    }
    int item = 0;
    int depth = 0;
    bool itemStart = true;
    std::string file;
    for (;;) {
      const int32_t code = thread_.token;
      if (depth == 0 && code == ')') break;
      if (itemStart && item == position && code == kTokenString) file = thread_.tokenText;
      itemStart = false;
      if (code == '(') ++depth;
      if (code == ')') --depth;
      if (depth == 0 && code == ',') {
        ++item;
        itemStart = true;
      }
      if (!Next()) {
        AddFile(kind, file);
        return true;
      }
    }
    AddFile(kind, file);
    return false;
  }

  void AddFile(FileKind kind, const std::string& name) {
    if (name.empty()) return;
    if (kind == FileKind::kVoice) {
      AddVoice(name);
      return;
    }
    host_.debugReferencedFiles.push_back(name);
    if (kind == FileKind::kPicture) AddPicture(name);
  }

  void AddVoice(const std::string& name) {
    const bool rooted = name[0] == '\\' || name[0] == '/';
    host_.debugReferencedFiles.push_back((rooted ? name : "voice\\" + name) + ".ogg");
  }

  // Event pictures (under cg\ or event\, not the plain black and white screens) enter the two
  // picture lists once each, "large\" versions under the name of the normal one.
  void AddPicture(const std::string& name) {
    std::string lower = LowerCased(name);
    if (lower.find("cg\\") == std::string::npos && lower.find("event\\") == std::string::npos) {
      return;
    }
    const size_t slash = lower.find_last_of("\\/");
    const std::string_view base =
        std::string_view(lower).substr(slash == std::string::npos ? 0 : slash + 1);
    if (base == "black.png" || base == "white.png") return;
    RemoveAll(lower, "large\\");
    if (!pictures_.insert(lower).second) return;
    host_.debugImageNames.push_back(lower);
    host_.debugImagePairs.emplace_back(std::move(lower), name);
  }

  CScriptThread& thread_;
  CScriptHost& host_;
  const int mode_;
  const bool debug_;
  std::unordered_set<std::string> pictures_;
};

// Forgets what an earlier pass gathered, so that a second pass over the same text (a resumed
// game) gives the same lists and scene slots, not doubled ones.
void ClearPassLists(CScriptHost& host) {
  host.labels.clear();
  host.sceneLabels.fill({});
  host.debugReferencedFiles.clear();
  host.debugImageNames.clear();
  host.debugImagePairs.clear();
  if (g_scriptMain.clearDebugNames) g_scriptMain.clearDebugNames();
}

// The progress screen's closing animation, paced like its turning; ends early when the window
// closes.
void FinishProgress() {
  const ScriptMainLinks& links = g_scriptMain;
  if (links.setProgressPhase) links.setProgressPhase(2);
  if (!links.drawProgress) return;
  int32_t due = GetNowCount();
  for (int32_t draws = 0; draws < kMaxFinishDraws; ++draws) {
    const int32_t wait = due - GetNowCount();
    if (wait > 0) Sleep(wait);
    due = GetNowCount() + kProgressPaceMs;
    if (links.processMessage && links.processMessage() != 0) return;
    if (links.drawProgress(1.0f) >= kProgressFinishSteps) return;
  }
}

}  // namespace

bool CScriptThread::Preprocess(int mode) {
  const ScriptMainLinks& links = g_scriptMain;
  const bool debug = links.isDebugMode && links.isDebugMode();
  const bool showProgress = !debug && mode != 1;
  if (!debug && links.setProgressPhase) links.setProgressPhase(0);
  ClearPassLists(host);

  LabelPass pass(*this, mode, debug);
  const double size = std::max<double>(1.0, static_cast<double>(host.scriptText.text.size()));
  int32_t due = GetNowCount();
  uint32_t tokens = 0;
  // A name holding ":" reads as token 0 too; only the end of the text ends the pass.
  while (token != kTokenEnd || !AtEnd()) {
    const bool keep = pass.Handle();
    if (showProgress && tokens++ % kTokensPerClockRead == 0) {
      const int32_t now = GetNowCount();
      if (now - due >= 0) {
        due = now + kProgressPaceMs;
        if (links.processMessage && links.processMessage() != 0) return false;
        if (links.drawProgress) {
          links.drawProgress(static_cast<float>(std::min(1.0, readPos / size)));
        }
      }
    }
    if (!keep) NextToken();
  }
  if (debug) pass.Finish();
  if (showProgress) FinishProgress();
  return true;
}
