// The configuration screen drawn with Dear ImGui: a full-screen window with a column of menu
// buttons on the left and the chosen page on the right. It is the settings screen (system, text,
// input, sound and other settings, help) and the save and load screen. While it lives it holds
// the game (the system-screen flag and an ImGui-screen hold), and it renders its own ImGui frame
// into a surface that it draws with an opening and closing zoom. Closing it saves the user
// options and the global flags. It deletes itself when the player leaves it.
#pragma once

#include <imgui.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "base/task.h"
#include "display/surface.h"
#include "io/imgui_screen_hold.h"
#include "io/sound.h"
#include "io/sound_channels.h"
#include "system/config/slot_info.h"
#include "system/config/system_config_files.h"
#include "settings/save/game_data.h"
#include "system/style/style_sheet.h"
#include "system/text/language_table.h"

// The picture files of kuv\systemConfig\image\ (".png" left off), then the adventure menu
// buttons whose normal images the help page shows.
inline constexpr const char* kSystemConfigFileImages[] = {
    // Section icons.
    "screen", "network", "gamedata", "mouse", "pad", "text", "font", "initialize", "auto", "skip",
    "backlog", "tablet", "voice", "BGM", "master", "license", "upload", "se", "charactervoice",
    "help", "save", "load", "language",
    // Touch gestures.
    "T_swipe-up", "T_swipe-down", "T_swipe-left", "T_swipe-right", "T_single-tap", "T_long-tap",
    "T_pinch-in", "T_pinch-out",
    // Mouse.
    "M_wheel-up", "M_wheel-down", "M_right-click", "M_left-click", "M_leftclick-and-hold",
    // Keys.
    "K_shift", "K_up", "K_down", "K_Right", "K_Left", "K_s", "K_m", "K_f1", "K_f2", "K_f3", "K_f4",
    "K_f5", "K_f6", "K_f7", "K_f8", "K_f9", "K_esc", "K_ctrl", "K_alt+F4", "K_return", "K_space",
    "K_x", "K_z", "A_back"};
// The last one is the backlog window's button; the others are menu buttons.
inline constexpr const char* kSystemConfigMenuImages[] = {
    "config", "save",        "load",       "quicksave",  "quickload", "backlog",
    "back",   "automode",    "skip",       "next",       "volume",    "title",
    "quit",   "voicerepeat", "windowmode", "backlogjump"};
inline constexpr int32_t kSystemConfigFileImageCount =
    static_cast<int32_t>(std::size(kSystemConfigFileImages));
inline constexpr int32_t kSystemConfigImageCount =
    kSystemConfigFileImageCount + static_cast<int32_t>(std::size(kSystemConfigMenuImages));

class CSystemConfig : public Task {
 public:
  static constexpr int32_t kKind = kConfigScreenKind;
  static constexpr float kPriority = 5600.0f;
  enum Page : int32_t {
    kPageSystem = 0,
    kPageText = 1,
    kPageInput = 2,
    kPageSound = 3,
    kPageSave = 6,
    kPageLoad = 7,
    kPageOther = 9,
    kPageHelp = 10,
  };
  enum State : int32_t { kOpening = 0, kClosing = 1, kOpen = 2 };
  // Frames of the opening and the closing zoom.
  static constexpr int32_t kAnimationFrames = 30;

  // "load" opens the load page, "save" the save page, anything else the system page.
  explicit CSystemConfig(const std::string& pageText);
  ~CSystemConfig() override;
  CSystemConfig(const CSystemConfig&) = delete;
  CSystemConfig& operator=(const CSystemConfig&) = delete;

  int32_t GetSize() override { return sizeof(*this); }
  void Update() override;
  void Draw() override;

  static int32_t PageFromText(const std::string& text);

  // ---- Texts ----
  // The icon (a glyph of the icon font, or empty), a blank after a non-empty icon, then the id's
  // label in the current language; an unknown id gives the icon alone.
  std::string Label(const char* icon, const std::string& id) const;
  // The information icon and a blank, then the id's description.
  std::string Description(const std::string& id) const;

  // ---- Row widgets shared by the pages (system_config_rows.cpp) ----
  // A two-column layout named by the id: the icon image centred in a 300-wide first column, the
  // rows in the second.
  void BeginSection(const char* image, const char* id);
  void EndSection();
  // A bordered row with the label, an on/off switch at its right and the description below.
  // True when the switch was clicked.
  bool ToggleRow(const char* icon, const char* id, bool* value, float height);
  // A row with a title, a description, an optional mute button, a 0..100 % slider and an
  // optional test button. True when the test button was pressed.
  bool VolumeRow(const std::string& title, const std::string& description, int32_t* value,
                 bool* mute, bool hasTest);
  // A character's mute button and slider, and a test button that plays the file (none without
  // a file).
  void CharacterVolumeRow(int32_t* value, bool* mute, const std::string& testFile);
  // A button of the given size in the selected colours when selected; true when pressed.
  bool MenuButton(const char* label, const ImVec2& size, bool selected);
  // A help row: the id's label and description over up to seven images, one a column.
  void HelpRow(const char* id, const std::array<const CSurface*, 7>& images);

  // ---- Save and load pages (system_config_save_pages.cpp) ----
  void DrawSaveLoadPage();
  // Reads one slot into its record; slot 0 first resets every record.
  void LoadSlotInfo(int32_t slot);
  void AskSave(int32_t slot);
  void AskOverwrite(int32_t slot);
  void AskLoad(int32_t slot);
  void AskDelete(int32_t slot);
  // Writes the edited comment of the slot into its save. False, with the saved comment kept and
  // the edit undone, when the slot cannot be read or written again.
  bool SaveComment(int32_t slot);

  // ---- Settings pages (system_config_pages.cpp) ----
  void DrawSystemPage();
  void DrawTextPage();
  void DrawInputPage();
  void DrawSoundPage();
  void DrawOtherPage();
  void DrawHelpPage();

  // The picture of the table by its name ("screen", "K_f1", ...; ".png" optional), or of the
  // named adventure menu button; an empty surface for an unknown name.
  const CSurface& Image(const std::string& name) const;
  const CSurface& MenuImage(const std::string& button) const;

  std::string pageText;
  int32_t page = kPageSystem;
  int32_t state = kOpening;
  int32_t counter = kAnimationFrames - 1;
  float fade = 0.0f;
  float zoom = 1.0f;
  int32_t language = 0;
  LanguageTable texts;
  StyleSheet sheet;
  ConfigVoiceEntries voices;
  std::vector<SlotInfo> slots;
  float thumbnailWidth = 240.0f;
  float thumbnailHeight = 135.0f;

  CSystemSound overSound, clickSound, cancelSound, openSound, closeSound, okSound;
  CSystemSound systemSeTest;
  CSE seTest;
  CHSE hseTest;
  CVoice voiceTest;

  // The options at opening, to see a change at closing.
  float openingFontSize = 1.0f;
  int32_t openingLanguage = 0;
  int32_t slotToReread = -1;
  int32_t nextSlotToRead = 0;
  // The slot whose comment the editor has open; -1 none.
  int32_t commentSlot = -1;

  std::array<CSurface, kSystemConfigImageCount> images;
  CSurface background;
  ImVec4 backgroundTint{1.0f, 1.0f, 1.0f, 1.0f};
  int32_t backgroundX = 0, backgroundY = 0;
  ImVec4 backdrop{0.0f, 0.0f, 0.0f, 0.0f};
  CSurface screen;

  bool imguiBuilt = false;
  int32_t frameCount = 0;
  int32_t rowCount = 0;
  int32_t pulseCounter = 0;
  float sampleCounter = 0.0f;
  bool hoveredBefore = false;
  bool activeBefore = false;
  float lastMouseY = 0.0f;
  float scrollVelocity = 0.0f;

 private:
  void ReadFiles();
  void LoadImages();
  void LoadBackground();
  // One frame of the zoom; false when the screen deleted itself.
  bool Animate();
  void ReadInput();
  void StartClosing();
  void SwitchPage(int32_t newPage);
  void DrawMenu();
  void DrawPage();
  void DrawLanguageBox();
  void DrawTextSample();
  void DrawFontSizeRow();
  void DrawResetRow(const char* id, int32_t dialogKind, bool withSound);
  void DrawCredits();
  void DrawCommentEditor(int32_t slot);
  void PlaySound(CSound& sound);

  ImGuiScreenHold screenHold_;
};
