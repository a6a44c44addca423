/*
 * Looks each picture or sound up under the data folder before loading it, so that a missing one
 * costs a single warning and a false result.
 */
#include "widgets/phone/phone_media.h"

#include <set>

#include "base/files/folders.h"
#include "base/files/path_utils.h"
#include "base/files/resource_lookup.h"
#include "base/log.h"
#include "display/surface.h"
#include "io/sound.h"

namespace {

void ReportMissing(const char* what, const std::string& name) {
  static std::set<std::string> reported;
  // insert tells whether the name is new; the set lasts as long as the program and is shared by
  // pictures and sounds.
  if (reported.insert(name).second) LogWarning("widget %s %s is missing", what, name.c_str());
}

std::string DataPath(const std::string& name) {
  std::string path = WithDataFolder(name);
  StringToLower(path);
  return path;
}

}  // namespace

bool LoadPhonePicture(CSurface& surface, const std::string& name) {
  // Released first, so a failed load doesn't leave the earlier picture showing.
  surface.Release();
  if (name.empty()) return false;
  if (GetImageCache(DataPath(name)).empty()) {
    ReportMissing("picture", name);
    return false;
  }
  return surface.Load(false, false, true, name);
}

bool LoadPhoneSound(CSound& sound, const std::string& name) {
  if (name.empty()) return false;
  if (FindSoundFile(DataPath(name)).empty()) {
    ReportMissing("sound", name);
    return false;
  }
  return sound.Load(name);
}
