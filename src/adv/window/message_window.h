// The story's message window: window image, speaker name box or name plate, the message revealed
// character by character, a face picture, eight extra part images and the continue prompt. It
// slides in and out, scrolls its content when the text runs off the screen, dims lines read
// before in skip mode and is not drawn while the hide key is held.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/task.h"
#include "display/sprite.h"
#include "display/text/text.h"
#include "io/sound.h"
#include "settings/save/game_save_record.h"
#include "settings/save/image_part_record.h"

class CScriptHost;
class CSpriteButtonCtrl;
class CSurface;
class TiXmlElement;

// One extra image drawn over the window, placed relative to the window position.
struct MessageWindowPart {
  uint8_t inUse = 0;
  int32_t x = 0;
  int32_t y = 0;
  CSprite* sprite = nullptr;  // owned while in use
};

// The window's part of the saved game record: the window image and position.
using MessageWindowSaveFields = MessageWindowSaveRecord;

// What the window reads of, and asks of, the adventure host. Everything may stay empty: the
// window then runs as if no scene skip ran, the script were active and no line were read.
struct MessageWindowLinks {
  // Scene skip (endRequested) and the scripts' active flag.
  const CScriptHost* host = nullptr;
  // The current line had been read before.
  const uint8_t* lineWasRead = nullptr;
  // The skip test that completes the opening slide at once.
  std::function<bool()> isSkippingIgnoringRead;
  // Cancel pressed while the window is open: the window that hides the text until asked again.
  std::function<void()> openCloseTextWindow;
  std::function<void()> showOtokogiMeter;
  std::function<void()> hideOtokogiMeter;
  // Shows the saved line again after a load (the host's own message path).
  std::function<void()> redisplaySavedLine;
  // The saved record's window fields; null keeps them out of the save.
  std::function<MessageWindowSaveFields*()> saveFields;
  // The system hover, click and cancel sounds the window's button set starts with.
  CSound* hoverSound = nullptr;
  CSound* clickSound = nullptr;
};

class CAdvText : public Task {
 public:
  // The message-window table has an element of that name to build a window from.
  static bool HasDesign(const std::string& elementName);
  static constexpr int32_t kKind = 51;
  static constexpr float kPriority = 4100.0f;
  static constexpr int32_t kPartSlots = 8;
  // charCounter at this value shows the whole text.
  static constexpr float kAllCharacters = 9999.0f;
  // Frames of the window's slide and of a content scroll.
  static constexpr int32_t kSlideFrames = 30;
  static constexpr int32_t kScrollFrames = 15;

  enum State : int32_t { kOpening = 0, kOpen = 1, kClosing = 2, kClosed = 5 };
  enum PromptEffect : int32_t {
    kPromptNone = 0,
    kPromptBlink,
    kPromptFlipX,
    kPromptFlipY,
    kPromptRotate
  };

  // Builds the window from the element `elementName` of the message-window XML named by the
  // engine configuration; the window starts closed.
  explicit CAdvText(const std::string& elementName, MessageWindowLinks links = {});
  ~CAdvText() override;
  CAdvText(const CAdvText&) = delete;
  CAdvText& operator=(const CAdvText&) = delete;

  void Update() override;
  void Draw() override;

  // One step of the state towards open, or towards closed.
  void Open();
  void Close();
  // The host's hide and show of the window (no name-plate or face change).
  void Hide();
  void Show();
  // Puts the window closed at once, as the end of a scene skip does.
  void PutClosed();

  // A new message. An empty text only takes the prompt away: the last line stays shown.
  void SetMessage(const std::string& speaker, const std::string& text);
  // True once there is nothing left to reveal: no text, or the text has been revealed whole.
  bool IsMessageComplete() const;
  bool IsDramatic() const { return dramatic != 0; }
  // Reveals the whole text at the next draw.
  void CompleteMessage();
  // After a load: the saved line again, when the saved window was opening or open.
  void RedisplayMessage();
  void SetName(const std::string& speaker);
  void SetNamePlate(const std::string& file);
  void SetFace(const std::string& file);
  void SetFontName(const std::string& fontName);

  // Window image (motion 1 becomes current when the image has one), part slots 0..7 (others
  // are ignored; an empty name frees the slot), images pasted onto the face.
  void LoadParts(const std::string& file);
  void SetPartsSlot(int32_t slot, const std::string& file);
  void PasteFaceImage(int32_t x, int32_t y, const std::string& file);

  void StoreToSaveData();
  void RestoreFromSaveData();

  int32_t counter = 0;
  int32_t totalFrames = 0;
  CText messageText;
  float slideOffset = 0.0f;
  CText nameText;
  uint32_t defaultTextColor = 0;
  uint32_t defaultShadowColor = 0;
  uint32_t defaultEdgeColor = 0;
  CSprite promptSprite;
  CSurface* namePlate = nullptr;
  std::string currentText;
  uint8_t dramatic = 0;
  float charCounter = 0.0f;
  int32_t scrollStep = 0;
  float nameAlpha = 0.0f;
  uint8_t nameShown = 0;
  int32_t nameBoxX = 0, nameBoxY = 0;
  int32_t nameTextX = 0, nameTextY = 0;
  std::string name;
  CSprite nameBoxSprite;
  int32_t textX = 0, textY = 0;
  int32_t promptX = 0, promptY = 0;
  CSprite windowSprite;
  float windowX = 0.0f, windowY = 0.0f;
  int32_t faceX = 0, faceY = 0;
  int32_t faceWindowX = 0, faceWindowY = 0;
  float faceScaleX = 1.0f, faceScaleY = 1.0f;
  CSprite* faceSprite = nullptr;
  int32_t faceFade = 0;
  float faceRed = 1.0f, faceGreen = 1.0f, faceBlue = 1.0f;
  CSpriteButtonCtrl* buttonSet = nullptr;
  CSystemSound clickSound, overSound, cancelSound;
  int32_t promptEffect = kPromptNone;
  int32_t promptPositionType = 0;  // 1: after the end of the text; else relative to the window
  uint8_t promptEnabled = 0;
  int32_t promptFade = 0;
  int32_t state = kClosed;
  std::array<MessageWindowPart, kPartSlots> parts{};
  int32_t nameAlign = 0;  // 0 centred, 1 left, 2 right on the name box
  int32_t scrollTarget = 0, scrollCurrent = 0, scrollStart = 0;
  std::string windowImageFile;
  ImagePartRecord faceRecord;
  std::vector<ImagePartRecord> facePastes;

  MessageWindowLinks links;
  // The speaker's text, edge and shadow colours, laid over the font settings' by SetMessage;
  // unset keeps those of the font settings.
  struct LineColours {
    uint32_t text = 0;
    uint32_t edge = 0;
    uint32_t shadow = 0;
  };
  std::optional<LineColours> lineColours;

 private:
  // message_window_settings.cpp
  void ReadSettings(const std::string& elementName);
  void ReadFontElement(const TiXmlElement& font, const std::string& folder);
  void ReadPromptAndSounds(const TiXmlElement* root, const std::string& folder);
  // message_window_update.cpp
  void Slide();
  void Scroll();
  void Reveal();
  // message_window_draw.cpp
  void DrawFace(float x0);
  void DrawNameBox(float x0, float y0, float textAlpha);
  // The alternative-image indicator of the host, while that switch is on.
  void DrawNudeModeIndicator();
  void DrawPrompt(float x0);

  bool SceneSkipRunning() const;
  bool ScriptActive() const;
  bool LineWasRead() const;
  // The message text's time at which its last segment is due.
  int32_t revealEnd_ = 0;
};

// The logical screen height the window slides over.
int32_t MessageWindowScreenHeight();
