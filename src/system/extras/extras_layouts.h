// The layouts the gallery, scene and medal screens read from their XML files: where the grid
// stands, its page buttons, the thumbnails of locked cells and the gallery's percentage figure.
#pragma once

#include <cstdint>
#include <string>

class TiXmlDocument;
class CThumbnailSelect;

struct ExtrasGridLayout {
  bool present = false;  // the layout element exists; else the screen keeps its own grid
  int32_t x = 0, y = 0;
  int32_t stepX = 0, stepY = 0;
  int32_t columns = 0, rows = 0;
};

struct ExtrasPageButton {
  bool present = false;
  std::string file, over, on;
  int32_t x = 0, y = 0;
};

struct GalleryLayout {
  ExtrasGridLayout grid;
  std::string cgFolder;
  ExtrasPageButton next, prev;
  std::string emptyPage;
  std::string thumbnailEmpty = "thumbnail\\empty.png";
  std::string thumbnailFolder = "thumbnail\\";
  std::string eventFolder;
  bool achievement = false;
  std::string achievementFont;
  int32_t achievementX = 0, achievementY = 0;
  int32_t achievementDivision = 0;
  int32_t achievementWidth = 0;
  int32_t achievementSkip = 0;
  int32_t achievementZeroSuppress = 0;
};

struct SceneLayout {
  ExtrasGridLayout grid;
  ExtrasPageButton next, prev;
  std::string thumbnailEmpty = "thumbnail\\empty.png";
  std::string thumbnailFolder = "thumbnail\\";
};

struct MedalLayout {
  ExtrasGridLayout grid;
  ExtrasPageButton next, prev;
};

// Each reads its root element ("cgmode", "scenemode", or "medalmode" anywhere under any
// top-level element of the system file) with file names resolved against `folder`. False, the layout at its
// defaults, when the document has no such element.
bool ReadGalleryLayout(const TiXmlDocument& document, const std::string& folder,
                       GalleryLayout* layout);
bool ReadSceneLayout(const TiXmlDocument& document, const std::string& folder,
                     SceneLayout* layout);
bool ReadMedalLayout(const TiXmlDocument& document, MedalLayout* layout);

// The file by its name under the data folder; false, logged with the full path, when it cannot
// be read.
bool LoadExtrasDocument(const std::string& fileName, TiXmlDocument* document);

// The thumbnail when its file exists, else the empty one (logged).
std::string ThumbnailOrEmpty(const std::string& thumbnail, const std::string& empty);

// The grid's place, step and cells from the layout when it has them.
void ApplyGridLayout(const ExtrasGridLayout& layout, CThumbnailSelect* grid);
// The page buttons: the three-image form when `on` names a file.
void ApplyPageButtons(const ExtrasPageButton& next, const ExtrasPageButton& prev,
                      CThumbnailSelect* grid);
