// What the widgets ask of the story above them: its buttons locked while a widget has the player,
// its script threads held, its message window hidden and shown again, the variables a widget
// publishes, the shop window it forgets, and the smartphone with the chat the backlog keeps. The
// adventure host's side is installed when the main object is made and removed when it goes
// (src/adv/story_hosts.h); without a host no story is running.
#pragma once

#include <cstdint>
#include <string>

class CShopWindow;
class CSound;
class CSmartPhone;
class SmartPhoneChatLog;

// What the water gun reads of one layer of the story.
struct WaterGunLayerView {
  bool characterImage = false;  // a picture from the "chara\" folders
  bool eventCg = false;         // a picture from the "cg\" folders
  bool workSurface = false;     // renders into a screen-sized surface first
  int32_t screenX = 0;
  int32_t screenY = 0;
  float worldScaleX = 1.0f;
  float worldScaleY = 1.0f;
  std::string fileName;
};

class CWidgetHost {
 public:
  CWidgetHost() = default;
  virtual ~CWidgetHost() = default;
  CWidgetHost(const CWidgetHost&) = delete;
  CWidgetHost& operator=(const CWidgetHost&) = delete;

  // Whether a story is running: the calls on its buttons, threads and window change nothing
  // without one.
  virtual bool HasStory() const = 0;
  virtual void LockButtons() = 0;
  virtual void UnlockButtons() = 0;
  // Whether the script threads run.
  virtual void SetScriptsActive(bool active) = 0;
  virtual bool IsMessageWindowShown() const = 0;
  virtual void ShowMessageWindow() = 0;
  virtual void HideMessageWindow() = 0;
  // The script variable, created when missing, takes the number.
  virtual void SetScriptVariable(const std::string& name, double value) = 0;
  // The story forgets its shop window when it is this one.
  virtual void ForgetShopWindow(const CShopWindow* window) = 0;
  // Where the main object keeps its smartphone; null without a main object.
  virtual CSmartPhone** SmartPhoneSlot() = 0;
  // The smartphone chat's history, which the backlog keeps; null without one.
  virtual SmartPhoneChatLog* SmartPhoneChat() = 0;

  // Vibe button and otokogi meter.
  // The player clicked the vibe button for `label`: the message window closes, the main thread
  // jumps there (or calls it), voice channel 0 and its background voice stop, and every layer
  // but the first fades out.
  virtual void JumpFromVibeButton(const std::string& label, bool gosub) = 0;
  // The story's own button sounds (over, or click), which the vibe button's choice buttons
  // play; null without a story.
  virtual CSound* StoryButtonSound(bool click) = 0;
  // The main script thread goes on at the label, or calls it as a subroutine (a label the
  // script lacks is its error): the smartphone item panel, the water gun.
  virtual void JumpMainThread(const std::string& label, bool gosub) = 0;
  // --- water gun
  // The layer in slot 0..127; false when the slot is empty.
  virtual bool WaterGunLayer(int32_t /*slot*/, WaterGunLayerView* /*view*/) const {
    return false;
  }
  // The red (0..255) of the layer's work surface at the screen point; 0 outside the surface or
  // without one.
  virtual int32_t LayerSurfaceRed(int32_t /*slot*/, int32_t /*x*/, int32_t /*y*/) const {
    return 0;
  }
  // The layer in slot 0..127 renders its picture into a work surface from now on (a character
  // picture loaded while the water gun's switch was off has none).
  virtual void GiveLayerWorkSurface(int32_t /*slot*/) {}
  // A drop landed on the layer: its heat rises by 10 and it shakes; the heat after, 0 without a
  // layer.
  virtual int32_t SplashLayer(int32_t /*slot*/) { return 0; }
  // Whether the top or the bottom ADV menu is enabled.
  virtual bool AdvMenusEnabled() const { return false; }
  // The message window's vertical slide offset, 0 without one.
  virtual float MessageWindowSlide() const { return 0.0f; }
};

// Null while there is no main object.
extern CWidgetHost* g_widgetHost;

// Whether a system screen (save, load, configuration) is open: every widget holds still under it.
bool SystemScreenHoldsWidgets();

// g_widgetHost while a story is running, else null.
inline CWidgetHost* WidgetStory() {
  return g_widgetHost && g_widgetHost->HasStory() ? g_widgetHost : nullptr;
}
