// The adventure host: owns the script threads and the joined script text, the tables the story
// reads, the read marks and the task slots through which statements reach the layers and the
// message window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "adv/backlog/backlog_snapshot.h"
#include "adv/layers/layer_skin_record.h"
#include "adv/read_marks.h"
#include "adv/tables/table_records.h"
#include "card/card_services.h"
#include "io/sound.h"
#include "script/commands/extras/extras_host.h"
#include "script/commands/story/choice_host.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"
#include "settings/save/game_save_record.h"

class CAdvCalendar;
class CAdvEffectControler;
class CAdvEffectSSGItem;
class CDate;
class CMedalSystem;
class CSchedule;
class CAdvOtokogiMeter;
class CLifeBar;
class CMiniMoney;
class CMoney;
class CShopWindow;
class CAdvEffectSynesthesiaGlass;
class CAdvLayer;
class CAdvMenu;
class CAdvText;
class CBacklogWindow;
class CClickMap;
class CIconSelect;
class CMedalSystem;
class CGallerySystem2;
class CSceneSystem2;
class CSpriteButtonCtrl;
class CStaffRoll;
class CSurface;
class Task;
class TiXmlDocument;

// The host's task slots: 0..127 the layers, 128 staff roll, 129 click map, 130 icon select,
// 131 the message window, 132 and 133 the top and bottom menus, 135 calendar, 136 month
// calendar, 137 vibe button.
inline constexpr size_t kAdvTaskSlots = 138;
inline constexpr size_t kMessageWindowSlot = 131;
inline constexpr size_t kTopMenuSlot = 132;
inline constexpr size_t kBottomMenuSlot = 133;
inline constexpr size_t kStaffRollSlot = 128;
inline constexpr size_t kClickMapSlot = 129;
inline constexpr size_t kIconSelectSlot = 130;
inline constexpr size_t kCalendarSlot = 135;
inline constexpr size_t kMonthCalendarSlot = 136;
inline constexpr size_t kVibeButtonSlot = 137;
inline constexpr size_t kLayerSlots = 128;

inline constexpr int32_t kDlcCount = 10;
inline constexpr int32_t kMedalCount = 100;
inline constexpr int32_t kGlobalFlagVariables = 256;

// One medal of the system table; `present` when the table has its "medalNN" element.
struct MedalEntry {
  uint8_t present = 0;
  std::string file;
  std::string title;
  std::string on;
  std::string off;
  std::string data;
};

// The vibe button's pictures and place, from the system table.
struct VibeButtonSettings {
  std::string baseImage;
  std::string effectImage;
  int32_t x = 0;
  int32_t y = 0;
};

// The card results (cardBattleResult, lastFaceHp, lastWinCardId, lastCardName) are the host's own
// fields: the card scenes write them and the CARD statements read them while the host lives.
class CAdvScript : public CScriptHost, public CChoiceHost, public CExtrasHost, public CardResults {
 public:
  // Statements go through the command dispatcher; the message window is made in its slot.
  CAdvScript();
  // Writes the read marks when they were read at start-up (or there was no file yet), copies
  // the global flags back and deletes the message window while the task list still runs.
  ~CAdvScript() override;
  CAdvScript(const CAdvScript&) = delete;
  CAdvScript& operator=(const CAdvScript&) = delete;

  // Once, after construction: the system table's settings, the adventure tables, the script
  // files (DLC scripts first) joined into the script text, the read marks, the label pass, the
  // global flags as variables and the main thread. True when the main thread was made; a failure
  // is logged and leaves the game running without a script.
  bool LoadSystemAndScript(const std::string& systemSettingsPath);
  // Lists "dlc\dlcNNN\dlcNNN.txt" of every DLC 0..9 found and marks which are present.
  bool AddDlcScripts();
  // Appends the script list's scenario files; false (logged, scripts stopped) when the list
  // cannot be read or has no script/scenario.
  bool LoadScriptList(const std::string& path);
  // GLOBAL(0)..GLOBAL(255) from the player's global flags, DLC(0)..DLC(9) and DLCON; and the
  // GLOBAL variables back into the flags.
  void PublishGlobalFlags();
  void CollectGlobalFlags();

  // Back to the state of a new game: widgets, layers and sounds gone, a new message window.
  // The tables, the script text and the read marks stay.
  void Reset();
  // Empties the layer slots (the layers are not deleted), the slots' remembered skins, the
  // per-line state and what the last dialog and card screen left.
  void ClearSlots();
  // The yes/no answer back to no, the entered text and the card results empty.
  void ClearDialogResults();
  // A new message window from the named element (nothing for an empty name), the name plates
  // read again, and the shown line put back when `showAgain`; the window is open at once.
  void RecreateMessageWindow(const std::string& settingsName, bool showAgain);
  // A message window from the named element of the message-window table, wired to this host;
  // null without a task heap.
  CAdvText* CreateMessageWindow(const std::string& settingsName);

  bool IsEndRequested() const { return endRequested; }

  // ---- Saving, loading and rebuilding the story (src/adv/state/) ----
  // The live story into the game record: the main thread's line, the vibe, meter and glass
  // states, the last line shown, the message window, the camera and every layer.
  void StoreStateToSaveData() override;
  // Read marks and global flags written, the state stored and the slot written; every slot but
  // the automatic one and 999 becomes `lastSaveNo`. The slot write's result: a failed write is
  // logged and leaves the slot's previous save whole.
  bool SaveGame(int32_t slot);
  // The automatic save, when the design and the option allow it, both menus are enabled and
  // neither a scene replay, a scene skip nor the debug menus' automatic choice runs. The first
  // one asked for after a load saves nothing when the main thread still stands on the line the
  // load resumed: it would only repeat the save just loaded. True only when it saved.
  bool AutoSave() override;
  // The line-table entry a save made now records for the main thread: its message (or choice)
  // when it shows one, else where it reads.
  int32_t MainThreadLine() const;
  // The entry the last load resumed the main thread on, until the first automatic save asked
  // for after it or a choice taken; 0 when none.
  int32_t resumedLine = 0;
  // Reads the slot (a negative one reads nothing) before anything changes, then resets the host
  // and rebuilds the story from what was read. False, the game running on, when the slot
  // cannot be read.
  bool LoadGame(int32_t slot);
  // Both halves of the snapshot are expanded first; one that does not expand whole is logged
  // and refused, the game running on. Then as LoadGame.
  bool LoadSnapshot(const BacklogSnapshot& snapshot);
  // The live story rebuilt from the record after a reset: symbols, the main thread's line,
  // layers, sounds, the glass, the message window and its line, the camera, a fade in.
  bool ResumeFromSaveData();
  // The start snapshot (slot 999) loaded when it reads; the main thread goes to "TITLE".
  void ReturnToTitle(const std::string& text);
  // The story stands at its title, where it keeps no place of the player's: from the start and
  // from a return to the title until a line shows or a save is loaded. The automatic save before
  // a return to the title saves nothing then, so the place it kept last is not replaced by the
  // title.
  bool atTitle = true;
  // Fades to black, then starts the scene at its label with the saving buttons off; a label
  // that is not listed is logged and the screen fades back.
  void StartSceneReplay(const std::string& label, int32_t returnLine);
  // Fades to black, resets and sends the main thread back to the line the replay started from,
  // with the menus' switches and the music the replay found.
  void EndSceneReplay();
  // Ends a scene skip: the screen rebuilt from the record (layers, the message window, sounds).
  void EndRequestedSceneSkip() override;
  // No thread runs any more; the message window and the menus neither draw nor react.
  void ClearUiVisible();
  // The line the record keeps shown again without its voices (the message window's redisplay).
  void RedisplaySavedLine();
  // The global line the main thread returns to when a scene replay ends.
  int32_t replayReturnLine = 0;
  // What a scene replay found when it started and gives back when it ends: the two menus'
  // switches, the recorded music (the replay's resets stop the music and switch both menus on)
  // and whether the story stood at its title (the replay's lines are no place of the player's).
  struct SceneReplayReturn {
    uint8_t topMenuEnabled = 1;
    uint8_t bottomMenuEnabled = 1;
    BgmSaveRecord music{};
    bool atTitle = false;
  };
  SceneReplayReturn replayFound;
  // ---- end of saving and loading ----

  // The looping background sounds and background voices, recorded in the game state so that a
  // restored game hears them again. Nothing starts while the scene skip runs; the records still
  // change.
  // A background sound effect of the first or second family, unless the record already names
  // it as playing (then nothing changes). Always loops; `loop` is only recorded. True.
  bool PlayBackgroundSE(const std::string& file, bool loop) override;
  bool PlayBackgroundHSE(const std::string& file, bool loop) override;
  // The record forgets the sound, which fades out over 120 frames.
  void StopBackgroundSE() override;
  void StopBackgroundHSE() override;
  // A background voice on voice channel 0..15 at a volume 0..1, kept per channel with its
  // volume and loop switch. False, recording nothing, for another channel.
  bool PlayBackgroundVoice(int32_t channel, bool loop, const std::string& file,
                           float volume) override;
  // Stops and releases the channel's background voice and forgets it.
  void StopBackgroundVoice(int32_t channel) override;
  // Plays again what the game state records: the music, both background sounds and every
  // background voice on its own channel.
  void RestoreSounds();
  // The recorded music alone played again, when the record says it plays.
  void RestoreMusic();

  // The adventure XML tables. Each reader takes the table's full path, logs a failure and keeps
  // what the host had then; true when the file was loaded.
  bool LoadVoiceTable(const std::string& path);
  bool LoadReplaceTable(const std::string& path);
  bool LoadGaijiTable(const std::string& path);
  // Also false, with the scripts stopped, when the file lacks its "name" root.
  bool LoadNamePlateTable(const std::string& path);
  bool LoadSelectTable(const std::string& path);
  bool LoadChapterTable(const std::string& path);
  // The same on a document already parsed; `what` names it in error lines.
  void ReadVoiceTable(const TiXmlDocument& document);
  void ReadReplaceTable(const TiXmlDocument& document, const char* what);
  void ReadGaijiTable(const TiXmlDocument& document, const char* what);
  bool ReadNamePlateTable(const TiXmlDocument& document);
  void ReadSelectTable(const TiXmlDocument& document);
  void ReadChapterTable(const TiXmlDocument& document);
  // Compiles the speaker-name patterns of the message design settings once; FindNameData gives
  // the first entry whose pattern is found in the name, -1 when none is.
  void CompileNamePatterns();
  int32_t FindNameData(const std::string& name) const;

  // Variable references, name replacements and replace rules put into a shown text.
  std::string ExpandText(const std::string& text) override;

  // Records the line at the read position as read; lineWasRead tells whether it was already.
  void MarkLineRead(int32_t position) override;
  // Its part for a line not among the recently marked ones.
  void MarkNewLineRead(int32_t position);
  // The read marks in their file. A failed write, or a table larger than a reader takes, leaves
  // the old file whole and gives false. Load is true when the file was there and read whole; a
  // damaged file is moved aside and the table keeps what it had.
  bool SaveReadMarks(const std::string& path);
  bool LoadReadMarks(const std::string& path);

  std::array<VoiceVolumeRule, kVoiceVolumeRuleCount> voiceVolumeRules{};
  std::vector<ReplaceRule> replaceRules;
  std::vector<NamePlateEntry> namePlates;
  // For speakers without a plate entry; a plate named "*" sets them.
  PlateColours defaultPlateColours;
  // The message window's text, edge and shadow colours, the plate defaults until "*" says else.
  PlateColours windowTextColours;
  NameLayout nameLayout;
  std::string nameMark;
  ChoiceLayout choiceLayout;
  ChapterSettings chapter;
  std::vector<TextPattern> namePatterns;  // one per nameData entry
  // 6 choice open, 7 close, 8 pointer over, 9 click, 10 cancel; the others are system sounds.
  std::array<CSound, 16> sounds;
  ReadMarks readMarks;
  RecentReadLines recentReadLines;
  uint8_t lineWasRead = 0;
  // Set when a damaged read-marks file could not be moved aside: it is never saved over.
  bool readMarksSaveBlocked = false;
  // Set by the start-up load when the marks were read or there was no file: only then are they
  // written when the host goes, so a run that could not read them never replaces them.
  bool readMarksLoaded = false;

  // The script files in loading order, as the data folder names them.
  std::vector<std::string> scriptFiles;
  std::array<uint8_t, kDlcCount> dlcPresent{};
  std::array<MedalEntry, kMedalCount> medals{};
  VibeButtonSettings vibeButton;
  // While set, the CG and background statements close the message window first.
  uint8_t closeWindowForCg = 1;
  uint8_t closeWindowForBg = 1;
  uint8_t movieAutoFade = 0;
  // Gaiji pictures by number 0..19; null where the game has none.
  std::array<CSurface*, 20> gaiji{};
  // A text that opens with a bracket is indented on its wrapped lines.
  bool AddSpaceAtConversation = true;
  // Null where no widget is open; a slot never points to a deleted task.
  std::array<Task*, kAdvTaskSlots> taskSlots{};

  // The story's layers, in slots 0..127; a slot number outside them is logged and changes
  // nothing. The creating operations leave the slot empty when the task heap is exhausted.
  // LoadLayer marks the record in use and the picture seen, and wears the slot's remembered skin
  // on the same skeleton; the slot's previous layer is the caller's to release first.
  bool LoadLayer(int32_t n, bool loop, bool rightHalfAlpha, const std::string& file);
  bool CreateLayerFromSubImage(int32_t n, int32_t a, int32_t b, const std::string& file);
  bool CreateEmptyLayer(int32_t n);
  // Deletes the layer, empties the slot and clears the record's in-use byte.
  void ReleaseLayer(int32_t n);
  // Forgets the layer, which lives on (a fading layer deletes itself).
  void DetachLayer(int32_t n);
  // The slot's layer gives way to a new picture: out of its slot and record, it fades out over
  // the frames just above the slot's next layer and deletes itself. One that came with the
  // statements of the frame running now has never been on screen and goes at once, so a script
  // that replaces the picture again and again without waiting leaves one fading layer a frame
  // behind, not one a statement, however many frames the machine leaves undrawn.
  void FadeOutReplacedLayer(int32_t n, float frames);
  // Every layer but slot 0's fades out over 60 frames, out of its slot and record.
  void FadeOutLayersExceptFirst();
  // A layer for every record in use, as the record holds it.
  void RestoreLayers();
  // Deletes every slot's layer and leaves the records as they are (for a reset, or before the
  // layers are rebuilt from their records).
  void DeleteLayersKeepingRecords();
  // The layer of slot n, null for an empty slot or a number outside 0..127.
  CAdvLayer* GetLayer(int32_t n) const;
  std::array<AdvLayerSkinRecord, 128> layerSkins;
  // The layer extras the dotted layer statements change.
  CSurfaceFigure* LayerCounterFigure(int32_t n, int32_t k) override;
  bool LoadLayerCounterGauge(int32_t n, int32_t k, const std::string& file) override;
  CMask* LayerMask(int32_t n) override;
  bool LoadLayerMask(int32_t n, const std::string& file, float x, float y) override;
  bool SetLayerGauss(int32_t n, bool on, float strength) override;
  bool SetLayerTrail(int32_t n, bool on, float keep) override;
  bool SetLayerMonotone(int32_t n, float cr, float cb) override;
  bool SetLayerColour(int32_t n, float red, float green, float blue) override;
  // The message window in its slot; null when there is none.
  CAdvText* MessageWindow() const;

  // The screen effects: the controller made with the host, and the glass the script switches
  // on. Open always makes a new glass and forgets the one before; Close deletes it; Detach
  // forgets it (it ends itself).
  CAdvEffectSynesthesiaGlass* OpenSynesthesiaGlass();
  void CloseSynesthesiaGlass();
  void DetachSynesthesiaGlass() { glassEffect = nullptr; }
  CAdvEffectControler* effectController = nullptr;
  CAdvEffectSynesthesiaGlass* glassEffect = nullptr;

  // The message flow: a line shown in the message window, voiced, advanced and skipped. Every
  // operation does nothing harmful while there is no message window.
  // Stores the line, plays the voice files that exist (the k-th found on voice channel k) and
  // puts the line into the window with the speaker's colour, plate and face. `redisplay` shows
  // the current line again without its voices.
  void ShowMessage(const std::vector<std::string>& voices, bool redisplay,
                   const std::string& speaker, const std::string& body) override;
  // The shown line may advance: a press, or auto mode once the text is whole and its frames
  // have passed. Counts the auto-mode frames.
  bool IsAdvanceRequested() override;
  // Lines are skipped: scene skip, the skip button, skip mode, or decide held for over 180
  // frames. Skip mode ends on a press.
  // The debug menus' automatic choice is on: every line is skipped and every choice takes its
  // first answer that can be chosen.
  static bool ChoicesAreAutomatic();
  bool IsSkipping() override;
  // The window's skip test: as IsSkipping without the long press.
  bool IsSkippingIgnoringRead();
  // The message wait's view of the window: still revealing; reveal it whole; empty it.
  bool IsMessageUnfolding() const override;
  void CompleteMessage() override;
  void ClearMessage() override;
  void ClearFace() override;
  void StopVoice(int32_t channel) override;
  // 0..1: the volume of the first voice rule whose pattern is found in the file's name, times
  // that character's voice option; 1 when no rule matches.
  float GetVoiceVolume(const std::string& file) const override;
  // Plays the file on voice channel 0 at its volume, unless a scene skip runs.
  void PlayVoice(const std::string& file);
  // The voice files of the names that exist, in their order: "voice\" + name + ".ogg", or
  // name + ".ogg" for a name that starts with "\". `foundNames` (when given) receives the names
  // of those files as they were written, in the same order.
  std::vector<std::string> FindVoiceFiles(const std::vector<std::string>& names,
                                          std::vector<std::string>* foundNames = nullptr) const;
  void SetMessageFont(const std::string& fontName);
  void OpenMessageWindow() override;
  void CloseMessageWindow() override;
  void LoadStoryLayer(int32_t n, const std::string& file, bool legacy,
                      const ScriptLayerPlacement& place) override;
  void ReleaseStoryLayer(int32_t n) override;
  void FadeStoryLayer(int32_t n, bool in, float frames, int32_t delay) override;
  void SetStoryLayerAlpha(int32_t n, float alpha) override;
  void SetStoryLayerDrawMode(int32_t n, int32_t mode) override;
  void SetStoryLayerAnimation(int32_t n, const std::string& name, bool once) override;
  void PasteOnStoryLayer(int32_t n, int32_t x, int32_t y, int32_t kind, const std::string& file,
                         float alpha) override;
  void MoveStoryLayer(int32_t n, float frames, float x, float y) override;
  void PlayStoryMovie(int32_t n, const std::string& file,
                      const ScriptLayerPlacement& place) override;
  bool IsStoryLayerPlaying(int32_t n) override;
  // Slides the window away (or back) without changing what it shows.
  void HideMessageWindow();
  void ShowMessageWindow();
  // The window is opening or open.
  bool IsMessageWindowShown() const;
  // Screens over the story suspend the script button sets while they are open; unlocking also
  // ends a hold.
  void LockButtons();
  void UnlockButtons();
  void LockScriptButtons();
  // The script button sets stay on the screen but take no hits (true) or take them again; the
  // quick menu holds them while the pointer is in its area.
  void HoldScriptButtons(bool held);

  // The host's side of the wait, system, window, face and staff-roll statements, and the
  // window that hides the message until the next press.
  bool IsStoryLayerChanged(int32_t n) override;
  CStaffRoll* StaffRoll() override;
  CStaffRoll* OpenStaffRoll() override;
  void CloseStaffRoll() override;
  void LoadWindowImage(const std::string& file) override;
  void SetWindowPart(int32_t slot, const std::string& file, int32_t x, int32_t y) override;
  void ChangeWindowDesign(const std::string& design) override;
  void SetFace(const std::string& file, int32_t x, int32_t y, float scaleX, float scaleY) override;
  void PasteFaceImage(int32_t x, int32_t y, const std::string& file) override;
  void SetFaceColour(float red, float green, float blue) override;
  // Cancel on the open message window (or the menus' hide button): the window slides away
  // until the next decide, cancel or hide-key press. Nothing without a task heap.
  void OpenCloseTextWindow();
  // The backlog, made with the host; it also holds the smartphone chat's history.
  CBacklogWindow* backlogWindow = nullptr;
  // Set while a scene replay runs: cancel then asks whether to leave it.
  uint8_t inSceneReplay = 0;

  // File names of the voices started for the shown line.
  std::array<std::string, 16> playedVoices{};
  uint8_t voiceLine = 0;  // the shown line has voice files
  // Speaker, text and first voice of the last line shown.
  std::string lastMessageName;
  std::string lastMessageText;
  std::string lastMessageVoice;
  uint8_t skipMode = 0;
  // Frames decide has been held, and the frame last counted.
  int32_t longPressFrames = 0;
  uint32_t longPressFrame = 0;
  uint8_t autoMode = 0;
  int32_t autoCounter = 0;      // frames counted towards the next auto advance
  int32_t plainTextLength = 0;  // bytes of the shown text without markup

  // Choices: the game state's choice table shown as one button set at a time, whose result is
  // the chosen entry's number.
  // Builds the set from the table, which it leaves as arranged: entries sharing a place are
  // spread, arc buttons placed on their arc. Then the choice position starts again at the
  // layout's top.
  void ShowSelect() override;
  CSpriteButtonCtrl* ChoiceButtons() const override { return choiceButtons; }
  void CloseSpriteButtonCtrl() override;
  // The choice has been shown (its buttons take clicks) before the answer is taken.
  void MakeAutomaticChoice() override;
  // The open choice's automatic save, held while the screen still fades or a screen over the
  // story holds the choice, so that its picture is of the choice's screen as the player sees
  // it; written once neither is so. A choice closed before then saves nothing.
  void WriteHeldChoiceSave() override;
  uint8_t choiceSaveHeld = 0;
  // The set and its buttons deleted at once, and forgotten.
  void DestroyChoiceButtons();
  // No choice open, and the choice position at the layout's top (a new game).
  void ClearChoice();
  // The game record's choice position, where the next text choice goes, at the layout's top.
  void ResetChoicePosition();
  void SuspendModesForChoice() override;
  // Skip mode comes back only with its option on, and then holds the input for 30 frames.
  void ResumeModesAfterChoice() override;
  // Entries in use in the choice table.
  int32_t GetChoiceCount() const;
  // ---- The quick menus, in task slots 132 (top) and 133 (bottom). ----
  // A new menu from the named element of the menu file replaces the slot's (nothing for an
  // empty name); a new menu is enabled. RecreateAdvMenus makes both from their usual elements.
  void RecreateTopMenu(const std::string& settingsName) override;
  void RecreateBottomMenu(const std::string& settingsName) override;
  void RecreateAdvMenus();
  // The top or the bottom menu may show itself.
  bool IsMenuEnabled() const;
  // The menu of the slot; null when there is none.
  CAdvMenu* TopMenu() const;
  CAdvMenu* BottomMenu() const;
  // ---- End of the quick menus. ----
  CSpriteButtonCtrl* choiceButtons = nullptr;
  uint8_t skipModeMemory = 0;
  uint8_t autoModeMemory = 0;

  // ---- Script buttons, galleries, scene lists, extras and the smartphone chat ----
  void HideMessagePrompt() override;
  void PlaySystemSound(const std::string& file) override;
  CGlobalFlag* GlobalFlags() override;
  int32_t& GalleryCounter() override { return galleryCounter; }
  std::string& LastGalleryPartKey() override { return lastGalleryPartKey; }
  // The gallery's close sound and large view belong to the real screen; closing deletes it.
  void OpenGallerySystem2() override;
  void CloseGallerySystem2() override;
  void OpenGallerySystem() override;
  void OpenSystemExtra() override;
  void OpenSceneList(int32_t labelLine) override;
  void CloseSceneList() override;
  void OpenSmartPhone() override;
  void CloseSmartPhone() override;
  void PostSmartPhoneStamp(const std::string& name, const std::string& image) override;
  void ClearChatLog() override;
  // The reset's part: every thread's button sets, the chat history and the smartphone go (the
  // reset ends chat mode at its end). The gallery counter and the last part key stay, as they do
  // for the run.
  void ResetExtras();
  CGallerySystem2* gallery = nullptr;
  CSceneSystem2* sceneList = nullptr;
  int32_t galleryCounter = 0;
  std::string lastGalleryPartKey;
  // ---- end of script buttons, galleries, scene lists, extras and the smartphone chat ----

  // --- pictures, characters and the screen (src/adv/legacy/) ---
  void CloseWindowForPicture(bool cg) override;
  void ShowPicture(bool cg, const std::string& file, const PicturePlacement& place) override;
  void ShowCharacter(int32_t c, const std::string& file, const PicturePlacement& place) override;
  void RemoveCharacters() override;
  void ShowEffectPicture(const std::string& file, bool enabled,
                         const PicturePlacement& place) override;
  // Effects show at once: a forced or fastest skip, a black screen or effects turned low.
  bool ShouldSkipEffects();
  void FlashScreen(float speed) override;
  void SetScreenShake(int32_t frames, int32_t power) override;
  void SetScreenPosition(float x, float y) override;
  void SetCameraCenter(int32_t x, int32_t y) override;
  void SetScreenPath(ScreenPath path, int32_t kind, const std::vector<PathKey>& keys,
                     bool loop) override;
  void ShakeCamera(int32_t total, int32_t step, int32_t ax, int32_t ay, bool loop) override;
  // --- end of pictures, characters and the screen ---
  // --- legacy handler: faces, layers, movies and sub-image blocks ---
  void SetLegacyFace(const std::string& file, const PicturePlacement& place) override;
  void LoadLegacyLayer(int32_t n, const std::string& file, const PicturePlacement& place) override;
  void PlayLegacyMovie(int32_t n, const std::string& file, const PicturePlacement& place) override;
  void LoadLayerSubBlock(int32_t n, const std::string& file, bool overlap) override;
  void RunLayerSubCall(int32_t n, const LayerSubCall& call) override;
  // --- end of the legacy handler ---
  // --- calendar, medal and mission statements (src/adv/legacy/) ---
  // The calendar in slot 135 at (first, second): closing deletes one already sliding out or
  // hidden at once, else it slides out and deletes itself; the slot forgets it either way.
  void OpenAdvCalendar(int32_t first, int32_t second, const std::string& image) override;
  void CloseAdvCalendar() override;
  bool SetAdvCalendarTimeImage(const std::string& image, int32_t x, int32_t y) override;
  void ShowAdvCalendar() override;
  void HideAdvCalendar() override;
  CAdvCalendar* AdvCalendar() const;
  // The date display, one at most; closing lets it slide out (one never shown goes at once) and
  // forgets it.
  void OpenDate() override;
  void CloseDate() override;
  void AddDateDays(int32_t days) override;
  // The month calendar in slot 136, built on the saved date with today's cell marked; an open
  // makes a new page whatever the slot held, and the reset deletes every page.
  void OpenMonthCalendar() override;
  void CloseMonthCalendar() override;
  bool HasSchedule() const override { return schedule != nullptr; }
  void OpenSchedule(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) override;
  bool IsScheduleFinished() const override;
  void CloseSchedule() override;
  bool SetFaceSkin(const std::string& skin) override;
  void SetFaceAnimation(const std::string& name, bool once) override;
  void AddFaceAnimation(const std::string& name, int32_t track, float delay) override;
  // The popup for medal n when the medal table has it; any other n shows nothing.
  void ShowMedalGet(int32_t n) override;
  bool IsInSceneReplay() const override { return inSceneReplay != 0; }
  void LeaveSceneReplay() override { EndSceneReplay(); }
  void EndPlay() override { ClearUiVisible(); }
  void StartGlass(float priority) override;
  void EndGlass() override;
  void SetGlassColour(int32_t r, int32_t g, int32_t b) override;
  void SetGlassStrength(float strength) override;
  // Open always makes a new panel and forgets the one before.
  void OpenSsgItemPanel() override;
  void CloseSsgItemPanel() override;
  void ShowSsgItemNotice(const std::string& item, bool second) override;
  // The reset's part: the date, every month page, the schedule, the SSG item panel and the
  // medal list go.
  void ResetCalendarWidgets();
  CDate* date = nullptr;
  CSchedule* schedule = nullptr;
  CAdvEffectSSGItem* ssgItem = nullptr;
  // --- end of calendar, medal and mission statements ---
  // ---- system screens and choices of the single-word statements (src/adv/legacy/) ----
  ChoicePlaces GetChoicePlaces() const override;
  bool LoadStorySlot(int32_t slot) override { return LoadGame(slot); }
  bool AutoSaveStory() override { return AutoSave(); }
  void ReturnStoryToTitle(const std::string& label) override { ReturnToTitle(label); }
  void OpenConfigScreen(const std::string& page) override;
  bool ShowsSceneTitles() const override { return chapter.sceneDisplay != 0; }
  // A popup of the chapter table's looks; nothing without a task heap.
  void OpenInformationDisplay(int32_t frames, const std::string& text) override;
  // Open always makes a new list and forgets the one before; Close deletes it.
  void OpenMedalSystem() override;
  void CloseMedalSystem() override;
  // The icon selector of slot 130: made (its entries emptied) unless one is open.
  void OpenIconSelect() override;
  void ResetIconSelect() override;
  void AddSelectIcon(int32_t n, const std::string& image, const std::string& text) override;
  bool SelectedIcon(int32_t& icon) const override;
  CIconSelect* IconSelect() const;
  // The click map of slot 129: made empty unless one is open; deleted by Close.
  void OpenClickMap() override;
  void LoadClickMap(const std::string& file, int32_t x, int32_t y) override;
  int32_t ClickMapRegion(int32_t x, int32_t y) const override;
  void CloseClickMap() override;
  CClickMap* ClickMap() const;
  int32_t HitLayerAt(int32_t x, int32_t y) const override;
  CMedalSystem* medalList = nullptr;
  // ---- end of system screens and choices of the single-word statements ----
  // --- money, gauges and life bars (src/adv/legacy/money_host.cpp, gauge_host.cpp) ---
  // Each Open makes its widget unless one is open; each Close lets it slide away (it deletes
  // itself) and forgets it. The display bytes of the record follow the money displays.
  void OpenMoney() override;
  void CloseMoney() override;
  void OpenMiniMoney() override;
  void CloseMiniMoney() override;
  bool ChangeMoneyOnDisplay(bool mini, int64_t amount) override;
  bool ChangeRepaymentOnDisplay(int64_t amount) override;
  void OpenShopWindow(int32_t mode) override;
  void OpenVibeButton() override;
  void VibeButton(VibeButtonOp op, int32_t n, const std::string& label) override;
  // The slot forgets the vibe button, which lives on until it has closed.
  void DetachVibeButton() { taskSlots[kVibeButtonSlot] = nullptr; }
  bool HasOtokogiMeter() const override { return otokogiMeter != nullptr; }
  void OpenOtokogiMeter(bool show) override;
  void CloseOtokogiMeter() override;
  void HideOtokogiMeter() override;
  void SetOtokogiMeterLevel(float level) override;
  // With the message window: the meter slides in again, unless it is shown or on its way.
  void ShowOtokogiMeter();
  void OpenLifeBar(int32_t n, const std::string& image) override;
  void SetLifeBarPosition(int32_t n, int32_t x, int32_t y) override;
  void SetLifeBarValue(int32_t n, int32_t value) override;
  void SetLifeBarValueNow(int32_t n, int32_t value) override;
  void ChangeLifeBarTo(int32_t n, int32_t value) override;
  void AddLifeBarValue(int32_t n, int64_t amount) override;
  void SetLifeBarMax(int32_t n, int32_t maximum) override;
  void SetLifeBarLevel(int32_t n, int32_t level) override;
  void ShowLifeBar(int32_t n) override;
  void HideLifeBar(int32_t n) override;
  void SetLifeBarSubFigure(int32_t n, bool on) override;
  void SetLifeBarSound(int32_t n, bool on) override;
  // Life bar n, null for a number outside 0..15 or a bar not loaded.
  CLifeBar* LifeBar(int32_t n) const;
  // The reset's part: the money displays, the meter and the life bars deleted and forgotten.
  void DeleteMoneyAndGauges();
  CMoney* money = nullptr;
  CMiniMoney* miniMoney = nullptr;
  CShopWindow* shopWindow = nullptr;
  CAdvOtokogiMeter* otokogiMeter = nullptr;
  std::array<CLifeBar*, 16> lifeBars{};
  // --- end of money, gauges and life bars ---
  // ---- widgets rebuilt after a load (src/adv/state/widget_restore.cpp) ----
  // The calendar, vibe button, meter, life bars, money displays and date the record shows,
  // each made again and opened as the record says; the SSG item panel made anew when shown.
  void RestoreWidgets();
  void RestoreSsgItemPanel();
  // Life bar n (0..15) made again over its saved record.
  void RestoreLifeBar(int32_t n);
  // ---- end of widgets rebuilt after a load ----
  // --- legacy layer statements (src/adv/legacy/layer_host.cpp) ---
  bool HasStoryLayer(int32_t n) override;
  void ChangeStoryLayer(int32_t n, const std::string& file) override;
  // The cross-fade onto the slot's layer, or the load with its fade-in when the file may load.
  void ChangeStoryLayerImage(int32_t n, const std::string& file, bool fileEnabled);
  void SetStoryLayerValue(int32_t n, LayerValue what, double value) override;
  void SetStoryLayerPair(int32_t n, LayerPair what, double a, double b) override;
  void TweenStoryLayer(int32_t n, LayerTrack track, float a, float b, int32_t frames,
                       int32_t kind) override;
  void SetStoryLayerPath(int32_t n, const LayerPath& path) override;
  void FadeStoryLayerAbove(int32_t n, bool in, float frames) override;
  void SetStoryLayerSkin(int32_t n, const std::string& skin) override;
  void AddStoryLayerAnimation(int32_t n, const std::string& name, int32_t track,
                              float delay) override;
  void MakeStoryLayer(int32_t n) override;
  void PositionStoryLayer(int32_t n, float x, float y, bool withDepth, float z) override;
  // --- end of legacy layer statements ---
};
