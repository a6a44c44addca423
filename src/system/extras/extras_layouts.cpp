/*
 * Reads the layouts of the gallery, scene and medal screens from XML and applies them to a
 * thumbnail grid. LoadExtrasDocument parses the file, one of the Read functions fills a plain
 * layout from it, and ApplyGridLayout and ApplyPageButtons carry that over to the grid. Each
 * reader resets its layout first, so a part the document lacks stays marked as not present and the
 * apply step leaves the grid's own values alone.
 */
#include "system/extras/extras_layouts.h"

#include <tinyxml.h>

#include "base/files/folders.h"
#include "base/files/resource_lookup.h"
#include "base/files/xml_attributes.h"
#include "base/files/xml_load.h"
#include "base/log.h"
#include "settings/default_settings.h"
#include "system/extras/thumbnail_select.h"

namespace {

// Marks the grid as present even if single attributes are missing. Columns and rows are held to at
// least 1 and at most the grid's limit per axis, whatever the file says.
void ReadGrid(const TiXmlElement& element, ExtrasGridLayout* grid) {
  grid->present = true;
  grid->x = XmlPlaceAttribute(element, "x");
  grid->y = XmlPlaceAttribute(element, "y");
  grid->stepX = XmlPlaceAttribute(element, "stepx");
  grid->stepY = XmlPlaceAttribute(element, "stepy");
  grid->columns = XmlIntAttributeWithin(element, "column", 1, CThumbnailSelect::kMaxCellsPerAxis);
  grid->rows = XmlIntAttributeWithin(element, "row", 1, CThumbnailSelect::kMaxCellsPerAxis);
}

// A page button; `resolve` joins its names with the file's folder.
void ReadPageButton(const TiXmlElement& parent, const char* name, const std::string* folder,
                    ExtrasPageButton* button) {
  const TiXmlElement* element = parent.FirstChildElement(name);
  // A missing element leaves `present` false, and ApplyPageButtons then skips the button.
  if (!element) return;
  button->present = true;
  button->x = XmlPlaceAttribute(*element, "x");
  button->y = XmlPlaceAttribute(*element, "y");
  auto nameOf = [element, folder](const char* attribute) {
    // A null folder means the names are taken as written, as the medal list needs.
    return folder ? ResolveDataName(element->Attribute(attribute), *folder)
                  : XmlTextAttribute(*element, attribute);
  };
  button->file = nameOf("file");
  button->over = nameOf("over");
  button->on = nameOf("on");
}

// Finds the element as the document's root or as a direct child of it; anything deeper is not
// found, unlike with FindElement.
const TiXmlElement* Root(const TiXmlDocument& document, const char* name) {
  const TiXmlElement* root = document.RootElement();
  if (!root) return nullptr;
  if (root->ValueStr() == name) return root;
  return root->FirstChildElement(name);
}

// Depth-first, so that the element is found wherever the system file keeps it.
const TiXmlElement* FindElement(const TiXmlElement* element, const char* name, int depth) {
  // The depth limit bounds the recursion on a deeply nested document. An element is tested before
  // its children, so the first match in document order wins.
  if (!element || depth > kMaxXmlDepth) return nullptr;
  if (element->ValueStr() == name) return element;
  for (const TiXmlElement* child = element->FirstChildElement(); child;
       child = child->NextSiblingElement()) {
    if (const TiXmlElement* found = FindElement(child, name, depth + 1)) return found;
  }
  return nullptr;
}

}  // namespace

// Picture names are joined with `folder`, while the folder attributes (cgfolder, thumbnail and
// event) are stored as written. Only a missing <cgmode> makes it fail; each child element is
// optional.
bool ReadGalleryLayout(const TiXmlDocument& document, const std::string& folder,
                       GalleryLayout* layout) {
  *layout = GalleryLayout{};
  const TiXmlElement* cgmode = Root(document, "cgmode");
  if (!cgmode) return false;
  ReadGrid(*cgmode, &layout->grid);
  layout->cgFolder = XmlTextAttribute(*cgmode, "cgfolder");
  ReadPageButton(*cgmode, "next", &folder, &layout->next);
  ReadPageButton(*cgmode, "prev", &folder, &layout->prev);
  if (const TiXmlElement* empty = cgmode->FirstChildElement("empty")) {
    layout->emptyPage = ResolveDataName(empty->Attribute("file"), folder);
  }
  if (const TiXmlElement* thumbnail = cgmode->FirstChildElement("thumbnail")) {
    layout->thumbnailEmpty = ResolveDataName(thumbnail->Attribute("empty"), folder);
    layout->thumbnailFolder = XmlTextAttribute(*thumbnail, "folder");
  }
  if (const TiXmlElement* event = cgmode->FirstChildElement("event")) {
    layout->eventFolder = XmlTextAttribute(*event, "folder");
  }
  if (const TiXmlElement* achievement = cgmode->FirstChildElement("achievement")) {
    // The element being there is what switches the achievement display on; its attributes only say
    // where and how it is drawn.
    layout->achievement = true;
    layout->achievementFont = ResolveDataName(achievement->Attribute("font"), folder);
    layout->achievementX = XmlPlaceAttribute(*achievement, "x");
    layout->achievementY = XmlPlaceAttribute(*achievement, "y");
    layout->achievementDivision = XmlIntAttribute(*achievement, "division");
    layout->achievementWidth = XmlPlaceAttribute(*achievement, "width");
    layout->achievementSkip = XmlPlaceAttribute(*achievement, "skip");
    layout->achievementZeroSuppress = XmlIntAttribute(*achievement, "zerosuppress");
  }
  return true;
}

// Works like ReadGalleryLayout, with the same rules for joined and plain names, but knows only the
// grid, the page buttons and the thumbnails.
bool ReadSceneLayout(const TiXmlDocument& document, const std::string& folder,
                     SceneLayout* layout) {
  *layout = SceneLayout{};
  const TiXmlElement* scenemode = Root(document, "scenemode");
  if (!scenemode) return false;
  ReadGrid(*scenemode, &layout->grid);
  ReadPageButton(*scenemode, "next", &folder, &layout->next);
  ReadPageButton(*scenemode, "prev", &folder, &layout->prev);
  if (const TiXmlElement* thumbnail = scenemode->FirstChildElement("thumbnail")) {
    layout->thumbnailEmpty = ResolveDataName(thumbnail->Attribute("empty"), folder);
    layout->thumbnailFolder = XmlTextAttribute(*thumbnail, "folder");
  }
  return true;
}

bool ReadMedalLayout(const TiXmlDocument& document, MedalLayout* layout) {
  *layout = MedalLayout{};
  // The system file keeps its tables side by side at the top, so every top-level element is
  // searched, not only the first.
  const TiXmlElement* medalmode = nullptr;
  for (const TiXmlElement* top = document.FirstChildElement(); top && !medalmode;
       top = top->NextSiblingElement()) {
    // The depth starts again at 0 for each top-level element, and the loop stops at the first one
    // that holds a <medalmode>.
    medalmode = FindElement(top, "medalmode", 0);
  }
  if (!medalmode) return false;
  ReadGrid(*medalmode, &layout->grid);
  // The medal list takes its button names as written.
  ReadPageButton(*medalmode, "next", nullptr, &layout->next);
  ReadPageButton(*medalmode, "prev", nullptr, &layout->prev);
  return true;
}

bool LoadExtrasDocument(const std::string& fileName, TiXmlDocument* document) {
  // Built before the checks because the error message needs it, even for an empty name.
  const std::string path = WithDataFolder(fileName);
  // The empty name is tested first, so that the data folder itself is not handed to the parser.
  if (fileName.empty() || !LoadXmlDocument(*document, path.c_str())) {
    LogError("%s 読み込みに失敗しました", path.c_str());
    return false;
  }
  return true;
}

// A layout that is not present leaves the grid as it was made; one that is present replaces all
// six values together. `grid` is not tested, so callers must pass a real one.
void ApplyGridLayout(const ExtrasGridLayout& layout, CThumbnailSelect* grid) {
  if (!layout.present) return;
  grid->originX = layout.x;
  grid->originY = layout.y;
  grid->stepX = layout.stepX;
  grid->stepY = layout.stepY;
  grid->columns = layout.columns;
  grid->rows = layout.rows;
}

// A button without an "on" picture is set up with two pictures, one with it with three. Each
// button is handled on its own, so a layout may give only one of them.
void ApplyPageButtons(const ExtrasPageButton& next, const ExtrasPageButton& prev,
                      CThumbnailSelect* grid) {
  if (next.present) {
    if (next.on.empty()) {
      grid->SetNextButton(next.file, next.over, next.x, next.y);
    } else {
      grid->SetNextButton3(next.file, next.over, next.on, next.x, next.y);
    }
  }
  if (prev.present) {
    if (prev.on.empty()) {
      grid->SetPrevButton(prev.file, prev.over, prev.x, prev.y);
    } else {
      grid->SetPrevButton3(prev.file, prev.over, prev.on, prev.x, prev.y);
    }
  }
}

std::string ThumbnailOrEmpty(const std::string& thumbnail, const std::string& empty) {
  // The cache is asked for the path inside the data folder, but the name returned is the one
  // without it, the same form as `empty`.
  if (!thumbnail.empty() && !GetImageCache(WithDataFolder(thumbnail)).empty()) return thumbnail;
  // An empty thumbnail name lands here too and is logged as "". The warning is repeated on each
  // call for a missing picture.
  LogWarning("thumbnail \"%s\" is missing; the empty one is shown", thumbnail.c_str());
  return empty;
}
