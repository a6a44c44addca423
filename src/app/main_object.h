// The main object: the root of the running game, owning for the whole run the input, the frame
// pacing, the sound channels, the camera and screen transform, the screen fade, the flags, the
// game state, the engine images, the debug system, the card data and the script host.
#pragma once

#include <imgui.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "adv/backlog/backlog_snapshot.h"
#include "app/frame_pacing.h"
#include "base/layer_handler.h"
#include "base/rand.h"
#include "base/task.h"
#include "display/curve_track.h"
#include "display/sprite.h"
#include "io/input.h"
#include "io/mouse_cursor.h"
#include "io/sound_channels.h"
#include "script/interpreter/script_text.h"
#include "settings/global_flag.h"

class CAdvScript;
class CardDatabase;
class CardDeck;
class CInformationImageDisplay;
class CMaterials;
class CSmartPhone;

// A camera or screen value: its base plus the value its curve track gives this frame.
struct CameraValue {
  float base = 0.0f;
  float curve = 0.0f;
  float Value() const { return base + curve; }
};

// The camera tracks in the order the frame steps them.
enum CameraTrackIndex : int {
  kTrackCameraX,
  kTrackCameraY,
  kTrackCameraZoomX,
  kTrackCameraZoomY,
  kTrackCameraAngle,
  kTrackShakeX,
  kTrackShakeY,
  kTrackZoomShakeX,
  kTrackZoomShakeY,
  kCameraTrackCount
};
enum ScreenTrackIndex : int {
  kTrackScreenX,
  kTrackScreenY,
  kTrackScreenZoomX,
  kTrackScreenZoomY,
  kScreenTrackCount
};

struct ScreenPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// Frames of the fade-back after a blocking fade, and of the blocking fade itself.
inline constexpr int32_t kBlockingFadeFrames = 30;
// Words of the bitmap of used characters: one bit per code point below U+10000.
inline constexpr size_t kUsedCharWords = 16384;

class CMain {
 public:
  CMain(int32_t width, int32_t height, int32_t fps, int32_t mainScreen);
  virtual ~CMain();
  CMain(const CMain&) = delete;
  CMain& operator=(const CMain&) = delete;

  // Prepares the run, runs frames until the window closes or a quit is requested, tears down.
  void Run();
  // One frame; with update off no script, ImGui input, window key or task update runs and the
  // input reads as empty.
  void Frame(bool update);
  void SpawnClickEffect(int32_t x, int32_t y);
  // Fades the captured screen to black over 30 presented frames, then leaves a 30-frame fade
  // back to the frame loop.
  void FadeOutBlocking();
  // One progress screen, throttled by time; kind 3 start, 4 download, 5 update picture.
  void DrawProgressScreen(float progress, int32_t kind);
  // False when the game must quit for an update.
  bool CheckForUpdate();

  CInput& GetInput() { return input; }
  CGlobalFlag& GetGlobalFlag() { return globalFlag; }
  CRand& GetRand() { return rand; }
  int32_t GetScreenWidth() const { return screenWidth; }
  int32_t GetScreenHeight() const { return screenHeight; }

  // Channels 0..15; other numbers do nothing.
  void PlaySE(int32_t channel, bool loop, int32_t playCount, const std::string& fileName);
  void PlayVoice(int32_t channel, const std::string& fileName, float volume);
  void PlaySystemSound(const std::string& fileName);
  void StopVoices();
  void ReleaseVoices();
  // New game: music, voices, background sounds, background voices and both sound-effect
  // families stopped, their channels released and the saved music and background voices
  // forgotten.
  void StopStorySounds();
  // Both sound-effect families: every channel stopped and its kit handle given back.
  void ReleaseSEChannels();
  void ReleaseHSEChannels();
  // Before a movie: sound effects and voices stopped and released, the music stopped (not
  // released) and its name forgotten; background sounds play on.
  void StopAllSoundsForMovie();

  void SetFadeBlack();
  // The level at once and held there: a running timed fade is dropped, not finished.
  void SetFadeLevel(float level);
  // A timed fade from the current level to `target` over `frames` frames.
  void StartTimedFade(float target, int32_t frames);
  // Completes a running timed fade, then starts one to `target` (at once for 0 frames).
  void FadeTo(float target, int32_t frames);
  // A running timed fade lands on its target at once.
  void FinishTimedFade();
  // A fade that moves the level toward `target` by `speed` a frame.
  void StartSpeedFade(float target, float speed);
  void RequestQuit() { quitRequested = 1; }
  void RegisterCommandName(const std::string& name, uint32_t colour);
  // A label (0x2040FF) or macro (0x80FF) name for the debug script view.
  void RegisterLabelName(const std::string& name, uint32_t colour);
  void ResetCamera();
  void ResetScreen();
  // Loads the card table and the shared card collection once.
  void LoadCardData();
  bool OpenConfigScreen(const std::string& page);
  void OpenLoadScreen();
  void OpenSaveScreen();
  int32_t GetScore() const;
  int32_t GetHiScore() const;
  // Builds the ImGui fonts once (start-up's font set-up).
  void LoadFonts();
  // Starts the ImGui fonts on their own thread once the progress screen shows (LoadFonts takes
  // them over).
  void BeginFontsBehindProgress();

  int32_t mainScreen;
  CAdvScript* script = nullptr;
  CInput input;
  CGlobalFlag globalFlag;
  FrameRate frameRate;
  CMouseCursor mouseCursor;
  CRand rand;
  CardDatabase* cardDatabase = nullptr;
  CardDeck* globalCardDeck = nullptr;
  CSmartPhone* smartPhone = nullptr;
  CBGM bgm;
  std::array<CSE, 16> se;
  CBackgroundSE backgroundSe;
  std::array<CHSE, 16> hse;
  CBackgroundHSE backgroundHse;
  CSEHandler seHandler;
  CSystemSound systemSound;
  std::array<CVoice, 16> voice;
  CVoiceHandler voiceHandler;
  CSpriteHandler spriteHandler;
  CLayerHandler layerHandler;

  // Screen fade: positive white, negative black, magnitude 1 opaque.
  float fadeSpeed = 0.0f;
  float fadeSpeedTarget = 0.0f;
  int32_t fadeFramesLeft = 0;
  int32_t fadeFrames = 0;
  float fadeStart = 0.0f;
  float fadeTarget = 0.0f;
  float fadeLevel = 0.0f;

  int32_t drawSkipCount = 0;
  uint8_t drawRequested = 0;
  uint32_t frameNumber = 0;  // one more at the start of each frame
  // 0 while the program's start-up log waits for its first progress picture and its first
  // drawn frame; a main object made elsewhere (tests, tools) notes none.
  uint8_t firstProgressNoted = 1;
  uint8_t firstFrameNoted = 1;

  CameraValue cameraX;
  CameraValue cameraZoomX{1.0f, 0.0f};
  CameraValue cameraY;
  CameraValue cameraZoomY{1.0f, 0.0f};
  CameraValue cameraAngle;  // degrees
  float shakeX = 0.0f;
  float shakeY = 0.0f;
  float zoomShakeX = 0.0f;
  float zoomShakeY = 0.0f;
  CameraValue cameraDepth{1024.0f, 0.0f};
  ScreenPoint cameraCentre;
  std::array<CurveTrack, kCameraTrackCount> cameraTracks;
  float focalLength = 1024.0f;
  ScreenPoint screenCentreCopy;
  CameraValue screenX;
  CameraValue screenZoomX{1.0f, 0.0f};
  CameraValue screenY;
  CameraValue screenZoomY{1.0f, 0.0f};
  ScreenPoint screenCentre;
  std::array<CurveTrack, kScreenTrackCount> screenTracks;

  uint8_t axisMode = 1;
  uint8_t quitRequested = 0;
  int32_t dialogState = -1;
  int32_t quakeFrames = 0;
  int32_t quakeAmplitude = 8;
  // The screen quake's shift, drawn at the end of a frame and presented by the next drawn one.
  int32_t quakeOffsetX = 0;
  int32_t quakeOffsetY = 0;
  int32_t progressLastTime = 0;
  uint32_t backgroundColour = 0;
  uint8_t battleFastMode = 0;
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
  uint8_t systemScreenOpen = 0;
  std::string systemSettingsPath;
  uint8_t positionReadout = 0;
  uint8_t safeMode = 0;
  uint8_t imguiVisible = 1;
  CMaterials* materials = nullptr;
  std::vector<std::pair<std::string, uint32_t>> scriptViewNames;
  std::vector<std::pair<std::string, uint32_t>> commandNames;
  // Open ImGui screens are counted by their holds (io/imgui_screen_hold.h).
  // The backlog line the player chose to go back to, while the dialog asks.
  BacklogSnapshot backlogJump{};
  int32_t progressPhase = 0;
  int32_t progressTotal = 0;
  int32_t progressDone = 0;
  int32_t progressSteps = 0;
  std::vector<uint32_t> usedCharBitmap;
  ImFont* fontAtlasFont = nullptr;
  uint8_t fontsRequested = 1;
  // The script file and 0-based line last run or reported.
  ScriptLocation currentLineInfo;
  // Set once a click effect was made this frame: one a frame at most.
  uint8_t clickEffectShown = 0;
  // The screen a frame with overlays (the click effect over everything of the game's, the
  // position readout, the debug windows) or a save notice is shown from, so that the main screen
  // keeps the game's picture alone; -1 until such a frame.
  int32_t overlayScreen = -1;

 private:
  void StepCameraTracks();
  void ToggleWindowMode();
  void StepFade();
  void StepSounds();
  void DrawFrame(bool imguiFrameStarted);
  void DrawGameTasks();
  void DrawLaidAsideEffects();
  // The screen to present: the main screen, or the overlay screen holding it with the overlays.
  int32_t DrawOverlays(const ImDrawData* imgui);
  int32_t OverlayScreen();
  void DrawFadeOverlay();
  // The fade's colour and opacity; false when the screen is not faded.
  bool FadeShade(uint32_t* colour, int32_t* alpha) const;
  void KeepWhatTheNoticeCovers(const CInformationImageDisplay& notice);
  void PutBackWhatNoticesCovered(bool kept);
  void DrawPositionReadout();
  void StepQuake();
  void FillScreen(uint32_t colour, int32_t alpha);

  // Click effects drawn this frame with nothing of the game's drawn over them yet.
  std::vector<Task*> laidAsideEffects;
  // The game's picture under each save notice drawn this frame, taken just before the notice
  // drew, to be put back into the main screen once the frame is shown: the notice tells of a
  // save and is no part of the picture the next save keeps.
  struct Covered {
    int32_t graph = -1;
    int32_t x = 0, y = 0;
  };
  std::vector<Covered> coveredByNotices;
};

// Set by the constructor; the root through which every subsystem reaches the game.
extern CMain* g_main;

// One click-effect particle.
class CCursorEffect : public Task {
 public:
  CCursorEffect();
  void Update() override;
  void Draw() override;

  int32_t frame = 0;
  float x = 0.0f;
  float y = 0.0f;
  float vx = 0.0f;
  float vy = 0.0f;
  float alpha = 1.0f;
  float spare = 0.0f;
  float fade = 1.0f;
  CSprite* sprite = nullptr;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  int32_t delay = 0;
};

inline constexpr int32_t kCursorEffectKind = 20;
inline constexpr float kCursorEffectPriority = 11000.0f;
