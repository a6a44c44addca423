// What the script threads need of their host: the joined text and its tables, the thread list,
// the run flags, symbol lookup, error reports and the story operations the adventure host gives
// the message statements. The main object's parts the executor reads come through
// g_scriptMain, which the main object fills.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "script/interpreter/script_expression_memo.h"
#include "script/interpreter/script_symbol_cache.h"
#include "script/interpreter/script_text.h"
#include "script/interpreter/script_token_memo.h"
#include "settings/save/script_save_data.h"
#include "settings/save/script_symbol_table.h"

class CInput;
class CMask;
class CRand;
class CScriptThread;
class CStaffRoll;
class CSurfaceFigure;

// The command dispatcher: offers the thread's token to the command groups in their order; true
// when the statement stops the thread for this frame. Null runs only the executor's own cases.
using ScriptDispatch = bool (*)(CScriptThread& thread, int32_t code);

// Where a LAYER statement places the layer it loads: the position, and the scale (1.0 = 100 %)
// and angle when the statement gives them. A file that is switched off (an effect while
// effects are turned low) makes no layer.
struct ScriptLayerPlacement {
  bool fileEnabled = true;
  float x = 0.0f;
  float y = 0.0f;
  bool scaled = false;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float angle = 0.0f;
};

// A named line: a label the start-up pass found, or a scene that scene replay starts from.
struct ScriptLabelEntry {
  std::string name;
  int32_t line = 0;
};

// Scene slots of the host; a slot with an empty name is free.
inline constexpr size_t kSceneLabelSlots = 500;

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
  // The generation of the symbol table names are looked up in, and whether a symbol is one of
  // its entries (not the stand-in a full table gives), so that it may be kept for that
  // generation.
  uint64_t SymbolGeneration() const;
  bool IsTableSymbol(const ScriptSymbol* symbol) const { return symbol != &overflowSymbol_; }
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
  // Not const: the adventure host counts held frames and ends its skip mode in them.
  virtual bool IsSkipping();
  virtual bool IsAdvanceRequested();
  // The message window: whether it still unfolds its text, finishing it, emptying it.
  virtual bool IsMessageUnfolding() const { return false; }
  virtual void CompleteMessage() {}
  virtual void ClearMessage() {}
  virtual void StopVoice(int32_t) {}
  // The message window (task slot 131) slides in or out.
  virtual void OpenMessageWindow() {}
  virtual void CloseMessageWindow() {}
  // The story's layers in slots 0..127, as the LAYER statements drive them; a slot that holds
  // no layer is left alone by all but the load. The load replaces the slot's layer (a skeleton
  // of the same file is kept) and places it; the legacy load places it by its top-left corner
  // and out of the camera.
  virtual void LoadStoryLayer(int32_t, const std::string&, bool, const ScriptLayerPlacement&) {}
  // Deletes the layer and forgets it in the slot and its saved record.
  virtual void ReleaseStoryLayer(int32_t) {}
  // Fades the layer in, or out and out of its slot and record; at once while the story is
  // fast-forwarded, the screen is black or effects are turned low.
  virtual void FadeStoryLayer(int32_t, bool, float, int32_t) {}
  virtual void SetStoryLayerAlpha(int32_t, float) {}
  virtual void SetStoryLayerDrawMode(int32_t, int32_t) {}
  // The skeleton animation the layer of slot n plays, from its start; once, or looping.
  virtual void SetStoryLayerAnimation(int32_t, const std::string&, bool) {}
  // Pastes a picture onto the layer (x, y, paste kind, file, alpha 0..1); the picture counts as
  // seen whether or not the slot holds a layer.
  virtual void PasteOnStoryLayer(int32_t, int32_t, int32_t, int32_t, const std::string&, float) {}
  // Moves the layer from where it is to (x, y) over the frames, easing out.
  virtual void MoveStoryLayer(int32_t, float, float, float) {}
  // Loads a movie into the slot and places it; the layer it replaces fades out beneath it,
  // unless the story is fast-forwarded or the screen black, which delete it at once.
  virtual void PlayStoryMovie(int32_t, const std::string&, const ScriptLayerPlacement&) {}
  // True while the slot holds a layer whose picture still plays.
  virtual bool IsStoryLayerPlaying(int32_t) { return false; }

  // The extras of the layer in slot n. Each gives null, or false, when n is outside 0..127, the
  // counter index outside 0..4 or the slot holds no layer.
  // Counter k's number display.
  virtual CSurfaceFigure* LayerCounterFigure(int32_t, int32_t) { return nullptr; }
  // Counter k's gauge becomes the picture loaded from the file; the one it replaces is freed.
  virtual bool LoadLayerCounterGauge(int32_t, int32_t, const std::string&) { return false; }
  // The layer's mask; LoadLayerMask also makes the work surface the mask draws through, places
  // the mask at (x, y) and remembers its file.
  virtual CMask* LayerMask(int32_t) { return nullptr; }
  virtual bool LoadLayerMask(int32_t, const std::string&, float, float) { return false; }
  // Screen filters over the layer's work surface (made when missing): the Gaussian blur at a
  // strength, the trail keeping a factor of the last frame, the monotone tint (Cr, Cb on a
  // 0..255 scale, on for good). `on` false switches the filter off.
  virtual bool SetLayerGauss(int32_t, bool, float) { return false; }
  virtual bool SetLayerTrail(int32_t, bool, float) { return false; }
  virtual bool SetLayerMonotone(int32_t, float, float) { return false; }
  // Factors the layer's red, green and blue are drawn with (1 unchanged).
  virtual bool SetLayerColour(int32_t, float, float, float) { return false; }

  // Sounds the host keeps for a restored game. A voice file's volume 0..1 for its speaker; a
  // background voice started looping on voice channel 0..15 and recorded, or stopped and
  // forgotten.
  virtual float GetVoiceVolume(const std::string&) const { return 1.0f; }
  virtual bool PlayBackgroundVoice(int32_t, bool, const std::string&, float) { return false; }
  virtual void StopBackgroundVoice(int32_t) {}
  // The looping background sound of the first or second sound-effect family, recorded; and its
  // stop.
  virtual bool PlayBackgroundSE(const std::string&, bool) { return false; }
  virtual bool PlayBackgroundHSE(const std::string&, bool) { return false; }
  virtual void StopBackgroundSE() {}
  virtual void StopBackgroundHSE() {}
  // What the wait, system, window, face and staff-roll statements reach of the story.
  // Layer n changed in its last update (a tween, path or alpha track ran); -1 asks whether any
  // layer did.
  virtual bool IsStoryLayerChanged(int32_t) { return false; }
  // The staff roll of its slot: the one open, or (Open) a new one when none is; null without
  // one, or when the task heap cannot make one. Close deletes it.
  virtual CStaffRoll* StaffRoll() { return nullptr; }
  virtual CStaffRoll* OpenStaffRoll() { return nullptr; }
  virtual void CloseStaffRoll() {}
  // The message window's looks: its image, part slots 0..7 (others are ignored; an empty name
  // frees the slot) placed at (x, y), its design (recorded, and the window made anew from it
  // when the player lets the design switch), the face and its scale (1 = 100 %), images pasted
  // onto the face and the face's colour factors.
  virtual void LoadWindowImage(const std::string&) {}
  virtual void SetWindowPart(int32_t, const std::string&, int32_t, int32_t) {}
  virtual void ChangeWindowDesign(const std::string&) {}
  virtual void SetFace(const std::string&, int32_t, int32_t, float, float) {}
  virtual void PasteFaceImage(int32_t, int32_t, const std::string&) {}
  virtual void SetFaceColour(float, float, float) {}
  // The story's state into the game record, before the save screen opens.
  virtual void StoreStateToSaveData() {}
  // What the last dialog left: its yes/no answer (0 yes, 1 no) and the entered text.
  double dialogAnswer = 1.0;
  std::string dialogText;
  // Whether the top and bottom ADV menus may show themselves.
  uint8_t topMenuEnabled = 1;
  uint8_t bottomMenuEnabled = 1;

  // True when waits and fades are cut short: the forced skip, or skipping at the highest skip
  // speed.
  bool IsFastSkipping();
  // The name with every pair of NUDEMODE.SET applied, when the alternative images are switched
  // on and the changed file exists; the name itself otherwise.
  std::string ResolveNudeModeFile(const std::string& name) const;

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
  // Filled by the label pass (CScriptThread::Preprocess), which empties them when it starts.
  std::vector<ScriptLabelEntry> labels;  // one per LABEL, in text order
  std::array<ScriptLabelEntry, kSceneLabelSlots> sceneLabels{};
  // Debug mode only: every data file the text names (in text order, repeats kept), the event
  // pictures with "large\" taken out, each once, and those beside the name as written. The two
  // picture lists are sorted by bytes at the end of the pass.
  std::vector<std::string> debugReferencedFiles;
  std::vector<std::string> debugImageNames;
  std::vector<std::pair<std::string, std::string>> debugImagePairs;
  // What the stand-in message statements leave for whoever shows them.
  std::string currentText;
  std::string currentName;
  std::vector<std::string> currentVoices;
  // NUDEMODE.SET's pairs: each first text (any letter case) becomes the second.
  std::vector<std::pair<std::string, std::string>> nudeModePairs;
  // The tokens the threads read at each place of the text, checked against the text itself.
  ScriptTokenMemo tokenMemo;
  // What the expressions read at each place of the text computed, checked the same way.
  ScriptExpressionMemo expressionMemo;

  // --- legacy layer statements ---
  // What the single-word layer statements do to the layer of slot n. A slot outside 0..127 is
  // an empty slot: nothing changes and nothing is written.
  enum class LayerTrack { kPosition, kScale, kRotation, kAlpha };
  enum class LayerValue {
    kAnchor,     // 0 normal, 1 centred on the image horizontally, 2 follows the mouse
    kLoop,       // 1 loops the movie (unless it never loops), 0 stops the looping
    kParent,     // the layer of that slot (none for an empty one); a cycle is refused
    kMotion,     // the motion index, from its first frame
    kPlaySpeed,  // 1 = normal speed
    kAngle,      // degrees
    kPriority,   // the drawing order
    kCamera,     // 1: the camera's scroll, zoom and angle apply
    kScreenTransform,  // 1: the screen offset and scale apply
    kDepth,            // 1: projected through the camera by its depth
  };
  enum class LayerPair { kPosition, kScale, kPivot, kShake };
  // A keyframe path: keys of frames after the key before, and one value (angle, alpha) or two
  // (x and y, or scale x and y); the first key stands for what the layer shows now.
  struct LayerPathKey {
    float frames = 0.0f;
    float a = 0.0f;
    float b = 0.0f;
  };
  struct LayerPath {
    LayerTrack track = LayerTrack::kPosition;
    int32_t kind = 0;  // the curve's interpolation
    bool loop = false;
    std::vector<LayerPathKey> keys;
  };
  virtual bool HasStoryLayer(int32_t) { return false; }
  // A new picture: cross-faded on the slot's layer, else loaded and faded in over 30 frames.
  virtual void ChangeStoryLayer(int32_t, const std::string&) {}
  virtual void SetStoryLayerValue(int32_t, LayerValue, double) {}
  virtual void SetStoryLayerPair(int32_t, LayerPair, double, double) {}
  // Eases position (x, y), scale (x, y) or angle (a) to the values over the frames by the tween
  // kind.
  virtual void TweenStoryLayer(int32_t, LayerTrack, float, float, int32_t, int32_t) {}
  virtual void SetStoryLayerPath(int32_t, const LayerPath&) {}
  // Fades the layer in over the frames above the layers of its priority; or out of its slot and
  // record, at once while effects are skipped or below two frames.
  virtual void FadeStoryLayerAbove(int32_t, bool, float) {}
  // The skin, as the player's skin mode turns it, remembered for the slot when it fits.
  virtual void SetStoryLayerSkin(int32_t, const std::string&) {}
  // Queues the skeleton animation once on the track after the delay.
  virtual void AddStoryLayerAnimation(int32_t, const std::string&, int32_t, float) {}
  // An empty layer in an empty slot.
  virtual void MakeStoryLayer(int32_t) {}
  // Puts the layer at (x, y), and at depth z when given; a running move stops.
  virtual void PositionStoryLayer(int32_t, float, float, bool, float) {}
  // --- end of legacy layer statements ---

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
  // What the label pass uses of the main object and the debug system; a null one is skipped.
  bool (*isDebugMode)() = nullptr;
  // Window messages; non-zero once the window is closing.
  int (*processMessage)() = nullptr;
  // Sets the progress screen's phase and its counter to 0.
  void (*setProgressPhase)(int32_t phase) = nullptr;
  // Draws the start-up progress screen at a fraction 0..1; returns the progress counter.
  int32_t (*drawProgress)(float fraction) = nullptr;
  // Forgets the label names and scene markers of an earlier pass.
  void (*clearDebugNames)() = nullptr;
  void (*registerLabelName)(const std::string& name, uint32_t colour) = nullptr;
  void (*addDebugSceneMarker)(const std::string& name, int32_t line) = nullptr;
  // The screen fade (-1 black, 0 clear, +1 white): a timed fade to a level, which first
  // completes the one still running (0 frames: at once), and the level set outright.
  void (*fadeScreenTo)(float level, int32_t frames) = nullptr;
  void (*setScreenFade)(float level) = nullptr;
  // Sound effects and voices stopped and released and the music stopped, before a movie plays.
  void (*stopSoundsForMovie)() = nullptr;
  // Opens the BGM player screen; null until there is one.
  void (*openBgmPlayer)() = nullptr;
  // The save and load screens of the configured design, over the story.
  void (*openSaveScreen)() = nullptr;
  void (*openLoadScreen)() = nullptr;
};

extern ScriptMainLinks g_scriptMain;

// Creates the variable when missing and sets its number.
void SetScriptVariable(const std::string& name, double value);
