// The paged grid of picture buttons under the galleries, the scene lists and the medal list: the
// owner adds entries (a main cell and up to three overlays each) and builds the first page; the
// grid then turns pages by itself and the owner reads the button set's result.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/task.h"

class CSpriteButtonCtrl;

struct ThumbnailCell {
  std::string image;        // empty: no button
  bool selectable = false;  // an overlay: the slot is in use
  int32_t x = 0, y = 0;     // an overlay's offset from the main cell
  // What the owner says the cell stands for (a record number, say); -1 for nothing.
  int32_t tag = -1;
};

struct ThumbnailEntry {
  ThumbnailCell main;
  // The name overlays find the entry by: its image, unless the owner shows another in its place.
  std::string name;
  std::array<ThumbnailCell, 3> overlays;
  std::string label;
  std::string subCaption;
  int32_t subCaptionX = 0, subCaptionY = 0;
  std::string caption;
  int32_t captionX = 0, captionY = 0;
  // Shown in place of the main image when its file is missing; looked up (and cleared) when the
  // entry's page is first built, so that a long list does not look up every file at once.
  std::string missingImage;
};

class CThumbnailSelect : public Task {
 public:
  static constexpr int32_t kKind = 3;
  static constexpr float kPriority = 500.0f;
  static constexpr int32_t kMaxEntries = 512;
  // A layout file may ask for anything; a page holds at most this many cells on each axis.
  static constexpr int32_t kMaxCellsPerAxis = 64;
  // Button slots from here on belong to the grid: the next and previous page buttons.
  static constexpr int32_t kFirstGridButton = 495;
  static constexpr int32_t kNextButton = 497;
  static constexpr int32_t kPrevButton = 498;
  static constexpr float kSetPriority = 3180.0f;
  static constexpr float kButtonPriority = 3181.0f;
  static constexpr int32_t kPageKeyLockFrames = 30;

  CThumbnailSelect();
  ~CThumbnailSelect() override;
  CThumbnailSelect(const CThumbnailSelect&) = delete;
  CThumbnailSelect& operator=(const CThumbnailSelect&) = delete;

  int32_t GetSize() override { return sizeof(*this); }
  void Update() override;
  void Draw() override {}

  // The owner's pointer to the grid, emptied when the grid goes first (the task list deletes
  // every task at its end, the grid before its screen).
  void SetOwnerSlot(CThumbnailSelect** slot) { ownerSlot_ = slot; }

  // Entries past kMaxEntries are refused (logged once). `tag` is handed back by TagOfButton.
  // Caption places, like overlay offsets, are held within the drawing limit.
  void AddEntry(const std::string& label, const std::string& image, bool selectable,
                const std::string& subCaption, int32_t subX, int32_t subY,
                const std::string& caption, int32_t captionX, int32_t captionY, int32_t tag = -1);
  // The name the last entry added is found by, when it shows another image than its own.
  void SetLastEntryName(const std::string& name);
  // The image the last entry added shows when its own file is missing (logged then).
  void SetLastEntryMissingImage(const std::string& image);
  // Onto every selectable entry whose name is `parentImage`: the first free overlay slot,
  // or the third one again when all three are taken.
  void AddOverlay(const std::string& parentImage, int32_t offsetX, int32_t offsetY,
                  const std::string& image, bool selectable, int32_t tag = -1);
  void SetNextButton(const std::string& image, const std::string& over, int32_t x, int32_t y);
  void SetPrevButton(const std::string& image, const std::string& over, int32_t x, int32_t y);
  void SetNextButton3(const std::string& image, const std::string& over, const std::string& on,
                      int32_t x, int32_t y);
  void SetPrevButton3(const std::string& image, const std::string& over, const std::string& on,
                      int32_t x, int32_t y);
  // The buttons of the current page, `page` clamped first. Cells that would be numbered
  // kFirstGridButton or more get no button (logged once).
  void BuildPage();

  // The entry and the overlay slot (0 the main cell, 1-3 an overlay) behind a button of the page
  // shown; false for an index the page does not use.
  bool CellOfButton(int32_t index, int32_t* entry, int32_t* slot) const;
  // The tag of that cell; -1 when there is none.
  int32_t TagOfButton(int32_t index) const;
  // The result is handled: no choice, the decided latch cleared.
  void ClearResult();
  // The result handled and the buttons taking clicks again (after a screen over the grid).
  void Resume();

  int32_t frameCount = 0;
  CSpriteButtonCtrl* buttonSet = nullptr;
  int32_t entryCount = 0;
  // Each within the drawing limit (kDrawLimit), so that a page of steps cannot overflow.
  int32_t stepX = 212, stepY = 128;
  int32_t originX = 180, originY = 130;
  int32_t labelSize = 16;
  int32_t columns = 3, rows = 3;
  int32_t page = 0;
  int32_t lastPage = 0;
  std::string prevImage, nextImage;
  int32_t prevX = 0, prevY = 0, nextX = 0, nextY = 0;
  std::array<ThumbnailEntry, kMaxEntries> entries;

 private:
  struct CellRef {
    int32_t entry = -1;
    int32_t slot = 0;
  };
  int32_t CellsPerPage() const;
  void UpdateLastPage();
  void RaisePriorities();
  void TurnPage(int32_t direction);

  std::array<CellRef, kFirstGridButton> cells_;
  CThumbnailSelect** ownerSlot_ = nullptr;
  bool entriesRefusedLogged_ = false;
  bool cellsRefusedLogged_ = false;
};
