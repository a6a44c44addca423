/*
 * Keeps the player-wide progress in memory and ties it to its file: the constructor loads, the
 * destructor saves, and in between marks are recorded and the gallery asks about them. Gallery
 * entries hold no seen state of their own. Every query turns an image name into a picture key and
 * looks it up in the seen pictures, so marking and asking must both go through MakePictureKey. A
 * file that fails to load is moved aside, and if that fails too, a flag set there makes Save
 * refuse.
 */
#include "settings/global_flag.h"

#include <lz4.h>

#include <filesystem>
#include <system_error>

#include "base/files/file_access.h"
#include "base/files/folders.h"
#include "base/files/path_utils.h"
#include "base/log.h"
#include "base/text_helpers.h"
#include "kit/file.h"
#include "settings/damaged_player_file.h"
#include "settings/lz4_block.h"

namespace {

// The two parts are joined as they are, so the folder must already end in a separator.
std::string FlagFilePath() {
  return g_userDataFolder + kGlobalFlagFileName;
}

}  // namespace

int32_t SeenValue(const SeenNameMap& map, const std::string& key) {
  auto found = map.find(key);
  return found == map.end() ? 0 : found->second;
}

// The folder is dropped, so pictures of one name in two folders share a key. Other extensions stay
// in it: "ev01.bmp" is not the same key as "ev01.png".
std::string MakePictureKey(const std::string& imagePath) {
  std::string key = GetFileName(imagePath);
  StringToLower(key);
  ReplaceAll(key, ".jpg", "", true);
  ReplaceAll(key, ".png", "", true);
  return key;
}

const std::vector<GalleryVariant>* GalleryEntryMap::Find(int32_t entry) const {
  auto found = entries_.find(entry);
  return found == entries_.end() ? nullptr : &found->second;
}

CGlobalFlag::CGlobalFlag(GlobalFlagFile file) : usesFile_(file == GlobalFlagFile::Use) {
  // Comes before Load, so the permanent flags exist even when there is no file or it cannot be
  // read.
  ClearFlags();
  if (usesFile_) Load();
}

CGlobalFlag::~CGlobalFlag() {
  if (usesFile_) Save();
}

bool CGlobalFlag::Save() {
  const std::string path = FlagFilePath();
  if (saveBlocked_) {
    LogError("%s: not saved, so that the unreadable file there is kept", path.c_str());
    return false;
  }
  std::vector<uint8_t> bytes = BuildFileBytes();
  // Leaving before the write keeps the old file; BuildFileBytes has already logged the reason.
  if (bytes.empty()) return false;
  return !WriteWholeFile(path, bytes.data(), bytes.size());
}

bool CGlobalFlag::Load() {
  const std::string path = FlagFilePath();
  const std::string diskPath = ResolveDiskPath(path.c_str());
  std::error_code error;
  // A missing file is the normal first start: it is not treated as damage, and saving stays open.
  if (!std::filesystem::exists(diskPath, error)) return false;
  // A block that expands within the bound is never longer than this; a longer file is damaged
  // and is not read whole.
  const auto largest = static_cast<std::uintmax_t>(LZ4_compressBound(kGlobalFlagsLz4Bound));
  // The size is taken before anything is read. For the bound of 2097152 bytes the largest accepted
  // file is 2097152 + 8224 + 16 = 2105392 bytes.
  const std::uintmax_t size = std::filesystem::file_size(diskPath, error);
  CFile file;
  bool read = false;
  if (error || size > largest) {
    LogError("%s: not a flags file", path.c_str());
  } else if (file.ReadDirect(path)) {
    LogError("%s: cannot be read", path.c_str());
  } else {
    // A failed parse leaves the members as they were, so the defaults set by the constructor
    // remain in force. An empty file also fails here.
    read = ParseFileBytes(reinterpret_cast<const uint8_t*>(file.data),
                          static_cast<size_t>(file.size), path);
  }
  // All three failures above end here, because the next Save would otherwise replace the file.
  if (!read) SetDamagedFileAside(path);
  return read;
}

void CGlobalFlag::SetDamagedFileAside(const std::string& path) {
  // Saving over the file would lose every seen picture, scene and medal it may still hold; it
  // is kept under another name and this run starts afresh.
  saveBlocked_ = !MoveDamagedPlayerFileAside(path);
}

void CGlobalFlag::ClearFlags() {
  for (int32_t flag = 0; flag < kPermanentGlobalFlagCount; ++flag) globalFlags[flag] = 0.0;
  runState = GlobalFlagRunState();
}

void CGlobalFlag::MarkPictureSeen(const std::string& imagePath) {
  if (ReplayingInput()) return;
  // The value 1 is what IsVariantSeen compares with; marking a picture again changes nothing.
  seenPictures[MakePictureKey(imagePath)] = 1;
}

void CGlobalFlag::MarkSceneSeen(const std::string& sceneName) {
  if (ReplayingInput()) return;
  // The name is stored exactly as given, so lookups must use the same spelling and case.
  seenScenes[sceneName] = 1;
}

// The order of calls matters: the first variant added supplies the entry's image and is left out
// of CountSeenVariations.
void CGlobalFlag::AddGalleryVariant(int32_t entry, int32_t x, int32_t y,
                                    const std::string& imageName) {
  GalleryImage image{imageName, x, y};
  StringToLower(image.name);
  galleryEntries[entry].push_back(GalleryVariant{std::move(image)});
}

void CGlobalFlag::ClearGalleryEntry(int32_t entry) {
  // An entry not known before is created empty here, which raises the size of the gallery map.
  galleryEntries[entry].clear();
}

bool CGlobalFlag::IsVariantSeen(const GalleryVariant& variant) const {
  for (const GalleryImage& image : variant) {
    if (SeenValue(seenPictures, MakePictureKey(image.name)) != 1) return false;
  }
  return true;
}

bool CGlobalFlag::IsGalleryEntrySeen(int32_t entry, int32_t variant) const {
  const std::vector<GalleryVariant>* variants = galleryEntries.Find(entry);
  if (!variants) return false;
  // The search stops at the first variant whose images are all seen.
  if (variant == -1) {
    for (const GalleryVariant& each : *variants) {
      if (IsVariantSeen(each)) return true;
    }
    return false;
  }
  // A variant the entry does not have is not seen.
  if (variant < 0 || static_cast<size_t>(variant) >= variants->size()) return false;
  return IsVariantSeen((*variants)[static_cast<size_t>(variant)]);
}

int32_t CGlobalFlag::CountSeenVariations() const {
  // Only the entries that exist are visited; none is added while counting.
  int32_t count = 0;
  for (const auto& [entry, variants] : galleryEntries) {
    // Starts at 1 to skip the base variant. With variants [a], [a, b], [c] and a and c seen, the
    // result is 2: a from the second and c from the third. An image listed in two later variants
    // counts twice.
    for (size_t v = 1; v < variants.size(); ++v) {
      for (const GalleryImage& image : variants[v]) {
        if (SeenValue(seenPictures, MakePictureKey(image.name)) != 0) ++count;
      }
    }
  }
  return count;
}

std::string CGlobalFlag::GetGalleryEntryImage(int32_t entry) const {
  const std::vector<GalleryVariant>* variants = galleryEntries.Find(entry);
  // The tests run from the outside in, so front() is never called on an empty list.
  if (!variants || variants->empty() || variants->front().empty()) return std::string();
  return GetFileName(variants->front().front().name);
}

void CGlobalFlag::AddSceneReplayRecord(const std::string& label, const std::string& image,
                                       const std::string& seenKey, const std::string& parent,
                                       int32_t x, int32_t y) {
  SceneReplayRecord record;
  // The pair (0, 3) gives 1, while (0, 0) and (-1, 0) give 0; x and y are stored either way.
  record.hasCount = (x > 0 || y > 0) ? 1 : 0;
  record.label = label;
  record.image = image;
  record.seenKey = seenKey;
  record.x = x;
  record.y = y;
  record.parent = parent;
  sceneReplayRecords.push_back(std::move(record));
}

void CGlobalFlag::ClearSceneReplayRecords() {
  sceneReplayRecords.clear();
}

int32_t CGlobalFlag::GetMedalNumber() const {
  int32_t count = 0;
  for (const auto& [number, medal] : medals) {
    // A listed medal may still have state 0, so the map's size is not the answer: states 2, 0 and
    // 1 count as 2.
    if (medal.have) ++count;
  }
  return count;
}
