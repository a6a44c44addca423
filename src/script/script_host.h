// What the script threads need of their host: the joined text and its tables, the thread list,
// the run flags, symbol lookup, error reports and the story operations the adventure host gives
// the message statements. The main object's parts the executor reads come through
// g_scriptMain, which the main object fills.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "script/script_symbol_cache.h"
#include "script/script_text.h"
#include "settings/save/script_save_data.h"
#include "settings/save/script_symbol_table.h"

class CInput;
class CRand;
class CScriptThread;

// The command dispatcher: offers the thread's token to the command groups in their order; true
// when the statement stops the thread for this frame. Null runs only the executor's own cases.
using ScriptDispatch = bool (*)(CScriptThread& thread, int32_t code);

class CScriptHost {
 public:
  CScriptHost() = default;
  virtual ~CScriptHost();
  CScriptHost(const CScriptHost&) = delete;
  CScriptHost& operator=(const CScriptHost&) = delete;

  // Makes a thread reading from `position`, appended to `threads`.
  CScriptThread* CreateThread(int32_t position);
  void DeleteThreads();

  // Modes: 0 the name must exist, 1 create when missing, 2 define (must not exist yet). Errors
  // are reported at the read position of `asking`, when given.
  ScriptSymbol& FindSymbol(const std::string& name, int mode, CScriptThread* asking = nullptr);
  // FindSymbol in mode 1 for a name that is upper case already.
  ScriptSymbol& LookUpUpper(const std::string& name, CScriptThread* asking = nullptr);
  // LookUpUpper for the name token that starts at `position` of the text.
  ScriptSymbol& LookUpNameAt(int32_t position, std::string_view upper, CScriptThread* asking);
  // The label "NAME:" named by the (upper-case) name token at `position`; null when there is no
  // such label or no game.
  const ScriptSymbol* FindLabelAt(int32_t position, std::string_view upper);
  ScriptLocation GetFileAndLine(int32_t globalLine) const;
  int32_t GetGlobalLine(const ScriptLocation& location) const;
  // The line-table index whose line holds the position; 1 when none does.
  int32_t LineOfPosition(int32_t position) const;
  // Logs the report, names the place as the current script location and stops the scripts.
  void ReportError(const char* message, int32_t position);
  void UpdateCurrentLineInfo(int32_t position);
  // The file and 0-based line of a 0-based global line, as reports give them.
  ScriptLocation LocationOfLine(int32_t line) const;

  // Story operations; the adventure host gives them their effect.
  virtual void ShowMessage(const std::vector<std::string>& voices, bool redisplay,
                           const std::string& speaker, const std::string& body);
  virtual std::string ExpandText(const std::string& text) { return text; }
  virtual void MarkLineRead(int32_t) {}
  virtual void EndSceneSkip() {}
  virtual bool IsSkipping() const;
  virtual bool IsAdvanceRequested() const;
  // The message window: whether it still unfolds its text, finishing it, emptying it.
  virtual bool IsMessageUnfolding() const { return false; }
  virtual void CompleteMessage() {}
  virtual void ClearMessage() {}
  virtual void StopVoice(int32_t) {}

  ScriptText scriptText;
  std::vector<CScriptThread*> threads;  // owned, in creation order; the first is the main one
  uint8_t scriptsRunning = 1;           // cleared by a script error
  uint8_t scriptActive = 1;
  uint8_t movieWait = 0;
  bool endRequested = false;
  ScriptDispatch dispatch = nullptr;
  // Statements one thread runs in a frame before the frame goes on without it.
  int32_t maxStatementsPerFrame = 1000000;
  // Names the symbol table may hold: as many as a save can keep.
  size_t maxSymbols = kMaxScriptSymbols;
  // What the stand-in message statements leave for whoever shows them.
  std::string currentText;
  std::string currentName;
  std::vector<std::string> currentVoices;

 private:
  ScriptSymbol& Entry(const std::string& upper, CScriptThread* asking);
  // What a lookup gets once the table is full; the script has stopped by then.
  ScriptSymbol overflowSymbol_;
  ScriptSymbolCache symbolCache_;
};

// The parts of the main object the executor reads; null while there is no main object.
struct ScriptMainLinks {
  uint8_t* systemScreenOpen = nullptr;
  uint8_t* drawRequested = nullptr;
  CInput* input = nullptr;
  CRand* rand = nullptr;
  ScriptLocation* currentLocation = nullptr;
  // The debug view's command list: keyword names and their colours.
  std::vector<std::pair<std::string, uint32_t>>* commandNames = nullptr;
};

extern ScriptMainLinks g_scriptMain;

// Creates the variable when missing and sets its number.
void SetScriptVariable(const std::string& name, double value);
