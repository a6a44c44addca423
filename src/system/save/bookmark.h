// The graphic save, load and select screen: a scrolling list of the save slots, one row each,
// showing what every slot holds. A row (or its delete button) asks its question through the
// dialog; the screen acts on the answer once the dialog is gone: a saved or deleted row is built
// again, a load or a chosen slot closes the screen. Its creator forgets it; it deletes itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/task.h"
#include "display/surface.h"
#include "settings/save/game_data.h"

class CGameData;
class CSpriteButtonCtrl;
struct SaveLoadDesignSettings;

class CBookmark : public Task {
 public:
  static constexpr int32_t kKind = kConfigScreenKind;
  static constexpr float kPriority = 5600.0f;
  // What the screen is for, from the mode names "select", "load" and "save".
  static constexpr int32_t kModeSelect = 0;
  static constexpr int32_t kModeLoad = 1;
  static constexpr int32_t kModeSave = 2;
  // Row i is button kFirstRowButton + 2i of the slot list and its delete button the one after.
  static constexpr int32_t kFirstRowButton = 5;
  static constexpr int32_t kBackButton = 1;
  // The last row whose two buttons fit the slot list's slots.
  static constexpr int32_t kLastFittingRow = 246;
  // Frames of the transitions and of a row's slide-in, and how far left a row starts.
  static constexpr int32_t kTransitionFrames = 30;
  static constexpr int32_t kSlideFrames = 30;
  static constexpr int32_t kSlideDistance = 64;
  // An unknown mode name is logged and the screen closes in its first update.
  explicit CBookmark(const std::string& modeName);
  ~CBookmark() override;
  CBookmark(const CBookmark&) = delete;
  CBookmark& operator=(const CBookmark&) = delete;

  int32_t GetSize() override { return sizeof(*this); }
  void Update() override;
  void Draw() override;

  static int32_t RowButton(int32_t row) { return kFirstRowButton + 2 * row; }
  static int32_t DeleteButton(int32_t row) { return kFirstRowButton + 2 * row + 1; }

  struct Row {
    bool built = false;
    bool holdsSave = false;
    // Frames of the slide-in done; the row is in place at kSlideFrames.
    int32_t slideTime = kSlideFrames;
  };

  int32_t mode = -1;
  int32_t frameCounter = 0;
  CSurface background;
  int32_t backgroundX = 0, backgroundY = 0;
  CSpriteButtonCtrl* slotList = nullptr;
  CSpriteButtonCtrl* backSet = nullptr;
  // The dialog asked last (its kind, 0 before any) and the slot it was asked about.
  int32_t pendingDialog = 0;
  int32_t chosenSlot = 0;
  // The layout's slot count; rows 0 to lastRow are listed (lastRow is below it when the list
  // cannot hold them all).
  int32_t slotCount = 0;
  int32_t lastRow = -1;
  // The next row the background pass builds (counting down), and its period in frames.
  int32_t buildCursor = -1;
  int32_t buildPeriod = 10;
  std::vector<Row> rows;
  // The list's scroll as it was last seen, kept for the next opening.
  float scrollPosition = 0.0f;
  // A dialog lived at the last update: its answer is read once it is gone.
  bool dialogOpen = false;

 private:
  const SaveLoadDesignSettings& Layout() const;
  void CreateButtonSets();
  void LoadBackground();
  // Rows due this frame: the visible ones, then one of the rest.
  void BuildDueRows();
  // Builds (or builds again) row i; true when its slot holds a save.
  bool BuildRow(int32_t row);
  void AddSaveContents(int32_t row, float rowX, float rowY, const CGameData& slot);
  void SlideRows();
  void TakeOffMarks();
  // Acts on the dialog's answer, once it has gone; false when the screen closed.
  bool DialogAnswered();
  void HandleRowDecision();
  // Whether the list has a row the player can choose (or one not built yet).
  bool AnyRowChoosable() const;
  void AskDialog(int32_t dialogKind, int32_t slot);
  void Close();
};
