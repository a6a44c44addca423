// What the script threads need of their host: the joined text and its tables, the thread list,
// the run flags, symbol lookup, error reports and the story operations the adventure host gives
// the message statements. The main object's parts the executor reads come through
// g_scriptMain, which the main object fills.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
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
class CSprite;
class CScriptThread;
class CStaffRoll;
class CSurfaceFigure;

// The command dispatcher: offers the thread's token to the command groups in their order; true
// when the statement stops the thread for this frame. Null runs only the executor's own cases.
using ScriptDispatch = bool (*)(CScriptThread& thread, int32_t code);

// The dispatcher with the codes it can take (nonzero at each, none at or past the end), so that
// the executor offers it no other token; without a table it is offered every token. Made from a
// bare function, it has no table: a dispatcher never keeps another's.
struct ScriptDispatcher {
  ScriptDispatcher(ScriptDispatch run = nullptr, std::span<const uint8_t> codes = {})
      : run(run), codes(codes) {}
  bool Offers(int32_t code) const {
    if (!run) return false;
    if (codes.empty()) return true;
    return static_cast<uint32_t>(code) < codes.size() && codes[static_cast<size_t>(code)] != 0;
  }
  ScriptDispatch run;
  std::span<const uint8_t> codes;
};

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
  // The statements of one frame: each thread has one turn, in creation order (threads made
  // meanwhile have theirs in the same frame), until it waits. However long they take, they are
  // one frame of the game. The window is kept between them: they run for the frame governor's
  // share of the statements (kit/frame_governor.h) at a time, each run ending at the next start
  // of a line of the thread under way once it is spent (or, spent before a thread's turn began,
  // before that turn), and the next call goes on with the same thread where it stopped, so that
  // a thread that had its turn runs again only in the next frame of the game.
  void RunThreadsOfFrame();
  // The last call's statements were cut for their share before every thread had its turn: their
  // frame of the game is still under way, and the next call goes on with them.
  bool StatementsCut() const { return statementsCut_; }
  // Whether the statements of the frame under way have spent their time, or `shares` times it;
  // never outside RunThreadsOfFrame.
  bool StatementTimeSpent(int shares) const;
  // The statements' time of the frame under way (or the last one), in nanoseconds.
  int64_t StatementTime() const { return statementTime_; }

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
  // Ends the scene skip endRequested asks for; without one it does nothing (and costs no call:
  // the statements that end a skip run in every loop).
  void EndSceneSkip() {
    if (endRequested) EndRequestedSceneSkip();
  }
  // The adventure host's part of EndSceneSkip, called only while endRequested is set.
  virtual void EndRequestedSceneSkip() {}
  // Not const: the adventure host counts held frames and ends its skip mode in them.
  virtual bool IsSkipping();
  virtual bool IsAdvanceRequested();
  // The message window: whether it still unfolds its text, finishing it, emptying it (speaker,
  // text and face), taking its face away.
  virtual bool IsMessageUnfolding() const { return false; }
  virtual void CompleteMessage() {}
  virtual void ClearMessage() {}
  virtual void ClearFace() {}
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
  // The top or bottom ADV menu made anew from the named element of the menu file.
  virtual void RecreateTopMenu(const std::string&) {}
  virtual void RecreateBottomMenu(const std::string&) {}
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
  ScriptDispatcher dispatch;
  // Statements one thread runs in a frame before it stops at the next start of a line and the
  // frame goes on without it.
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
  // The message now shown (text, speaker and voices): a rebuilt message window shows it again
  // and the menu's voice button plays its voices again.
  std::string currentText;
  std::string currentName;
  std::vector<std::string> currentVoices;
  // NUDEMODE.SET's pairs: each first text (any letter case) becomes the second.
  std::vector<std::pair<std::string, std::string>> nudeModePairs;
  // NUDEMODE.ON's indicator: the picture the message window shows at (x, y) while the
  // alternative images are switched on; null until a file is given.
  std::string nudeModeIndicatorFile;
  int32_t nudeModeIndicatorX = 0;
  int32_t nudeModeIndicatorY = 0;
  std::shared_ptr<CSprite> nudeModeIndicator;
  // The tokens the threads read at each place of the text, checked against the text itself.
  ScriptTokenMemo tokenMemo;
  // What the expressions read at each place of the text computed, checked the same way.
  ScriptExpressionMemo expressionMemo;

  // --- pictures, characters and the screen ---
  // Where a picture, layer or face statement puts its picture: at (x, y) when positioned,
  // scaled (1 = 100 %) when scaled, turned by the angle (degrees) when turned; each part only
  // when the line gives it.
  struct PicturePlacement {
    bool fileEnabled = true;  // false for an effect file while effects are turned low
    bool positioned = false;
    float x = 0.0f, y = 0.0f;
    bool scaled = false;
    float scaleX = 1.0f, scaleY = 1.0f;
    bool turned = false;
    float angle = 0.0f;
  };
  // The CG (or the background) picture of its layer. The message window closes first when the
  // host is set to. A new picture replaces the old one, which fades out above it over the
  // effect frames (at once while fast-forwarded, on a black screen or with effects low).
  virtual void CloseWindowForPicture(bool) {}
  virtual void ShowPicture(bool, const std::string&, const PicturePlacement&) {}
  // Character c shows the file (its path built from the character's record), or leaves for an
  // empty one; then every character is centred on its share of the screen width, the others
  // gliding to their new places. A number outside 0..127 is an empty slot.
  virtual void ShowCharacter(int32_t, const std::string&, const PicturePlacement&) {}
  // Every character leaves.
  virtual void RemoveCharacters() {}
  // The effect picture: the old one fades out and the file, when given and enabled, fades in
  // drawn additively, fitted to the screen unless positioned.
  virtual void ShowEffectPicture(const std::string&, bool, const PicturePlacement&) {}
  // The screen: white at once and clearing by a speed a frame; the quake; the screen offset;
  // the camera centre.
  virtual void FlashScreen(float) {}
  virtual void SetScreenShake(int32_t, int32_t) {}
  virtual void SetScreenPosition(float, float) {}
  virtual void SetCameraCenter(int32_t, int32_t) {}
  // Keyframe paths over the screen offset or scale, or the camera position, zoom or angle:
  // each key holds its frames and one value per track (the angle path uses the first only).
  enum class ScreenPath { kScreenMove, kScreenZoom, kCameraMove, kCameraZoom, kCameraAngle };
  struct PathKey {
    float frames = 0.0f;
    float first = 0.0f;
    float second = 0.0f;
  };
  virtual void SetScreenPath(ScreenPath, int32_t, const std::vector<PathKey>&, bool) {}
  // A random shake of the camera in steps over the total frames: decaying with a zoom pulse,
  // or (looping) an endless sway of its position.
  virtual void ShakeCamera(int32_t, int32_t, int32_t, int32_t, bool) {}
  // --- end of pictures, characters and the screen ---
  // --- legacy handler: faces, layers, movies and sub-image blocks ---
  // What a sub-image statement does to the block of a layer. Families: 0 move, 1 scale.
  enum class LayerSubOp : int32_t {
    kLoadImage,      // image slot `k` from `file`
    kPaste,          // `file` composed at (x, y) with compose kind `value`
    kFadeOut,        // the picture fades away over the layer, whose base image goes
    kBasePosition,   // (x, y)
    kLink,           // link layer = value
    kFollowMouse,    // switch = value != 0
    kPathSpeed,      // path speed = x
    kPathMode,       // path k of the family: mode = value
    kPathPush,       // path k queued in front with mode value
    kPathAdd,        // a point (x, y) lasting `time` frames on path k
    kPathKind,       // interpolation kind = value
    kPathStop,       // path k: mode 0 and no points
    kPathEmpty,      // path k: no points, the mode stays
    kAnimationState,     // list k: state = value
    kAnimationPush,      // list k queued in front with state value
    kAnimationAdd,       // a frame of image `value` lasting `time` frames on list k
    kAnimationEmpty,     // list k: no frames, the state stays
    kAnimationVoiceSync, // list k: voice sync = value != 0
  };
  struct LayerSubCall {
    LayerSubOp op = LayerSubOp::kBasePosition;
    int32_t family = 0;
    int32_t k = 0;
    int32_t value = 0;
    float time = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    std::string file;
  };
  // The face beside the message window (an empty name removes it), recorded for a restored game.
  virtual void SetLegacyFace(const std::string&, const PicturePlacement&) {}
  // Replaces the layer of slot n by the file (the same skeleton already there keeps running; a
  // file switched off loads nothing) at full alpha and places it; a large picture from the CG
  // folder is fitted to the screen height while the 4:3 mode is on.
  virtual void LoadLegacyLayer(int32_t, const std::string&, const PicturePlacement&) {}
  // The CG layer's picture or movie: the old one cross-fades away above it (or goes at once
  // while fast skipping or under a black screen); without a scale it fits the screen.
  virtual void PlayLegacyMovie(int32_t, const std::string&, const PicturePlacement&) {}
  // The slot's layer gets a new sub-image block from the file, or a layer is made for it; the
  // overlap fades the old picture away over the new one.
  virtual void LoadLayerSubBlock(int32_t, const std::string&, bool) {}
  // One operation on the block of slot n's layer; nothing for an empty slot or a layer without
  // a block.
  virtual void RunLayerSubCall(int32_t, const LayerSubCall&) {}
  // --- end of the legacy handler ---
  // --- calendar, medal and mission statements ---
  // The calendar picture (with its two values) and the time picture on it; the time picture,
  // show and hide change nothing while no calendar is open (the time picture then gives false).
  virtual void OpenAdvCalendar(int32_t, int32_t, const std::string&) {}
  virtual void CloseAdvCalendar() {}
  virtual bool SetAdvCalendarTimeImage(const std::string&, int32_t, int32_t) { return false; }
  virtual void ShowAdvCalendar() {}
  virtual void HideAdvCalendar() {}
  // The date display, opened unless open; AddDateDays opens it and moves the saved date on.
  virtual void OpenDate() {}
  virtual void CloseDate() {}
  virtual void AddDateDays(int32_t) {}
  virtual void OpenMonthCalendar() {}
  virtual void CloseMonthCalendar() {}
  // The schedule planner with its five commands. Without a planner there is nothing to wait
  // for: IsScheduleFinished is then true.
  virtual bool HasSchedule() const { return false; }
  virtual void OpenSchedule(int32_t, int32_t, int32_t, int32_t, int32_t) {}
  virtual bool IsScheduleFinished() const { return true; }
  virtual void CloseSchedule() {}
  // The message window's face: a skin (true when it took it, or there is no face), the
  // animation it plays from now (kept with the save), an animation added on a track.
  virtual bool SetFaceSkin(const std::string&) { return true; }
  virtual void SetFaceAnimation(const std::string&, bool) {}
  virtual void AddFaceAnimation(const std::string&, int32_t, float) {}
  // The medal-get popup of medal n.
  virtual void ShowMedalGet(int32_t) {}
  // A scene replay runs; leaving it returns to the replay list.
  virtual bool IsInSceneReplay() const { return false; }
  virtual void LeaveSceneReplay() {}
  // The end of play: no thread runs any more and the window and menus go still.
  virtual void EndPlay() { scriptActive = 0; }
  // The glass effect, made anew among the layers at a priority; its colour and strength.
  virtual void StartGlass(float) {}
  virtual void EndGlass() {}
  virtual void SetGlassColour(int32_t, int32_t, int32_t) {}
  virtual void SetGlassStrength(float) {}
  // The SSG item panel, and an item-get notice of the first or second form.
  virtual void OpenSsgItemPanel() {}
  virtual void CloseSsgItemPanel() {}
  virtual void ShowSsgItemNotice(const std::string&, bool) {}
  // --- end of calendar, medal and mission statements ---
  // --- system screens and choices of the single-word statements ---
  // Where the text choices go: the first at (top x, top y), each next one a step on; a text with
  // a second text at (base x + text x, base y + text y).
  struct ChoicePlaces {
    int32_t topX = 0;
    int32_t topY = 0;
    int32_t stepX = 0;
    int32_t stepY = 0;
    int32_t baseX = 0;
    int32_t baseY = 0;
    int32_t textX = 0;
    int32_t textY = 0;
  };
  virtual ChoicePlaces GetChoicePlaces() const { return {}; }
  // Loads a save slot; false, the story going on, when it cannot be read.
  virtual bool LoadStorySlot(int32_t) { return false; }
  // The automatic save when the player's options allow it; true when it saved.
  virtual bool AutoSaveStory() { return false; }
  // The start snapshot and the main thread at the label.
  virtual void ReturnStoryToTitle(const std::string&) {}
  // The configuration screen of the configured design at the page.
  virtual void OpenConfigScreen(const std::string&) {}
  // Whether scene titles show a popup (the chapter table's switch).
  virtual bool ShowsSceneTitles() const { return false; }
  // A caption popup that stays the frames.
  virtual void OpenInformationDisplay(int32_t, const std::string&) {}
  // The medal list: opened anew, closed.
  virtual void OpenMedalSystem() {}
  virtual void CloseMedalSystem() {}
  // The icon selector, made unless open; its entries emptied; icon n (0..15) set with its image
  // and tooltip. SelectedIcon is false without a selector, else gives the icon clicked (-1 none).
  virtual void OpenIconSelect() {}
  virtual void ResetIconSelect() {}
  virtual void AddSelectIcon(int32_t, const std::string&, const std::string&) {}
  virtual bool SelectedIcon(int32_t&) const { return false; }
  // The click map, made unless open; its picture with the origin; the region number (the red
  // value of the picture) at a screen point, 0 without a map or picture; and its closing.
  virtual void OpenClickMap() {}
  virtual void LoadClickMap(const std::string&, int32_t, int32_t) {}
  virtual int32_t ClickMapRegion(int32_t, int32_t) const { return 0; }
  virtual void CloseClickMap() {}
  // The highest layer slot 127..1 whose sub-image block is opaque at the point; 0 when none is.
  virtual int32_t HitLayerAt(int32_t, int32_t) const { return 0; }
  // --- end of system screens and choices ---
  // --- money, gauges and life bars ---
  // The money displays: the large one (money and repayment) and the small one (money only).
  // Open makes the display unless one is open and opens it; Close lets it slide away.
  virtual void OpenMoney() {}
  virtual void CloseMoney() {}
  virtual void OpenMiniMoney() {}
  virtual void CloseMiniMoney() {}
  // A change by a signed amount through the open display (the small one when `mini`), which
  // shows it counting with a popup; false, changing nothing, when that display is not open.
  virtual bool ChangeMoneyOnDisplay(bool, int64_t) { return false; }
  virtual bool ChangeRepaymentOnDisplay(int64_t) { return false; }
  // The shop window, made unless one is open, in its mode: 0 the owned items, 1 buying,
  // 2 selling.
  virtual void OpenShopWindow(int32_t) {}
  // The vibe button: made from the system table's settings unless one is open; the operations
  // below act on the one open and do nothing without one. Close lets it slide away and forgets
  // it; the labels take a label number and name.
  enum class VibeButtonOp {
    kMotion,
    kClose,
    kEnable,
    kDisable,
    kOn,
    kOff,
    kLow,
    kMid,
    kHigh,
    kGotoLabel,
    kGosubLabel
  };
  virtual void OpenVibeButton() {}
  virtual void VibeButton(VibeButtonOp, int32_t, const std::string&) {}
  // The otokogi meter: made unless one is open, and shown (appearing again) when `show`; closed
  // (it slides out) and forgotten; hidden; its level 0..2.
  virtual bool HasOtokogiMeter() const { return false; }
  virtual void OpenOtokogiMeter(bool) {}
  virtual void CloseOtokogiMeter() {}
  virtual void HideOtokogiMeter() {}
  virtual void SetOtokogiMeterLevel(float) {}
  // Life bars 0..15; another number does nothing, and so does every operation but the load on
  // a bar not loaded. The load makes the bar anew over its saved record with the image.
  virtual void OpenLifeBar(int32_t, const std::string&) {}
  virtual void SetLifeBarPosition(int32_t, int32_t, int32_t) {}
  // The value lowered to the maximum: counting to it, or at once.
  virtual void SetLifeBarValue(int32_t, int32_t) {}
  virtual void SetLifeBarValueNow(int32_t, int32_t) {}
  // Towards the value clamped to 0..maximum, by an add or a subtract with its popup.
  virtual void ChangeLifeBarTo(int32_t, int32_t) {}
  virtual void AddLifeBarValue(int32_t, int64_t) {}
  virtual void SetLifeBarMax(int32_t, int32_t) {}
  virtual void SetLifeBarLevel(int32_t, int32_t) {}
  virtual void ShowLifeBar(int32_t) {}
  virtual void HideLifeBar(int32_t) {}
  virtual void SetLifeBarSubFigure(int32_t, bool) {}
  virtual void SetLifeBarSound(int32_t, bool) {}
  // --- end of money, gauges and life bars ---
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
  // When (kit clock, microseconds) the frame's statements began; -1 outside a frame's.
  int64_t statementStart_ = -1;
  int64_t statementTime_ = 0;
  // See StatementsCut; and the thread whose turn the frame goes on with.
  bool statementsCut_ = false;
  size_t nextTurn_ = 0;
  // One more each time the thread list is emptied.
  uint64_t threadListNumber_ = 0;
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
  // --- legacy handler ---
  // The screen fade moving toward the target by `speed` a frame.
  void (*setScreenFadeSpeed)(float speed, float target) = nullptr;
};

extern ScriptMainLinks g_scriptMain;

// Creates the variable when missing and sets its number.
void SetScriptVariable(const std::string& name, double value);
