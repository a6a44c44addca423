/*
 * Builds the game's main object, wires it to the other modules, runs it and takes it down. The
 * constructor publishes g_main and fills global link structs with addresses of its own members and
 * with small functions that call back into it, so scripts, sprites, sounds and cards share its
 * state without holding the object. Run loads the scripts, repeats Frame until the window closes
 * or a quit is requested, then frees the curves before their table. The destructor saves the card
 * collection and empties the links while the members they point to still exist.
 */
#include "app/main_object.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "adv/layers/adv_layer.h"
#include "adv/layers/layer_host.h"
#include "adv/layers/layer_sub.h"
#include "adv/story_hosts.h"
#include "app/materials.h"
#include "app/start_up.h"
#include "app/start_up_timing.h"
#include "app/state_links.h"
#include "base/files/folders.h"
#include "base/task.h"
#include "card/card_deck.h"
#include "card/card_master.h"
#include "card/card_services.h"
#include "debug/debug_main_links.h"
#include "debug/debug_system.h"
#include "display/blend_mode.h"
#include "display/curve_table.h"
#include "display/particle/effect_host.h"
#include "display/screen_host.h"
#include "display/sprite_host.h"
#include "io/button_host.h"
#include "io/sound_host.h"
#include "kit/file.h"
#include "kit/graph.h"
#include "kit/sound.h"
#include "kit/window.h"
#include "script/interpreter/script_host.h"
#include "settings/damaged_player_file.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"
#include "settings/save/game_save_record.h"
#include "system/config/normal_config.h"
#include "system/config/system_config.h"
#include "system/dialog/dialog_manager.h"
#include "system/extras/system_bgm_mode.h"
#include "system/save/bookmark.h"
#include "system/system_main_links.h"

// Set by the constructor and cleared by the destructor only if it still points to the object being
// destroyed. The link functions test it on each call, so they do nothing or return a default once
// it is null.
CMain* g_main = nullptr;

namespace {

constexpr char kCardCollectionFile[] = "player.json";
// Raised when the shared collection's file did not read and could not be moved aside: it is
// then never saved over. Set again each time a main object loads the collection.
bool g_cardCollectionSaveBlocked = false;

// The save or load screen of the configured bookmark design.
void OpenBookmarkScreen(const char* mode) {
  // Missing settings count as type 0. A type other than 0 or 1 opens no screen.
  const int32_t type = g_defaultSettings ? g_defaultSettings->configDesign.bookmarkType : 0;
  if (type == 0) {
    new CSystemConfig(mode);
  } else if (type == 1) {
    new CBookmark(mode);
  }
}

// Gives back the curve slot of each track and marks the track with -1, so that no track keeps the
// number of a slot that has been freed. This has to happen while the curve table still exists.
void FreeTrackCurves(CurveTrack* tracks, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    FreeCurveSlot(tracks[i].slot);
    tracks[i].slot = -1;
  }
}

// The label pass reaches the progress screen, the window, the debug switch and the debug
// script view through the script links.
void LinkLabelPass() {
  // The functions set here capture nothing and look up g_main or g_defaultSettings when called, so
  // they stay callable while either is null.
  g_scriptMain.isDebugMode = [] {
    return g_defaultSettings != nullptr && g_defaultSettings->debugMode;
  };
  g_scriptMain.processMessage = ProcessMessage;
  // The step count restarts with each phase. A count of 0 also holds back BeginFontsBehindProgress
  // until the progress screen has moved on again.
  g_scriptMain.setProgressPhase = [](int32_t phase) {
    if (!g_main) return;
    g_main->progressPhase = phase;
    g_main->progressSteps = 0;
  };
  // The screen is drawn before the font build is tried, because the build refuses to begin while
  // progressSteps is 0. The caller gets the step count back, or 0 without a main object.
  g_scriptMain.drawProgress = [](float fraction) {
    if (!g_main) return 0;
    g_main->DrawProgressScreen(fraction, 3);
    g_main->BeginFontsBehindProgress();
    return g_main->progressSteps;
  };
  g_scriptMain.clearDebugNames = [] {
    if (g_main) g_main->scriptViewNames.clear();
    ClearDebugSceneMarkers();
  };
  g_scriptMain.registerLabelName = [](const std::string& name, uint32_t colour) {
    if (g_main) g_main->RegisterLabelName(name, colour);
  };
  g_scriptMain.addDebugSceneMarker = AddDebugSceneMarker;
  g_scriptMain.fadeScreenTo = [](float level, int32_t frames) {
    if (g_main) g_main->FadeTo(level, frames);
  };
  g_scriptMain.setScreenFade = [](float level) {
    if (g_main) g_main->SetFadeLevel(level);
  };
  g_scriptMain.stopSoundsForMovie = [] {
    if (g_main) g_main->StopAllSoundsForMovie();
  };
  g_scriptMain.openSaveScreen = [] {
    if (g_main) g_main->OpenSaveScreen();
  };
  g_scriptMain.openLoadScreen = [] {
    if (g_main) g_main->OpenLoadScreen();
  };
  g_scriptMain.openBgmPlayer = [] { new CSystemBGMMode(); };
  // --- legacy handler ---
  // A speed fade takes over from a timed one still running, which would otherwise move the
  // level on and then overwrite the speed fade's target.
  g_scriptMain.setScreenFadeSpeed = [](float speed, float target) {
    // The link takes the speed first, StartSpeedFade the target first. Both are floats, so
    // swapping them would still compile.
    if (g_main) g_main->StartSpeedFade(target, speed);
  };
}

// The adventure host's start-up settings, global flags and new-game resets reach the main
// object through its links.
void LinkAdventureHost(CMain& main) {
  // The links hold addresses, not copies: a change on either side is seen at once by the other,
  // and the pointers are valid only as long as the main object lives.
  g_advMain.globalFlag = &main.globalFlag;
  g_advMain.screenFadeLevel = &main.fadeLevel;
  // Two kinds of fade count as movement: a timed one while it has frames left, and a speed fade
  // while the level differs from its target. After SetFadeLevel(-1) no frames are left and level
  // and target are both -1, so the answer is false.
  g_advMain.screenFadeMoving = [] {
    return g_main && (g_main->fadeFramesLeft > 0 || g_main->fadeLevel != g_main->fadeSpeedTarget);
  };
  g_advMain.axisMode = &main.axisMode;
  g_advMain.cameraCentreX = &main.cameraCentre.x;
  g_advMain.cameraCentreY = &main.cameraCentre.y;
  g_advMain.defaultCentreX = &main.screenCentreCopy.x;
  g_advMain.defaultCentreY = &main.screenCentreCopy.y;
  g_advMain.backgroundColour = &main.backgroundColour;
  // The reset methods only put the values back. The curve slots held by the tracks are released
  // separately here, otherwise they would stay taken.
  g_advMain.resetCameraAndScreen = [] {
    if (!g_main) return;
    g_main->ResetCamera();
    FreeTrackCurves(g_main->cameraTracks.data(), g_main->cameraTracks.size());
    g_main->ResetScreen();
    FreeTrackCurves(g_main->screenTracks.data(), g_main->screenTracks.size());
  };
  g_advMain.stopStorySounds = [] {
    if (g_main) g_main->StopStorySounds();
  };
  g_advMain.smartPhone = &main.smartPhone;
  g_advMain.systemSound = &main.systemSound;
  g_systemMain.dialogResult = &main.dialogState;
  g_systemMain.quitRequested = &main.quitRequested;
  g_systemMain.systemScreenOpen = &main.systemScreenOpen;
  g_systemMain.fadeOutBlocking = [] {
    if (g_main) g_main->FadeOutBlocking();
  };
  // Sets the level outright, then lets a speed fade bring it to 0. With level -1 and step 0.05 the
  // fade starts at -1 with target 0 and speed 0.05; a timed fade still running is dropped.
  g_systemMain.startFadeFrom = [](float level, float step) {
    if (!g_main) return;
    g_main->fadeLevel = level;
    g_main->StartSpeedFade(0.0f, step);
  };
  g_systemMain.stopStorySounds = [] {
    if (g_main) g_main->StopStorySounds();
  };
  g_systemMain.playSystemSound = [](const std::string& file) {
    if (g_main) g_main->PlaySystemSound(file);
  };
  g_systemMain.systemSound = &main.systemSound;
  g_systemMain.globalFlag = &main.globalFlag;
}

}  // namespace

// The order matters. g_main is set before the links, the debug system exists before its label
// switch is linked, and the screen size and centre are stored before ResetCamera and ResetScreen
// read them.
CMain::CMain(int32_t width, int32_t height, int32_t fps, int32_t mainScreen)
    : mainScreen(mainScreen) {
  if (g_globalConfig) {
    // The first four entries of the pad map give the decide, cancel, third and skip masks, in that
    // order. Without a global config the masks keep their initial values.
    input.decideMask = static_cast<uint32_t>(g_globalConfig->padButtonMap[0]);
    input.cancelMask = static_cast<uint32_t>(g_globalConfig->padButtonMap[1]);
    input.thirdMask = static_cast<uint32_t>(g_globalConfig->padButtonMap[2]);
    input.skipMask = static_cast<uint32_t>(g_globalConfig->padButtonMap[3]);
  }
  // This function may capture the object itself, since input is a member and is destroyed along
  // with it.
  input.spawnClickEffect = [this](int32_t x, int32_t y) { SpawnClickEffect(x, y); };
  mouseCursor.Apply();
  usedCharBitmap.assign(kUsedCharWords, 0);

  g_main = this;
  // The blend cache starts as normal blending at 255 while the kit starts without blending:
  // forgotten, the first draw sets the kit to what it asks for.
  ForgetBlendCache();
  InstallStoryHosts();
  g_soundHost.voice0 = &voice[0];
  g_soundHost.systemScreenOpen = &systemScreenOpen;
  g_soundHost.voices = voice.data();
  g_soundHost.voiceCount = static_cast<int32_t>(voice.size());
  g_soundHost.stopVoices = [] {
    if (g_main) g_main->StopVoices();
  };
  g_soundHost.se = se.data();
  g_soundHost.hse = hse.data();
  g_soundHost.seCount = static_cast<int32_t>(se.size());
  g_soundHost.bgm = &bgm;
  g_soundHost.backgroundSe = &backgroundSe;
  g_soundHost.backgroundHse = &backgroundHse;
  g_soundHost.releaseSeChannels = [] {
    if (g_main) g_main->ReleaseSEChannels();
  };
  g_soundHost.releaseHseChannels = [] {
    if (g_main) g_main->ReleaseHSEChannels();
  };
  g_soundHost.sceneSkipping = [] {
    return g_main && g_main->script && g_main->script->IsEndRequested();
  };
  // Replaces the whole struct, functions included, so LinkLabelPass has to come afterwards or its
  // functions would be lost. The pointers are matched by position and must follow the order of the
  // struct's fields.
  g_scriptMain = ScriptMainLinks{&systemScreenOpen, &drawRequested, &input, &rand,
                                 &currentLineInfo,  &commandNames};
  LinkLabelPass();
  g_buttonHost = ButtonHost{&mouseCursor, &input, &screenWidth, &screenHeight, &frameNumber};
  // The address of the deck pointer is passed, not the deck, which does not exist yet. The card
  // code sees it as soon as LoadCardData has made it.
  SetCardMainLinks(CardMainLinks{[] {
                                   if (g_main) g_main->LoadCardData();
                                 },
                                 &globalCardDeck, &battleFastMode});
  g_spriteHost.cache = &spriteHandler;
  g_spriteHost.rand = &rand;
  g_spriteHost.safeMode = &safeMode;
  g_spriteHost.axisMode = &axisMode;
  // Sprites get the base and the curve part of the camera position and depth as separate values,
  // whereas the screen camera further down gets the result of Value(). A default camera is
  // returned without a main object.
  g_spriteHost.camera = [] {
    SpriteCamera camera;
    if (!g_main) return camera;
    camera.x = g_main->cameraX.base;
    camera.xOffset = g_main->cameraX.curve;
    camera.y = g_main->cameraY.base;
    camera.yOffset = g_main->cameraY.curve;
    camera.z = g_main->cameraDepth.base;
    camera.zOffset = g_main->cameraDepth.curve;
    camera.focalLength = g_main->focalLength;
    camera.centreX = g_main->cameraCentre.x;
    camera.centreY = g_main->cameraCentre.y;
    return camera;
  };
  g_effectHost.rand = &rand;
  g_effectHost.mouseX = &input.mouseX;
  g_effectHost.mouseY = &input.mouseY;
  g_effectHost.systemScreenOpen = &systemScreenOpen;
  g_screenHost.axisMode = &axisMode;
  LinkAdventureHost(*this);
  LinkAdventureState(*this);
  g_screenHost.screenWidth = &screenWidth;
  g_screenHost.screenHeight = &screenHeight;
  g_screenHost.backgroundColour = &backgroundColour;
  // The constructor parameter has the same name as the member. Without this-> the link would keep
  // the address of the parameter, which is gone when the constructor returns.
  g_screenHost.mainScreen = &this->mainScreen;
  g_screenHost.quakeFrames = &quakeFrames;
  g_screenHost.quakeAmplitude = &quakeAmplitude;
  g_screenHost.camera = [] {
    ScreenCamera camera;
    if (!g_main) return camera;
    camera.x = g_main->cameraX.Value();
    camera.y = g_main->cameraY.Value();
    camera.zoomX = g_main->cameraZoomX.Value();
    camera.zoomY = g_main->cameraZoomY.Value();
    camera.angle = g_main->cameraAngle.Value();
    camera.shakeX = g_main->shakeX;
    camera.shakeY = g_main->shakeY;
    camera.zoomShakeX = g_main->zoomShakeX;
    camera.zoomShakeY = g_main->zoomShakeY;
    camera.screenX = g_main->screenX.Value();
    camera.screenY = g_main->screenY.Value();
    camera.screenZoomX = g_main->screenZoomX.Value();
    camera.screenZoomY = g_main->screenZoomY.Value();
    camera.centreX = g_main->cameraCentre.x;
    camera.centreY = g_main->cameraCentre.y;
    return camera;
  };
  // The links above already hold the addresses of these two, so they see the size from here on.
  // ResetScreen needs it to work out the centre.
  screenWidth = width;
  screenHeight = height;
  // Has to come before the next lines, which take the address of showLayerLabels inside the debug
  // system.
  SetDebugSystem(new CDebugSystem());
  // Links the address of the script pointer, so the host that Run creates later is found without
  // linking again.
  g_advMain.script = &script;
  g_advMain.showLayerLabels = &g_debugSystem->showLayerLabels;
  g_debugMain.saveGlyphRanges = &SaveGlyphRanges;
  g_debugMain.currentLineInfo = &currentLineInfo;
  g_debugMain.scriptViewNames = &scriptViewNames;
  g_debugMain.commandNames = &commandNames;
  g_advMain.systemScreenOpen = &systemScreenOpen;
  g_advMain.mouseX = &input.mouseX;
  g_advMain.mouseY = &input.mouseY;
  g_advMain.backlogJump = &backlogJump;
  g_advMain.openConfigScreen = [](const std::string& page) {
    return g_main && g_main->OpenConfigScreen(page);
  };
  g_advMain.safeMode = &safeMode;
  g_advMain.overlayVisible = &imguiVisible;
  // Returns null when there is no script host or the slot has no layer, so callers have to check
  // the result.
  g_layerSubContext.findLayerSub = [](int32_t slot) -> const CAdvLayerSub* {
    const CAdvScript* host = LayerScriptHost();
    const CAdvLayer* layer = host ? host->GetLayer(slot) : nullptr;
    return layer ? layer->GetLayerSub() : nullptr;
  };
  g_layerSubContext.voiceSpeaking = &VoiceZeroSpeaks;

  if (g_globalConfig) g_globalConfig->ApplyWindowMode();
  ScreenFlip();

  // The schedule begins here, and 0 switches pacing off. At 60 the frame time is 1092266 in 16.16
  // fixed point, which gives frames of 16, 17, 16 and 17 ms. If the first Wait comes 250 ms or
  // more late because of loading, it restarts the schedule.
  frameRate.Start(static_cast<uint32_t>(fps));

  // ResetCamera copies this centre into cameraCentre, so it must be set first. Whole-number
  // division applies: 1280 by 720 gives 640 and 360.
  screenCentreCopy = {width / 2, height / 2};
  ResetCamera();
  ResetScreen();

  // The counterpart, ShutdownTaskSystem, is called at the end of Run and not in the destructor.
  StartTaskSystem();
  // The game data is owned by this object although it is reached through a global; the destructor
  // deletes it and clears the pointer.
  g_gameData = new CGameData(g_defaultSettings ? g_defaultSettings->saveExtension
                                               : std::string(kDefaultSaveExtension));
  g_gameData->thumbnailSource = mainScreen;
  materials = new CMaterials();
  RegisterSettingFonts();
}

// If another main object has taken over g_main, the shared links belong to that one and are left
// alone. Only the links still belonging to this object are emptied.
CMain::~CMain() {
  DiscardImGuiFontBuild();
  if (g_main == this) {
    // The card code lets go of the database and the random generator before the database is
    // deleted below.
    SetCardServices(nullptr, nullptr);
    SetCardMainLinks(CardMainLinks());
  }
  delete cardDatabase;
  cardDatabase = nullptr;
  // The deck exists only if LoadCardData ran. Otherwise nothing is saved and the collection file
  // stays as it is.
  if (globalCardDeck) {
    // A damaged file that could not be moved aside is never written over.
    if (!g_cardCollectionSaveBlocked) {
      globalCardDeck->SaveJson(g_saveDataFolder + kCardCollectionFile);
    }
    delete globalCardDeck;
    globalCardDeck = nullptr;
  }
  // Kept in a local so the debug system can be deleted after the global has been cleared. The
  // layer label link points into it and is therefore cleared first as well.
  CDebugSystem* debug = g_debugSystem;
  g_advMain.showLayerLabels = nullptr;
  g_debugMain = DebugMainLinks{};
  SetDebugSystem(nullptr);
  delete debug;
  delete g_gameData;
  g_gameData = nullptr;
  delete materials;
  materials = nullptr;
  // A handle of -1 means that no overlay screen was made.
  if (overlayScreen != -1) DeleteGraph(overlayScreen);
  overlayScreen = -1;
  for (const Covered& covered : coveredByNotices) DeleteGraph(covered.graph);
  coveredByNotices.clear();
  // Run leaves this null when it returns, and deleting null does nothing. The links are still in
  // place here, as they are only emptied below.
  delete script;
  script = nullptr;
  // Members are destroyed after the destructor body ends, so emptying the links here ensures that
  // none of them points to a dead member.
  if (g_main == this) {
    g_main = nullptr;
    g_spriteHost = SpriteHost();
    g_effectHost = EffectHost();
    g_screenHost = ScreenHost();
    RemoveStoryHosts();
    g_soundHost = SoundHost();
    g_scriptMain = ScriptMainLinks();
    g_buttonHost = ButtonHost();
    g_advMain = AdvMainLinks();
    UnlinkAdventureState();
    g_systemMain = SystemMainLinks();
    g_layerSubContext = LayerSubContext();
  }
}

// CheckForUpdate decides whether the game starts at all: on false the script host is never made
// and only the clean-up runs. In the loop, messages are processed before quitRequested is tested,
// so a quit requested while they are handled ends the loop without another frame.
void CMain::Run() {
  CreateCurveTable();
  systemSettingsPath = g_dataFolder + (g_defaultSettings ? g_defaultSettings->systemFile : "");
  drawSkipCount = 0;
  if (CheckForUpdate()) {
    delete script;
    script = new CAdvScript();
    NoteStartUpStep("update check done, script host made");
    script->LoadSystemAndScript(systemSettingsPath);
    NoteStartUpStep("system, tables and scripts loaded");
    LoadFonts();
    NoteStartUpStep("ImGui fonts built");
    while (ProcessMessage() == 0 && !quitRequested) Frame(true);
  }
  // The update path ends the run before the host exists; the task heap and the curve table
  // still go.
  ShutdownTaskSystem();
  // The script host is deleted while the curve table still exists, and the camera and screen
  // tracks are released before DestroyCurveTable because their slots come from that table.
  delete script;
  script = nullptr;
  FreeTrackCurves(cameraTracks.data(), cameraTracks.size());
  FreeTrackCurves(screenTracks.data(), screenTracks.size());
  DestroyCurveTable();
}

// Called on each progress draw, but starts the build at most once: it returns if no fonts are
// wanted, the font is already there, no step has been counted, or a build has begun.
void CMain::BeginFontsBehindProgress() {
  // Once the progress screen is up, the ImGui atlas is rasterised while it turns; the run takes
  // the atlas over where it loads the fonts.
  if (!fontsRequested || fontAtlasFont || progressSteps == 0 || ImGuiFontBuildBegun()) return;
  // The language mode is chosen as in LoadFonts, 0 without a config. Keep the two alike, so the
  // atlas begun here is the one asked for there.
  BeginImGuiFontBuild(g_globalConfig ? g_globalConfig->languageMode : 0);
}

// Clearing the request first makes a second call do nothing and also keeps
// BeginFontsBehindProgress from starting another build.
void CMain::LoadFonts() {
  if (!fontsRequested) return;
  fontsRequested = 0;
  if (!fontAtlasFont) {
    fontAtlasFont = LoadImGuiFonts(g_globalConfig ? g_globalConfig->languageMode : 0);
  }
}

// Valid channels run from 0 to se.size() - 1; others are ignored. The negative test comes first,
// before the number is used as an index.
void CMain::PlaySE(int32_t channel, bool loop, int32_t playCount, const std::string& fileName) {
  if (channel < 0 || channel >= static_cast<int32_t>(se.size())) return;
  se[channel].Load(fileName);
  se[channel].Play(loop, 0, 0, playCount);
}

// Unlike PlaySE there is no separate load step, as the voice's Play takes the file name itself.
// Channels out of range are ignored.
void CMain::PlayVoice(int32_t channel, const std::string& fileName, float volume) {
  if (channel < 0 || channel >= static_cast<int32_t>(voice.size())) return;
  voice[channel].Play(false, 0, fileName, volume);
}

void CMain::PlaySystemSound(const std::string& fileName) {
  // Returning before Load leaves a system sound that is already playing untouched.
  if (fileName.empty()) return;
  systemSound.Load(fileName);
  systemSound.Play(false, 0, 0, 1);
}

void CMain::StopVoices() {
  for (CVoice& v : voice) v.Stop();
}

// Gives the kit handles back, not just silence. A handle can exist while loaded is still false; it
// is then deleted without being stopped. The fields are reset so that no voice keeps a deleted
// handle or the name of its file.
void CMain::ReleaseVoices() {
  for (CVoice& v : voice) {
    CVoiceObject& o = v.voice;
    if (o.loaded && o.handle != -1) StopSoundMem(o.handle);
    if (o.handle != -1) DeleteSoundMem(o.handle);
    o.handle = -1;
    o.loaded = false;
    o.volumeCache = -1.0f;
    v.fileName.clear();
  }
}

namespace {

// Stops the sound and gives its kit handle back; the object loads again on its next play.
void ReleaseSound(CSound& sound) {
  if (sound.loaded && sound.handle != -1) StopSoundMem(sound.handle);
  if (sound.handle != -1) DeleteSoundMem(sound.handle);
  sound.handle = -1;
  sound.loaded = false;
  sound.volumeCache = -1.0f;
}

// Keeps the handle and the loaded state, in contrast to ReleaseSound, so the sound stays in
// memory.
void StopPlaying(CSound& sound) {
  if (sound.loaded && sound.handle != -1) StopSoundMem(sound.handle);
}

}  // namespace

// Clears the playing marks in the save data as well as the sounds, so that the records do not
// claim music or a background voice that has been stopped. The effect channels and voices lose
// their handles, while the music and background effects are only stopped. The system sound is not
// touched.
void CMain::StopStorySounds() {
  if (g_gameData && g_gameData->gameSaveRecord) {
    g_gameData->gameSaveRecord->bgmState.playing = 0;
    g_gameData->gameSaveRecord->backgroundVoiceState.playing = 0;
  }
  if (g_gameData) g_gameData->scriptSaveData.soundInfo.backgroundVoiceInfo.clear();
  bgm.name.clear();
  StopPlaying(bgm.Current());
  StopVoices();
  ReleaseVoices();
  // The records now say no background voice plays: none may play on into the next game.
  for (CVoice& v : voice) v.StopBackground();
  StopPlaying(backgroundSe.Current());
  ReleaseSEChannels();
  StopPlaying(backgroundHse.Current());
  ReleaseHSEChannels();
}

void CMain::ReleaseSEChannels() {
  for (CSE& channel : se) ReleaseSound(channel);
}

void CMain::ReleaseHSEChannels() {
  for (CHSE& channel : hse) ReleaseSound(channel);
}

// Leaves the save records as they are, unlike StopStorySounds, and does not touch backgroundSe or
// backgroundHse.
void CMain::StopAllSoundsForMovie() {
  ReleaseSEChannels();
  ReleaseHSEChannels();
  StopVoices();
  ReleaseVoices();
  bgm.name.clear();
  StopPlaying(bgm.Current());
}

// The target is set along with the level, so a speed fade has no distance left to cover.
void CMain::SetFadeBlack() {
  fadeLevel = fadeSpeedTarget = -1.0f;
}

// Drops a running timed fade where it is, without visiting its target, and sets both level and
// target so that nothing moves on afterwards.
void CMain::SetFadeLevel(float level) {
  fadeFramesLeft = 0;
  fadeLevel = fadeSpeedTarget = level;
}

// With no frames to run, the level jumps to the target and every fade value agrees. Otherwise the
// fade starts from the current level: from 0 to -1 in 30 frames stores start 0, target -1 and 30
// for both counts.
void CMain::StartTimedFade(float target, int32_t frames) {
  if (frames <= 0) {
    fadeFramesLeft = 0;
    fadeLevel = fadeSpeedTarget = fadeTarget = target;
    return;
  }
  fadeStart = fadeLevel;
  fadeTarget = target;
  fadeFrames = fadeFramesLeft = frames;
}

// The speed target has to follow the level, or the link that reports a moving fade would still see
// a difference.
void CMain::FinishTimedFade() {
  if (fadeFramesLeft > 0) {
    fadeLevel = fadeSpeedTarget = fadeTarget;
    fadeFramesLeft = 0;
  }
}

// A fade still running is first taken to its end, so the new one starts from the old target. If a
// fade to -1 has 10 frames left, FadeTo(0, 20) jumps to -1 and then goes to 0 over 20 frames.
void CMain::FadeTo(float target, int32_t frames) {
  FinishTimedFade();
  StartTimedFade(target, frames);
}

// The level itself is kept, so the fade goes on from wherever a timed fade had brought it.
void CMain::StartSpeedFade(float target, float speed) {
  fadeFramesLeft = 0;
  fadeSpeedTarget = target;
  fadeSpeed = speed;
}

// Names are appended in the order of the calls and duplicates are kept. The script and debug links
// hold the address of this list.
void CMain::RegisterCommandName(const std::string& name, uint32_t colour) {
  commandNames.emplace_back(name, colour);
}

void CMain::RegisterLabelName(const std::string& name, uint32_t colour) {
  scriptViewNames.emplace_back(name, colour);
}

// Zoom rests at 1, the other offsets at 0. Curve slots of the camera tracks are not released here;
// callers that need that use FreeTrackCurves as well.
void CMain::ResetCamera() {
  cameraX = {};
  cameraY = {};
  cameraZoomX = {1.0f, 0.0f};
  cameraZoomY = {1.0f, 0.0f};
  cameraAngle = {};
  shakeX = shakeY = zoomShakeX = zoomShakeY = 0.0f;
  cameraDepth = {1024.0f, 0.0f};
  focalLength = 1024.0f;
  cameraCentre = screenCentreCopy;
}

// Reads the stored screen size, so it gives a proper centre only once screenWidth and screenHeight
// are set.
void CMain::ResetScreen() {
  screenX = {};
  screenY = {};
  screenZoomX = {1.0f, 0.0f};
  screenZoomY = {1.0f, 0.0f};
  screenCentre = {screenWidth / 2, screenHeight / 2};
}

// Can be called repeatedly: the database and the deck are made on the first call only, and later
// calls just set the card services again.
void CMain::LoadCardData() {
  if (!cardDatabase) {
    cardDatabase = new CardDatabase();
    cardDatabase->LoadAll();
  }
  if (!globalCardDeck) {
    globalCardDeck = new CardDeck();
    const std::string path = g_saveDataFolder + kCardCollectionFile;
    g_cardCollectionSaveBlocked = false;
    std::error_code error;
    // A file there that does not read would be saved over, empty, when the game ends.
    if (!globalCardDeck->LoadJson(path) &&
        std::filesystem::exists(ResolveDiskPath(path.c_str()), error)) {
      // If the damaged file was moved aside, saving stays allowed and a new file is written at the
      // end. If the move failed, saving is blocked. A file that does not exist never gets here, so
      // a first game can save.
      g_cardCollectionSaveBlocked = !MoveDamagedPlayerFileAside(path);
    }
  }
  SetCardServices(cardDatabase, &rand);
}

// Returns true whichever type is configured. False comes only from the link in the constructor,
// when there is no main object.
bool CMain::OpenConfigScreen(const std::string& page) {
  const int32_t type = g_defaultSettings ? g_defaultSettings->configDesign.configType : 0;
  if (type == 0) {
    new CSystemConfig(page);
  } else if (type == 1) {
    new CNormalConfig(false, false, page);
  }
  return true;
}

void CMain::OpenLoadScreen() {
  // The load screen may turn into the save screen, which saves this picture of the game.
  if (g_gameData) g_gameData->CaptureThumbnail();
  OpenBookmarkScreen("load");
}

void CMain::OpenSaveScreen() {
  // The picture is taken before the screen is created, so that it shows the game and not the save
  // screen.
  if (g_gameData) g_gameData->CaptureThumbnail();
  OpenBookmarkScreen("save");
}

// Returns 0 when no game data or no save record exists.
int32_t CMain::GetScore() const {
  return g_gameData && g_gameData->gameSaveRecord ? g_gameData->gameSaveRecord->score : 0;
}

// The high score is kept in the global flags and not in the save record, so it can be read without
// a game in progress.
int32_t CMain::GetHiScore() const {
  return globalFlag.runState.highScore;
}
