/*
 * Checks that a picture can be found before loading it into a sprite or a surface, so that a
 * missing one is reported once and not at every request.
 */
#include "widgets/calendar/calendar_pictures.h"

#include <set>

#include "base/files/folders.h"
#include "base/files/path_utils.h"
#include "base/files/resource_lookup.h"
#include "base/log.h"
#include "display/sprite.h"
#include "display/surface.h"

namespace {

// True when the picture can be found; a missing one is logged once for the run.
bool PictureFound(const std::string& fileName) {
  if (fileName.empty()) return false;
  std::string path = WithDataFolder(fileName);
  // Lower case makes one key of names that differ only in case.
  StringToLower(path);
  if (!GetImageCache(path).empty()) return true;
  static std::set<std::string> reported;
  if (reported.insert(path).second) LogWarning("%sが見つかりません", fileName.c_str());
  return false;
}

}  // namespace

bool LoadCalendarPicture(CSprite& sprite, const std::string& fileName) {
  // Released first, so a missing file never leaves the previous picture showing.
  sprite.Release();
  if (!PictureFound(fileName)) return false;
  return sprite.Load(false, false, false, false, true, fileName);
}

bool LoadCalendarPicture(CSurface& surface, const std::string& fileName) {
  surface.Release();
  if (!PictureFound(fileName)) return false;
  return surface.Load(false, false, true, fileName);
}
