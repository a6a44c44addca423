// What the system screens ask of the story above them: what a dialog's answer leaves for the
// script, the actions a yes starts (a save, a load, a new game, the title, a backlog jump, the end
// of a scene or of a replay) and the message window's font, which the staff roll writes in. The
// adventure host's side is installed when the main object is made and removed when it goes
// (src/adv/story_hosts.h); without a host no story is running.
#pragma once

#include <cstdint>
#include <string>

class CSound;

// One medal of the story's table, as the medal list shows it.
struct SystemMedal {
  std::string title;
  std::string on;   // picture of a medal got
  std::string off;  // picture of a medal not got yet
  std::string data;
};

// The story's own button sounds.
enum class StorySound : int32_t { kOver, kClick, kCancel };

class CSystemHost {
 public:
  CSystemHost() = default;
  virtual ~CSystemHost() = default;
  CSystemHost(const CSystemHost&) = delete;
  CSystemHost& operator=(const CSystemHost&) = delete;

  // Whether a story is running: the calls below change nothing without one, and fail.
  virtual bool HasStory() const = 0;
  // What the last dialog left: its yes/no answer (0 yes, 1 no) and the typed text.
  virtual void SetDialogAnswer(double answer) = 0;
  virtual void SetDialogText(const std::string& text) = 0;
  // Back to the state of a new game.
  virtual void ResetStory() = 0;
  // The slot written, or read with the story rebuilt from it; false, logged, when that failed.
  virtual bool SaveGame(int32_t slot) = 0;
  virtual bool LoadGame(int32_t slot) = 0;
  // The automatic save, then the title.
  virtual void ReturnToTitle() = 0;
  // The backlog closes and the story goes back to the line the player picked in it, the
  // backlog's later entries dropped. False, the game and the backlog as they were, when that line
  // cannot be returned to.
  virtual bool JumpToBacklogLine() = 0;
  virtual void EndSceneReplay() = 0;
  // The scene being skipped ends.
  virtual void EndSkippedScene() = 0;
  // The message window's font; empty without a window.
  virtual std::string MessageFontName() const = 0;
  // The story-select answer: the layers released, the menus and the message window new, the
  // script's buttons closed and the main thread at "STORYSELECT".
  virtual void StorySelect() = 0;

  // ---- What the configuration and save screens change while they are open. ----
  // The story's own buttons (menus, the window, script button sets) hold still.
  virtual void LockButtons() = 0;
  virtual void UnlockButtons() = 0;
  virtual bool IsMessageWindowShown() const = 0;
  virtual void ShowMessageWindow() = 0;
  virtual void HideMessageWindow() = 0;
  // A new message window from the named element of the window settings, showing the current
  // line again when `redisplay`; new menus from the named (or the usual) elements.
  virtual void RecreateMessageWindow(const std::string& settingsName, bool redisplay) = 0;
  virtual void RecreateAdvMenus() = 0;
  virtual void RecreateTopMenu(const std::string& settingsName) = 0;
  virtual void RecreateBottomMenu(const std::string& settingsName) = 0;
  // The top or the bottom menu may show itself.
  virtual bool IsMenuEnabled() const = 0;
  // Downloadable content n (0..9) is installed.
  virtual bool IsDlcPresent(int32_t n) const = 0;
  virtual void SetMessageFont(const std::string& fontName) = 0;
  // The message window's text in the option's size: the font rebuilt when the size changed and
  // the current line shown again.
  virtual void ApplyMessageFontSize(float size) = 0;
  // Plays the file on the first voice channel at its volume; an empty name plays the voice
  // already loaded there again from the top.
  virtual void PlayVoice(const std::string& file) = 0;
  // 0..1: the volume the voice rules give the file.
  virtual float GetVoiceVolume(const std::string& file) const = 0;
  // The story's first own sound plays again from the top (a volume test).
  virtual void ReplayFirstSound() = 0;

  // ---- What the gallery, scene and medal screens ask of the story. ----
  // The scene at its label starts, the story reset; its end returns to `returnLine`.
  virtual void StartSceneReplay(const std::string& /*label*/, int32_t /*returnLine*/) {}
  // A scene replay runs.
  virtual bool InSceneReplay() const { return false; }
  // Medal n (0..99) of the story's table; false when the table has none there.
  virtual bool Medal(int32_t /*n*/, SystemMedal* /*medal*/) const { return false; }
  // The sound, loaded or not; null without a story.
  virtual CSound* StorySystemSound(StorySound /*sound*/) { return nullptr; }
  // The main object's screen fade moves toward `target` (-1 black, 0 clear) by `speed` a frame;
  // its level now (0 without a main object).
  virtual void StartScreenFade(float /*target*/, float /*speed*/) {}
  virtual float ScreenFadeLevel() const { return 0.0f; }
  // The screen is going: every slot of the story that holds it is emptied.
  virtual void ForgetScreen(const void* /*screen*/) {}
};

// Null while there is no main object.
extern CSystemHost* g_systemHost;

// g_systemHost while a story is running, else null.
inline CSystemHost* SystemStory() {
  return g_systemHost && g_systemHost->HasStory() ? g_systemHost : nullptr;
}
