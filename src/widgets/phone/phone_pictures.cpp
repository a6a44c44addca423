/*
 * Empties the surface, then loads the named picture into it if the lookup finds one.
 */
#include "widgets/phone/phone_pictures.h"

#include <set>

#include "base/files/folders.h"
#include "base/files/path_utils.h"
#include "base/files/resource_lookup.h"
#include "base/log.h"
#include "display/surface.h"

bool LoadPhonePicture(CSurface& surface, const std::string& name) {
  surface.Release();
  if (name.empty()) return false;
  std::string path = WithDataFolder(name);
  // The lower-case path serves the lookup only; Load gets the name as it was given.
  StringToLower(path);
  if (GetImageCache(path).empty()) {
    static std::set<std::string> reported;
    if (reported.insert(name).second) LogWarning("widget picture %s is missing", name.c_str());
    return false;
  }
  return surface.Load(false, false, true, name);
}
