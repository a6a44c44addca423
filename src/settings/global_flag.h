// What belongs to the player rather than to one save: the global flags, the registries of seen
// pictures and scenes, the medals, and (rebuilt by the game data at every start, never saved)
// the gallery entries and the scene-replay list. The saved part is "kuv.kuvglobal2" in the user
// data folder: one raw LZ4 block of a JSON document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

inline constexpr char kGlobalFlagFileName[] = "kuv.kuvglobal2";
// Flags 0..255 always exist.
inline constexpr int32_t kPermanentGlobalFlagCount = 256;

// Picture key or scene name to 1 when seen; a missing key counts as 0.
using SeenNameMap = std::unordered_map<std::string, int32_t>;

// The value of the key; 0 when the map lacks it (nothing is inserted).
int32_t SeenValue(const SeenNameMap& map, const std::string& key);

// The file-name part of an image path, lower-cased, with every ".jpg" and ".png" removed: the
// same key for "CG\Ev01.JPG" and "ev01.png".
std::string MakePictureKey(const std::string& imagePath);

struct MedalState {
  uint8_t have = 0;  // 0 not got; the medal-get popup stores 2
};

struct GalleryImage {
  std::string name;  // lower-cased, extension kept
  int32_t x = 0;
  int32_t y = 0;
};

// One gallery variant: a base picture and the layers drawn onto it.
using GalleryVariant = std::vector<GalleryImage>;

// Gallery entry number to its variants. The screens show entries 0 .. size() - 1.
class GalleryEntryMap {
 public:
  // The entry's variants; a missing entry is inserted empty.
  std::vector<GalleryVariant>& operator[](int32_t entry) { return entries_[entry]; }
  // Null when the entry is missing; nothing is inserted.
  const std::vector<GalleryVariant>* Find(int32_t entry) const;
  void Clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::unordered_map<int32_t, std::vector<GalleryVariant>> entries_;
};

// One scene of the replay lists.
struct SceneReplayRecord {
  // 1 when either number is above 0 (a child picture placed on its parent's cell), else 0.
  int32_t hasCount = 0;
  std::string label;    // script label where the replay starts
  std::string image;    // its file-name part is the thumbnail name
  std::string seenKey;  // key in the scene registry
  int32_t x = 0;
  int32_t y = 0;
  std::string unused;  // always empty
  std::string parent;  // a child record's parent thumbnail name
};

// Values of the run that are never saved; ClearFlags zeroes them.
struct GlobalFlagRunState {
  int32_t highScore = 0;  // the script's _HISCORE
};

// Whether the object loads the file when made and saves it when destroyed.
enum class GlobalFlagFile { Use, None };

class CGlobalFlag {
 public:
  // Clears the flags, then loads the file (with GlobalFlagFile::None it stays detached from the
  // file: nothing is loaded now nor saved at destruction).
  explicit CGlobalFlag(GlobalFlagFile file = GlobalFlagFile::Use);
  // Saves the file.
  virtual ~CGlobalFlag();
  CGlobalFlag(const CGlobalFlag&) = delete;
  CGlobalFlag& operator=(const CGlobalFlag&) = delete;

  // Writes the file. False (logged) when the document cannot be stored in a block that reads
  // back, when the write fails, or while a damaged file could not be moved aside; the old file
  // then stays.
  bool Save();
  // Reads the file. False when it does not exist or cannot be read; then nothing changes, and a
  // file that exists but cannot be read is moved aside (MoveDamagedPlayerFileAside) so the next
  // save does not destroy it.
  bool Load();

  // The document as JSON text, and back: the in-memory form of the file. Parsing changes nothing
  // unless the whole text reads; `what` names the source in log lines.
  std::string BuildJson() const;
  bool ParseJson(const char* text, size_t size, const std::string& what);
  // The file bytes: the JSON text as one LZ4 block; empty (logged) when it cannot be stored.
  std::vector<uint8_t> BuildFileBytes() const;
  // Expands and parses file bytes; false (logged) changes nothing.
  bool ParseFileBytes(const uint8_t* data, size_t size, const std::string& what);

  // Flags 0..255 to 0 (created when missing) and the run state zeroed; other flags, the
  // registries and the medals stay.
  void ClearFlags();

  // Both do nothing while recorded input is played back.
  void MarkPictureSeen(const std::string& imagePath);
  void MarkSceneSeen(const std::string& sceneName);

  // Appends to the entry a variant of one image (name lower-cased).
  void AddGalleryVariant(int32_t entry, int32_t x, int32_t y, const std::string& imageName);
  // Empties the entry's variant list; the entry stays.
  void ClearGalleryEntry(int32_t entry);
  // Variant -1: any variant of the entry seen (false for an entry without variants). Variant n:
  // that variant seen; false when the entry has no such variant. A variant is seen when every
  // image of it is (an empty variant counts as seen).
  bool IsGalleryEntrySeen(int32_t entry, int32_t variant) const;
  // Seen images over the variants after the first, of every entry.
  int32_t CountSeenVariations() const;
  // File-name part of the first image of the entry's first variant; empty when there is none.
  std::string GetGalleryEntryImage(int32_t entry) const;

  void AddSceneReplayRecord(const std::string& label, const std::string& image,
                            const std::string& seenKey, const std::string& parent, int32_t x,
                            int32_t y);
  void ClearSceneReplayRecords();

  // The medals the player has got.
  int32_t GetMedalNumber() const;

  std::unordered_map<int32_t, double> globalFlags;
  SeenNameMap seenPictures;
  SeenNameMap seenScenes;
  std::map<int32_t, MedalState> medals;
  std::vector<SceneReplayRecord> sceneReplayRecords;
  GalleryEntryMap galleryEntries;
  GlobalFlagRunState runState;

  // Asked before a mark is recorded: true while the input object plays back recorded input.
  // The main object connects it; unset means never.
  std::function<bool()> isReplayingInput;

 private:
  bool IsVariantSeen(const GalleryVariant& variant) const;
  bool ReplayingInput() const { return isReplayingInput && isReplayingInput(); }
  void SetDamagedFileAside(const std::string& path);

  bool usesFile_ = true;
  // Set when a damaged file could not be moved aside: saving would destroy it.
  bool saveBlocked_ = false;
};
