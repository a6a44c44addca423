// The gallery laid out by the gallery file: every gallery entry as a thumbnail, locked ones as
// the empty thumbnail, an optional percentage of the pictures seen, and a click opening the
// entry's large view. The story keeps it and closes it; it holds still while a system screen
// (its own large view among them) is open.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"
#include "display/figure/figure.h"
#include "system/extras/extras_grid.h"

class CThumbnailSelect;
class CGallerySystem2Sub;
class CGlobalFlag;
struct GalleryLayout;

// The entry numbers a gallery shows: 0 to the largest number the flags hold (the script may skip
// numbers, which then show as locked cells), at most `limit`.
int32_t GalleryEntryCount(const CGlobalFlag& flags, int32_t limit);

// The achievement figure's percentage: seen of total, 0 for a total of 0.
int32_t GalleryPercent(int32_t seen, int32_t total);

class CGallerySystem2 : public Task {
 public:
  static constexpr int32_t kKind = 3;
  static constexpr float kPriority = 3180.0f;
  static constexpr int32_t kTransitionFrames = 60;
  enum Mode : int32_t { kBrowsing = 0, kOpening = 1, kViewOpen = 2 };

  // Reads the gallery file named in the settings.
  CGallerySystem2();
  // The same over a layout already read (null: the file could not be read; the grid is empty).
  explicit CGallerySystem2(const GalleryLayout* layout);
  ~CGallerySystem2() override;
  CGallerySystem2(const CGallerySystem2&) = delete;
  CGallerySystem2& operator=(const CGallerySystem2&) = delete;

  int32_t GetSize() override { return sizeof(*this); }
  void Update() override;
  void Draw() override;

  // The close sound, the page kept in the options, a transition; the gallery is deleted. A large
  // view still open closes by itself.
  void Close();
  // The large view of the entry, its pages filled and the first one shown; null when the task
  // heap is full.
  CGallerySystem2Sub* OpenView(int32_t entry);

  int32_t frameCount = 0;
  int32_t mode = kBrowsing;
  CThumbnailSelect* grid = nullptr;
  std::string cgFolder;
  std::string emptyPage;
  std::string thumbnailEmpty;
  std::string thumbnailFolder;
  std::string eventFolder;
  GallerySounds sounds;
  CSurfaceFigure achievementFigure;
  bool achievementShown = false;
  int32_t achievementX = 0, achievementY = 0;
  int32_t achievementPercent = 0;

 private:
  void Build(const GalleryLayout* layout);
};
