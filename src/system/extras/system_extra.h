// The extra menu: one ImGui window over the screen with a page of gallery thumbnails and a page of
// scene thumbnails, a row of icon buttons (the music player, exit) and the music player's window,
// which lists the music room's tracks.
// A gallery thumbnail opens the large view of that entry's pictures; a scene thumbnail starts its
// replay. It fades and zooms in over 30 frames, out over 31 once its exit button is pressed, and
// nothing else closes it. Script threads run on while it is open; it holds the ImGui screen.
#pragma once

#include <imgui.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/task.h"
#include "display/surface.h"
#include "io/imgui_screen_hold.h"
#include "io/sound.h"
#include "system/extras/bgm_player.h"
#include "system/extras/extra_file.h"
#include "system/extras/imgui_screen_frame.h"
#include "system/style/style_sheet.h"

// One thumbnail cell.
struct ExtraListEntry {
  // Empty for a cell not yet seen.
  std::string thumbnailPath;
  std::unique_ptr<CSurface> picture;
  float width = 0.0f;
  float height = 0.0f;
  // The gallery entry number, or the scene record's index.
  int32_t source = -1;
};

class CSystemExtra : public Task {
 public:
  static constexpr int32_t kKind = 45;
  static constexpr float kPriority = 5600.0f;
  static constexpr int32_t kOpening = 0;
  static constexpr int32_t kClosing = 1;
  static constexpr int32_t kOpen = 2;
  static constexpr int32_t kScenePage = 10;
  static constexpr int32_t kGalleryPage = 11;
  static constexpr int32_t kAnimationFrames = 30;
  // Cells past this many are not made, logged: gallery numbers come from the script.
  static constexpr int32_t kMaxEntries = 512;

  // The page text does not matter: the menu always starts on the gallery page.
  explicit CSystemExtra(const std::string& pageText);
  // Writes the global flags and the user options, and puts the system-screen flag back.
  ~CSystemExtra() override;
  CSystemExtra(const CSystemExtra&) = delete;
  CSystemExtra& operator=(const CSystemExtra&) = delete;

  void Update() override;
  void Draw() override;

  // The cells of the gallery page (entries 0 to the largest number; a missing or unseen one a
  // placeholder) or of the scene page; the loader starts over.
  void BuildGalleryList();
  void BuildSceneList();

  std::string pageText;
  StyleSheet style;
  bool styleLoaded = false;
  bool savedSystemScreen = false;
  int32_t state = kOpening;
  int32_t pulseCounter = 0;
  int32_t page = kGalleryPage;
  int32_t language = 0;
  ExtraFile file;
  std::vector<ExtraListEntry> entries;
  int32_t loadCursor = 0;
  CSurface screen;
  float alpha = 0.0f;
  float zoom = 1.0f;
  int32_t countdown = kAnimationFrames - 1;
  ImVec2 tabSize{200.0f, 50.0f};
  ImVec2 iconSize{50.0f, 50.0f};
  ImVec2 thumbnailSize{240.0f, 135.0f};
  bool windowBuilt = false;
  int32_t lastPointerY = 0;
  float scrollVelocity = 0.0f;
  BgmPlayerState player;
  ImGuiFeedbackSounds feedback;
  CSystemSound cancelSound, okSound;

 private:
  // False once the closing has deleted the menu.
  bool Animate();
  // A drag of the list flings it: the pointer's travel this frame becomes the scroll speed.
  void TrackDrag();
  void DrawWindow();
  void DrawTabs();
  void DrawIcons();
  // One page's cells: the next thumbnail loaded, then four columns of cells.
  void DrawCells();
  void OpenLargeView(int32_t entry);
  const std::string& Label(const std::array<std::string, kExtraLanguages>& labels) const;

  ImGuiScreenHold screenHold_;
  // A scene chosen this frame: its replay starts as the update's last act, since the story's
  // reset deletes the menu.
  bool replayChosen_ = false;
  std::string replayLabel_;
};
