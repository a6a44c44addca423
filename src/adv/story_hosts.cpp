/*
 * Carries requests from message text, widgets and system screens to the running story, its sound
 * channels and its layers. Two objects without data of their own do the work, and three global
 * host pointers lead to them from installation until removal. A request that needs the story looks
 * it up again through g_advMain, so nothing here holds on to a story that has gone. Without a
 * story such a request does nothing or gives a neutral answer: false, null, zero, an empty name,
 * or 1.0 for a voice's volume.
 */
#include "adv/story_hosts.h"

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "adv/background_sounds.h"
#include "adv/backlog/backlog_window.h"
#include "adv/layers/adv_layer.h"
#include "adv/window/message_window.h"
#include "display/surface.h"
#include "display/text/text_host.h"
#include "io/button_set.h"
#include "io/sound_channels.h"
#include "io/sound_host.h"
#include "kit/graph.h"
#include "script/interpreter/script_thread.h"
#include "kit/sound.h"
#include "script/commands/sound/script_bgm.h"
#include "settings/save/game_data.h"
#include "system/system_host.h"
#include "widgets/widget_host.h"

namespace {

// The link holds the address of the story pointer, so either level can be null: the link itself,
// or the pointer it leads to.
CAdvScript* Story() {
  return g_advMain.script ? *g_advMain.script : nullptr;
}

GameSaveRecord* SaveRecord() {
  return g_gameData ? g_gameData->gameSaveRecord : nullptr;
}

void PlayOnChannel(CSound* channel, const std::string& file) {
  if (!channel) return;
  // Load comes first because Play takes no file name and works on what the channel holds.
  channel->Load(file);
  channel->Play(false, 0, 0, 1);
}

// StopSoundMem is reached only with a loaded sound and a real handle; -1 is the library's value
// for a handle that could not be made.
void StopChannel(const CSound* channel) {
  if (channel && channel->loaded && channel->handle != -1) StopSoundMem(channel->handle);
}

// What a water-gun drop does to the layer it lands on.
constexpr int32_t kSplashHeat = 10;
constexpr int32_t kSplashShakeFrames = 2;
constexpr int32_t kSplashShakePower = 4;

// The range test keeps a slot number from a caller, such as -1 or kLayerSlotCount, away from
// GetLayer. Callers treat a bad number, an empty slot and an absent story alike, since all three
// come back as null.
CAdvLayer* StoryLayer(int32_t slot) {
  CAdvScript* story = Story();
  if (!story || slot < 0 || slot >= kLayerSlotCount) return nullptr;
  return story->GetLayer(slot);
}

// The two plain channels go straight to sound channel 0 and work without a story. Starting a
// background sound needs the story, while stopping one uses free functions and does not.
class CStoryTextHost final : public CTextHost {
 public:
  void PlaySound(TextSoundChannel channel, const std::string& file) override {
    CAdvScript* story = Story();
    switch (channel) {
      case TextSoundChannel::kSe:
        PlayOnChannel(SeChannel(0), file);
        break;
      case TextSoundChannel::kHse:
        PlayOnChannel(HseChannel(0), file);
        break;
      case TextSoundChannel::kBackgroundSe:
        if (story) story->PlayBackgroundSE(file, true);
        break;
      case TextSoundChannel::kBackgroundHse:
        if (story) story->PlayBackgroundHSE(file, true);
        break;
    }
  }

  void StopSound(TextSoundChannel channel) override {
    switch (channel) {
      case TextSoundChannel::kSe:
        StopChannel(SeChannel(0));
        break;
      case TextSoundChannel::kHse:
        StopChannel(HseChannel(0));
        break;
      case TextSoundChannel::kBackgroundSe:
        StopBackgroundSeSound();
        break;
      case TextSoundChannel::kBackgroundHse:
        StopBackgroundHseSound();
        break;
    }
  }

  void PlayBgm(const std::string& file, bool loop, int32_t loopStart, int32_t loopEnd) override {
    PlayScriptBgm(loop, loopStart, loopEnd, false, 1.0f, 1.0f, file);
  }

  void StopBgm() override {
    // The record's playing mark is cleared before the music object is looked for, so it goes down
    // even when there is no such object.
    if (GameSaveRecord* record = SaveRecord()) record->bgmState.playing = 0;
    CBGM* bgm = g_soundHost.bgm;
    if (!bgm) return;
    bgm->name.clear();
    // The current index can lie outside the list, and a negative one cast to size_t would become a
    // huge index. Both ends are therefore tested before the cast; the name is already empty by
    // then, whatever the index.
    if (bgm->current >= 0 && bgm->current < static_cast<int32_t>(bgm->objects.size())) {
      StopChannel(&bgm->objects[static_cast<size_t>(bgm->current)]);
    }
  }

  // The number comes from the caller, so it is tested against the list before it is used as an
  // index. A null answer means no picture for that number.
  const CSurface* Gaiji(int32_t n) const override {
    const CAdvScript* story = Story();
    if (!story || n < 0 || n >= static_cast<int32_t>(story->gaiji.size())) return nullptr;
    return story->gaiji[static_cast<size_t>(n)];
  }

  bool AddSpaceAtConversation() const override {
    const CAdvScript* story = Story();
    return story && story->AddSpaceAtConversation;
  }
};

// The widgets and the system screens ask the story for much the same: one object answers both.
class CStoryHosts final : public CWidgetHost, public CSystemHost {
 public:
  bool HasStory() const override { return Story() != nullptr; }
  void LockButtons() override {
    if (CAdvScript* story = Story()) story->LockButtons();
  }
  void UnlockButtons() override {
    if (CAdvScript* story = Story()) story->UnlockButtons();
  }
  void SetScriptsActive(bool active) override {
    if (CAdvScript* story = Story()) story->scriptActive = active ? 1 : 0;
  }
  bool IsMessageWindowShown() const override {
    const CAdvScript* story = Story();
    return story && story->IsMessageWindowShown();
  }
  void ShowMessageWindow() override {
    if (CAdvScript* story = Story()) story->ShowMessageWindow();
  }
  void HideMessageWindow() override {
    if (CAdvScript* story = Story()) story->HideMessageWindow();
  }
  // The leading :: reaches the global function of the same name; without it this method would call
  // itself without end.
  void SetScriptVariable(const std::string& name, double value) override {
    ::SetScriptVariable(name, value);
  }
  void ForgetShopWindow(const CShopWindow* window) override {
    // The pointer is emptied only if it still leads to the window that is going. If window A
    // reports itself after window B has taken the place, B stays.
    if (CAdvScript* story = Story(); story && story->shopWindow == window) {
      story->shopWindow = nullptr;
    }
  }
  // Hands out the place where the phone pointer is kept, not the phone, so that the caller can
  // change the pointer itself.
  CSmartPhone** SmartPhoneSlot() override { return g_advMain.smartPhone; }
  // The result points into the backlog window, so it is good only while that window lives and
  // should be asked for again rather than kept.
  SmartPhoneChatLog* SmartPhoneChat() override {
    CAdvScript* story = Story();
    return story && story->backlogWindow ? &story->backlogWindow->chatLog : nullptr;
  }
  // Closes the window, moves the main thread, silences voice channel 0 in both its uses, then
  // fades the layers. The jump does nothing without a main thread, yet the steps around it still
  // run.
  void JumpFromVibeButton(const std::string& label, bool gosub) override {
    CAdvScript* story = Story();
    if (!story) return;
    story->CloseMessageWindow();
    JumpMainThread(label, gosub);
    story->StopVoice(0);
    if (CVoice* voice = VoiceChannel(0)) voice->StopBackground();
    story->FadeOutLayersExceptFirst();
  }
  // Entry 9 answers a click and entry 8 the other case. The entry is returned without a test for a
  // loaded sound, unlike in ReplayFirstSound.
  CSound* StoryButtonSound(bool click) override {
    CAdvScript* story = Story();
    return story ? &story->sounds[click ? 9 : 8] : nullptr;
  }
  // --- water gun
  bool WaterGunLayer(int32_t slot, WaterGunLayerView* view) const override {
    // A caller may pass a null view to ask only whether the layer exists. On false the view is
    // left untouched, so its fields must not be read then.
    const CAdvLayer* layer = StoryLayer(slot);
    if (!layer) return false;
    if (view) {
      view->characterImage = layer->underChara;
      view->eventCg = layer->underCg;
      view->workSurface = layer->workSurface != nullptr;
      view->screenX = layer->GetScreenX(false, false);
      view->screenY = layer->GetScreenY(false, false);
      view->worldScaleX = layer->GetWorldScaleX(false);
      view->worldScaleY = layer->GetWorldScaleY(false);
      view->fileName = layer->GetFileName();
    }
    return true;
  }
  // Zero stands both for a real pixel without red and for a missing layer, surface or point, so a
  // caller cannot tell these apart from the result.
  int32_t LayerSurfaceRed(int32_t slot, int32_t x, int32_t y) const override {
    const CAdvLayer* layer = StoryLayer(slot);
    if (!layer || !layer->workSurface || layer->workSurface->graph == -1) return 0;
    int r = 0, g = 0, b = 0, a = 0;
    // A point outside the surface reads nothing.
    if (GetPixelGraph(layer->workSurface->graph, x, y, &r, &g, &b, &a) != 0) return 0;
    return r;
  }
  void GiveLayerWorkSurface(int32_t slot) override {
    if (CAdvLayer* layer = StoryLayer(slot)) layer->EnsureScreenSurface();
  }
  int32_t SplashLayer(int32_t slot) override {
    CAdvLayer* layer = StoryLayer(slot);
    if (!layer) return 0;
    // Heat adds up over the hits, while the shake is set afresh and does not grow. Three drops on
    // a layer at heat 0 return 10, 20 and 30, with the shake at 2 frames and power 4 after each.
    layer->hitHeat += kSplashHeat;
    layer->shakeFrames = kSplashShakeFrames;
    layer->shakePower = kSplashShakePower;
    return layer->hitHeat;
  }
  bool AdvMenusEnabled() const override {
    const CAdvScript* story = Story();
    return story && story->IsMenuEnabled();
  }
  float MessageWindowSlide() const override {
    const CAdvScript* story = Story();
    const CAdvText* window = story ? story->MessageWindow() : nullptr;
    return window ? window->slideOffset : 0.0f;
  }
  void JumpMainThread(const std::string& label, bool gosub) override {
    CAdvScript* story = Story();
    // The first thread is the story's main one. The list can be empty or its first entry null, and
    // the jump is then dropped without a message.
    if (story && !story->threads.empty() && story->threads.front()) {
      CScriptThread& main = *story->threads.front();
      if (gosub) {
        main.Gosub(label);
      } else {
        main.Goto(label);
      }
    }
  }
  void SetDialogAnswer(double answer) override {
    if (CAdvScript* story = Story()) story->dialogAnswer = answer;
  }
  void SetDialogText(const std::string& text) override {
    if (CAdvScript* story = Story()) story->dialogText = text;
  }
  void ResetStory() override {
    if (CAdvScript* story = Story()) story->Reset();
  }
  bool SaveGame(int32_t slot) override {
    CAdvScript* story = Story();
    return story && story->SaveGame(slot);
  }
  bool LoadGame(int32_t slot) override {
    CAdvScript* story = Story();
    return story && story->LoadGame(slot);
  }
  // The automatic save runs before the story moves, so that it keeps the place the player is
  // leaving; at the title there is no such place. Its result is ignored: a save that is refused or
  // fails does not hold up the return.
  void ReturnToTitle() override {
    CAdvScript* story = Story();
    if (!story) return;
    if (!story->atTitle) story->AutoSave();
    story->ReturnToTitle("TITLE");
  }
  bool JumpToBacklogLine() override {
    CAdvScript* story = Story();
    if (!story) return false;
    // The window closes before the snapshot is tried, so it is closed even when the jump is
    // refused and false comes back.
    if (story->backlogWindow) story->backlogWindow->Close();
    // A refused snapshot leaves the game and the backlog as they were.
    if (!g_advMain.backlogJump || !story->LoadSnapshot(*g_advMain.backlogJump)) return false;
    // Entries are dropped only once the load has succeeded; dropping them earlier would lose lines
    // of a story that did not move.
    if (story->backlogWindow) story->backlogWindow->DropEntriesAfterJump();
    return true;
  }
  void EndSceneReplay() override {
    if (CAdvScript* story = Story()) story->EndSceneReplay();
  }
  // Only raises the mark. EndRequestedSceneSkip does the rebuilding and lowers it again, and
  // AutoSave refuses to save while it is up.
  void EndSkippedScene() override {
    if (CAdvScript* story = Story()) story->endRequested = true;
  }
  std::string MessageFontName() const override {
    const CAdvScript* story = Story();
    const CAdvText* window = story ? story->MessageWindow() : nullptr;
    return window ? window->messageText.fontName : std::string();
  }
  void StorySelect() override {
    CAdvScript* story = Story();
    if (!story) return;
    // Released through the host, so that no slot keeps pointing at a deleted layer.
    for (int32_t n = 0; n < kLayerSlotCount; ++n) story->ReleaseLayer(n);
    story->RecreateAdvMenus();
    story->RecreateMessageWindow("messagewindow", false);
    if (!story->threads.empty() && story->threads.front()) {
      CScriptThread& thread = *story->threads.front();
      // The loop variable is a reference to the pointer, so setting it to null empties the
      // thread's own entry and not a copy. This comes before the Goto, so the thread does not
      // arrive at its new label with the old buttons.
      for (CSpriteButtonCtrl*& buttons : thread.buttonSets) {
        if (buttons) buttons->Close();
        buttons = nullptr;
      }
      thread.Goto("STORYSELECT");
    }
  }
  void RecreateMessageWindow(const std::string& settingsName, bool redisplay) override {
    if (CAdvScript* story = Story()) story->RecreateMessageWindow(settingsName, redisplay);
  }
  void RecreateAdvMenus() override {
    if (CAdvScript* story = Story()) story->RecreateAdvMenus();
  }
  void RecreateTopMenu(const std::string& settingsName) override {
    if (CAdvScript* story = Story()) story->RecreateTopMenu(settingsName);
  }
  void RecreateBottomMenu(const std::string& settingsName) override {
    if (CAdvScript* story = Story()) story->RecreateBottomMenu(settingsName);
  }
  bool IsMenuEnabled() const override {
    const CAdvScript* story = Story();
    return story && story->IsMenuEnabled();
  }
  // Numbers outside 0 to kDlcCount - 1 count as absent and are stopped before they are used as an
  // index.
  bool IsDlcPresent(int32_t n) const override {
    const CAdvScript* story = Story();
    return story && n >= 0 && n < kDlcCount && story->dlcPresent[static_cast<size_t>(n)] != 0;
  }
  void SetMessageFont(const std::string& fontName) override {
    if (CAdvScript* story = Story()) story->SetMessageFont(fontName);
  }
  void ApplyMessageFontSize(float size) override {
    CAdvScript* story = Story();
    CAdvText* window = story ? story->MessageWindow() : nullptr;
    if (!window) return;
    // The font is set up again only when the size differs, but the message is shown again either
    // way.
    if (window->messageText.sizeScale != size) {
      window->messageText.sizeScale = size;
      window->messageText.SetupFont();
    }
    window->RedisplayMessage();
  }
  void PlayVoice(const std::string& file) override {
    if (CAdvScript* story = Story()) story->PlayVoice(file);
  }
  float GetVoiceVolume(const std::string& file) const override {
    const CAdvScript* story = Story();
    return story ? story->GetVoiceVolume(file) : 1.0f;
  }
  void ReplayFirstSound() override {
    CAdvScript* story = Story();
    // This is the same entry that StorySystemSound gives for kOver; it is played only once it has
    // been loaded.
    if (!story || !story->sounds[0].loaded) return;
    story->sounds[0].Play(false, 0, 0, 1);
  }
  void StartSceneReplay(const std::string& label, int32_t returnLine) override {
    if (CAdvScript* story = Story()) story->StartSceneReplay(label, returnLine);
  }
  bool InSceneReplay() const override {
    const CAdvScript* story = Story();
    return story && story->inSceneReplay != 0;
  }
  // False covers an absent story, a number out of range and an entry that is not present, and
  // leaves the caller's medal untouched. A null medal asks only whether the entry is present.
  bool Medal(int32_t n, SystemMedal* medal) const override {
    const CAdvScript* story = Story();
    if (!story || n < 0 || n >= kMedalCount) return false;
    const MedalEntry& entry = story->medals[static_cast<size_t>(n)];
    if (!entry.present) return false;
    if (medal) *medal = SystemMedal{entry.title, entry.on, entry.off, entry.data};
    return true;
  }
  CSound* StorySystemSound(StorySound sound) override {
    // The "sound"/"system" over, click and cancel files of the system table.
    CAdvScript* story = Story();
    if (!story) return nullptr;
    switch (sound) {
      case StorySound::kOver:
        return &story->sounds[0];
      case StorySound::kClick:
        return &story->sounds[1];
      case StorySound::kCancel:
        return &story->sounds[2];
    }
    // Reached only by a value outside the three named sounds.
    return nullptr;
  }
  void StartScreenFade(float target, float speed) override {
    // The link takes the speed first and the target second, the reverse of this method.
    // StartScreenFade(1.0f, 0.05f) passes on 0.05f, 1.0f; both are floats, so the compiler would
    // not notice a mix-up.
    if (g_scriptMain.setScreenFadeSpeed) g_scriptMain.setScreenFadeSpeed(speed, target);
  }
  float ScreenFadeLevel() const override {
    return g_advMain.screenFadeLevel ? *g_advMain.screenFadeLevel : 0.0f;
  }
  // Only addresses are compared and nothing is read through the pointer, so a screen can report
  // itself while it is being destroyed. The address must be the one the story holds: a pointer to
  // a second base of the same object would not match.
  void ForgetScreen(const void* screen) override {
    CAdvScript* story = Story();
    if (!story || !screen) return;
    if (story->gallery == screen) story->gallery = nullptr;
    if (story->sceneList == screen) story->sceneList = nullptr;
    if (story->medalList == screen) story->medalList = nullptr;
  }
};


// Both objects last as long as the program, so the host pointers cannot outlive what they point
// to.
CStoryTextHost g_storyTextHost;
CStoryHosts g_storyHosts;

}  // namespace

void InstallStoryHosts() {
  g_textHost = &g_storyTextHost;
  // One object serves both pointers, each converted to its own base class, so the two addresses
  // may differ.
  g_widgetHost = &g_storyHosts;
  g_systemHost = &g_storyHosts;
}

// The pointers are null from here on, so code that calls through them has to test them first.
void RemoveStoryHosts() {
  g_textHost = nullptr;
  g_widgetHost = nullptr;
  g_systemHost = nullptr;
}
