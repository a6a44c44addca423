/*
 * Keeps one picture in memory and answers which region a point lies in from the red value of its
 * pixel. GetRegion reads through the handle and origin that Load sets, and a handle of -1 stands
 * for no picture in both.
 */
#include "widgets/click/click_map.h"

#include "base/files/folders.h"
#include "base/files/path_utils.h"
#include "base/files/resource_lookup.h"
#include "base/log.h"
#include "kit/soft_image.h"

CClickMap::~CClickMap() {
  if (softImage != -1) DeleteSoftImage(softImage);
}

bool CClickMap::Load(const std::string& file, int32_t x, int32_t y) {
  if (softImage != -1) DeleteSoftImage(softImage);
  // Cleared at once, so that a failed load leaves no deleted handle for the destructor to delete
  // again.
  softImage = -1;
  std::string path = WithDataFolder(file);
  StringToLower(path);
  const std::string resolved = GetImageCache(path);
  if (!resolved.empty()) softImage = LoadSoftImage(resolved.c_str());
  if (softImage == -1) {
    LogError("%sが見つかりません", file.c_str());
    return false;
  }
  originX = x;
  originY = y;
  return true;
}

int32_t CClickMap::GetRegion(int32_t x, int32_t y) const {
  if (softImage == -1) return 0;
  // Widened first, as the 32-bit difference could overflow. With the origin at 100, x 110 reads
  // column 10.
  const int64_t u = int64_t{x} - originX;
  const int64_t v = int64_t{y} - originY;
  if (u < 0 || v < 0 || u > INT32_MAX || v > INT32_MAX) return 0;
  int r = 0, g = 0, b = 0, a = 0;
  if (GetPixelSoftImage(softImage, static_cast<int>(u), static_cast<int>(v), &r, &g, &b, &a) != 0) {
    return 0;
  }
  return r;
}
