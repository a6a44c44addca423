// Save slots: the slot file (header + game-state block), the script data file (one LZ4 block of
// JSON), the JPEG thumbnail and the per-save card collection, all in g_saveDataFolder; while a
// save is being committed, its journal "<slot file>.commit" and the files beside them
// (slot_commit.h).
#include <lz4.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "base/files/file_access.h"
#include "base/files/folders.h"
#include "base/log.h"
#include "base/lzss.h"
#include "base/task.h"
#include "kit/file.h"
#include "kit/filter.h"
#include "kit/image_save.h"
#include "settings/lz4_block.h"
#include "settings/save/game_data.h"
#include "settings/save/save_card_host.h"
#include "settings/save/slot_commit.h"

SaveCardHost g_saveCardHost;

namespace {

static_assert(kLzssRecordSize == kGameSaveRecordSize);

constexpr uint8_t kSlotMagic[4] = {'t', 'l', 'z', 0};
constexpr int kThumbnailQuality = 80;
// No slot file of this block size is longer than a header and the raw block.
constexpr int64_t kMaxSlotFileSize = sizeof(SlotFileHeader) + kGameSaveRecordSize;
constexpr int64_t kMaxScriptDataFileSize = LZ4_COMPRESSBOUND(kScriptSaveDataLz4Bound);
// Room for the most ids a card list may hold, one indented line each.
constexpr int64_t kMaxCardFileSize = 32 * static_cast<int64_t>(kMaxCardDeckIds);

std::string SaveDataPath(const std::string& name) {
  return g_saveDataFolder + name;
}

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

uint32_t ReadLe32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

void AppendLe32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Every "." + extension (ASCII case ignored) in `name` replaced by ".jpg".
std::string ThumbnailName(const std::string& name, const std::string& extensionDot) {
  if (extensionDot.empty()) return name;
  auto matchesAt = [&](std::size_t at) {
    for (std::size_t i = 0; i < extensionDot.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(name[at + i])) !=
          std::tolower(static_cast<unsigned char>(extensionDot[i]))) {
        return false;
      }
    }
    return true;
  };
  std::string result;
  std::size_t at = 0;
  while (at < name.size()) {
    if (at + extensionDot.size() <= name.size() && matchesAt(at)) {
      result += ".jpg";
      at += extensionDot.size();
    } else {
      result += name[at++];
    }
  }
  return result;
}

// Every file slot `slot` owns, for replacing them together and for putting them back after an
// interrupted save.
SlotFiles SlotFilesOf(const CGameData& data, int32_t slot) {
  const std::string name = data.SlotFileName(slot);
  SlotFiles files{g_saveDataFolder,
                  name + ".commit",
                  {name, data.ScriptDataFileName(slot), CGameData::CardFileName(slot)}};
  const std::string thumbnail = ThumbnailName(name, data.slotExtensionDot);
  if (thumbnail != name) files.names.push_back(thumbnail);
  return files;
}

enum class PlayerFileRead { kRead, kMissing, kTooLong, kUnreadable };

// Reads a file of the save folder whole when it is at most `limit` bytes long; `what` names the
// kind of file in the logged errors.
PlayerFileRead ReadPlayerFile(const std::string& path, int64_t limit, const char* what,
                              CFile& file) {
  const int64_t size = FileRead_size(path.c_str());
  if (size < 0) {
    // A folder (or another thing that is no file) under the name is damage, not a missing file.
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
      LogError("%s: is not a file; %s cannot be read from it", path.c_str(), what);
      return PlayerFileRead::kUnreadable;
    }
    return PlayerFileRead::kMissing;
  }
  if (size > limit) {
    LogError("%s: %lld bytes is too long for %s", path.c_str(), static_cast<long long>(size), what);
    return PlayerFileRead::kTooLong;
  }
  if (file.ReadDirect(path)) {
    LogError("%s: cannot be read", path.c_str());
    return PlayerFileRead::kUnreadable;
  }
  return PlayerFileRead::kRead;
}

// The card collection of a save. A slot saved without card data has none, so the collection is
// then empty rather than whatever the reading instance held.
bool ReadSaveCardFile(const std::string& path, CardDeck& deck) {
  deck = CardDeck();
  CFile file;
  switch (ReadPlayerFile(path, kMaxCardFileSize, "a card collection", file)) {
    case PlayerFileRead::kMissing:
      return true;
    case PlayerFileRead::kRead:
      return deck.ParseJson(file.data, static_cast<std::size_t>(file.size), path);
    default:
      return false;
  }
}

}  // namespace

std::string CGameData::SlotFileName(int32_t slot) const {
  char name[32];
  std::snprintf(name, sizeof name, "slot%03d.", slot);
  return name + slotExtension;
}

std::string CGameData::ScriptDataFileName(int32_t slot) const {
  char name[32];
  std::snprintf(name, sizeof name, "slot%03d.", slot);
  return name + scriptExtension;
}

std::string CGameData::CardFileName(int32_t slot) {
  char name[32];
  std::snprintf(name, sizeof name, "player_%d.json", slot);
  return name;
}

std::string CGameData::GetThumbnailPath(int32_t slot) const {
  return SaveDataPath(ThumbnailName(SlotFileName(slot), slotExtensionDot));
}

// ---- Writing ----

std::vector<uint8_t> CGameData::EncodeSlotFile() {
  const std::tm now = LocalTimeNow();
  std::memset(gameSaveRecord->saveDate, 0, sizeof gameSaveRecord->saveDate);
  std::snprintf(gameSaveRecord->saveDate, sizeof gameSaveRecord->saveDate,
                "%04d/%02d/%02d %02d:%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday,
                now.tm_hour, now.tm_min);

  const auto* raw = reinterpret_cast<const uint8_t*>(gameSaveRecord);
  auto state = std::make_unique<LzssState>();
  std::vector<uint8_t> packed;
  // The encoder gives up when its output would come too close to the block's size; the block
  // is then stored raw.
  const bool compressed = LzssEncode(*state, raw, kGameSaveRecordSize, packed) == 0;
  const uint8_t* payload = compressed ? packed.data() : raw;
  const std::size_t payloadLength = compressed ? packed.size() : kGameSaveRecordSize;

  std::vector<uint8_t> file(kSlotMagic, kSlotMagic + 4);
  file.reserve(sizeof(SlotFileHeader) + payloadLength);
  AppendLe32(file, 0);
  AppendLe32(file, 0);
  AppendLe32(file, compressed ? 1 : 0);
  AppendLe32(file, static_cast<uint32_t>(kGameSaveRecordSize));
  AppendLe32(file, static_cast<uint32_t>(payloadLength));
  file.insert(file.end(), payload, payload + payloadLength);
  return file;
}

bool CGameData::EncodeScriptDataFile(std::vector<uint8_t>& block) {
  const std::tm now = LocalTimeNow();
  scriptSaveData.timeStamp = ScriptTimeStamp{now.tm_year + 1900, now.tm_mon + 1, now.tm_mday,
                                             now.tm_hour,        now.tm_min,     now.tm_sec};
  return CompressScriptSaveData(scriptSaveData, block);
}

bool CGameData::SaveThumbnail(const std::string& path) {
  int width = 0;
  int height = 0;
  const int graph = thumbnailScreen.graph;
  if (GetGraphSize(graph, &width, &height) != 0) return false;
  return SaveGraphToJpeg(graph, 0, 0, width, height, path.c_str(), kThumbnailQuality);
}

std::string CGameData::PrepareThumbnail(const std::string& name) {
  const std::string thumbnail = ThumbnailName(name, slotExtensionDot);
  if (thumbnail == name) {
    LogWarning("%s: the thumbnail would replace the slot file; not written",
               SaveDataPath(name).c_str());
    return {};
  }
  LogInfo("%s", SaveDataPath(thumbnail).c_str());
  if (!thumbnailCaptured) CaptureThumbnail();
  if (!thumbnailScreen.IsMade()) return {};
  return thumbnail;
}

bool CGameData::WriteSlotFile(const std::string& name, bool withThumbnail) {
  const std::vector<uint8_t> bytes = EncodeSlotFile();
  if (withThumbnail) {
    const std::string thumbnail = PrepareThumbnail(name);
    if (!thumbnail.empty() && !SaveThumbnail(SaveDataPath(thumbnail))) return false;
  }
  return !WriteWholeFile(SaveDataPath(name), bytes.data(), bytes.size());
}

bool CGameData::WriteScriptDataFile(const std::string& path) {
  std::vector<uint8_t> block;
  if (!EncodeScriptDataFile(block)) return false;
  return !WriteWholeFile(path, block.data(), block.size());
}

bool CGameData::SaveSlot(int32_t slot) {
  // Everything is encoded before any file is touched, so a compression failure writes nothing.
  const std::vector<uint8_t> slotBytes = EncodeSlotFile();
  std::vector<uint8_t> scriptBlock;
  if (!EncodeScriptDataFile(scriptBlock)) return false;
  const bool withCards = g_saveCardHost.cardDataLoaded;
  const std::string cardText = withCards ? saveCardDeck.BuildJson() : std::string();
  if (withCards && cardText.empty()) return false;

  const SlotFiles files = SlotFilesOf(*this, slot);
  const std::string name = SlotFileName(slot);
  SlotFileCommit commit(files);
  bool done = RecoverSlotFiles(files) && commit.Stage(name, slotBytes.data(), slotBytes.size());
  if (done) {
    const std::string thumbnail = PrepareThumbnail(name);
    done = thumbnail.empty() || commit.StageWrittenBy(thumbnail, [&](const std::string& path) {
      return SaveThumbnail(path);
    });
  }
  done = done && commit.Stage(ScriptDataFileName(slot), scriptBlock.data(), scriptBlock.size());
  if (done && withCards) {
    done = commit.Stage(CardFileName(slot), cardText.data(), cardText.size());
  } else if (done) {
    // A card collection left from an earlier game in this slot does not belong to this save.
    commit.Remove(CardFileName(slot));
  }
  if (!done || !commit.Commit()) {
    LogError("slot %d could not be saved", slot);
    return false;
  }
  return true;
}

bool CGameData::RewriteSlot(int32_t slot) {
  const std::vector<uint8_t> slotBytes = EncodeSlotFile();
  std::vector<uint8_t> scriptBlock;
  if (!EncodeScriptDataFile(scriptBlock)) return false;
  const SlotFiles files = SlotFilesOf(*this, slot);
  SlotFileCommit commit(files);
  if (!RecoverSlotFiles(files) ||
      !commit.Stage(SlotFileName(slot), slotBytes.data(), slotBytes.size()) ||
      !commit.Stage(ScriptDataFileName(slot), scriptBlock.data(), scriptBlock.size()) ||
      !commit.Commit()) {
    LogError("slot %d could not be rewritten", slot);
    return false;
  }
  return true;
}

// ---- Reading ----

bool CGameData::DecodeSlotFile(const uint8_t* data, std::size_t size, const std::string& what,
                               std::vector<uint8_t>& block) {
  versionMismatch = 0;
  if (!data || size < sizeof(SlotFileHeader)) {
    LogError("%s: %zu bytes is shorter than a slot file header", what.c_str(), size);
    return false;
  }
  const uint32_t compressed = ReadLe32(data + offsetof(SlotFileHeader, compressed));
  const uint32_t rawSize = ReadLe32(data + offsetof(SlotFileHeader, rawSize));
  const uint32_t payloadLength = ReadLe32(data + offsetof(SlotFileHeader, payloadLength));
  if (rawSize != kGameSaveRecordSize) {
    versionMismatch = 1;
    LogError("%s: a game-state block of %u bytes, not %zu (another version)", what.c_str(), rawSize,
             kGameSaveRecordSize);
    return false;
  }
  const uint8_t* payload = data + sizeof(SlotFileHeader);
  if (payloadLength > size - sizeof(SlotFileHeader)) {
    LogError("%s: the payload of %u bytes runs past the end of the file", what.c_str(),
             payloadLength);
    return false;
  }
  block.assign(kGameSaveRecordSize, 0);
  if (compressed != 0) {
    auto state = std::make_unique<LzssState>();
    if (LzssDecode(*state, payload, payloadLength, block.data(), block.size()) != 0) {
      LogError("%s: the game-state block does not expand", what.c_str());
      return false;
    }
  } else {
    if (payloadLength > kGameSaveRecordSize) {
      LogError("%s: a raw payload of %u bytes is larger than the block", what.c_str(),
               payloadLength);
      return false;
    }
    // A shorter raw payload leaves the rest of the block zero.
    std::memcpy(block.data(), payload, payloadLength);
  }
  return true;
}

bool CGameData::ReadSlotFileBytes(const uint8_t* data, std::size_t size) {
  std::vector<uint8_t> block;
  if (!DecodeSlotFile(data, size, "slot data", block)) return false;
  std::memcpy(gameSaveRecord, block.data(), kGameSaveRecordSize);
  return true;
}

bool CGameData::ReadSlotFileInto(const std::string& name, std::vector<uint8_t>& block) {
  versionMismatch = 0;
  const std::string path = SaveDataPath(name);
  CFile file;
  const PlayerFileRead read = ReadPlayerFile(path, kMaxSlotFileSize, "a slot file", file);
  if (read == PlayerFileRead::kTooLong) {
    // Too long for this block size; the header still tells whether another version wrote it.
    uint8_t header[sizeof(SlotFileHeader)];
    const int handle = FileRead_open(path.c_str());
    if (handle > 0) {
      if (FileRead_read(header, sizeof header, handle) == static_cast<int64_t>(sizeof header) &&
          ReadLe32(header + offsetof(SlotFileHeader, rawSize)) != kGameSaveRecordSize) {
        versionMismatch = 1;
      }
      FileRead_close(handle);
    }
  }
  if (read != PlayerFileRead::kRead) return false;
  return DecodeSlotFile(reinterpret_cast<const uint8_t*>(file.data),
                        static_cast<std::size_t>(file.size), path, block);
}

bool CGameData::ReadSlotFile(const std::string& name) {
  std::vector<uint8_t> block;
  if (!ReadSlotFileInto(name, block)) return false;
  std::memcpy(gameSaveRecord, block.data(), kGameSaveRecordSize);
  return true;
}

bool CGameData::ReadScriptDataFileInto(const std::string& path, ScriptSaveData& data) {
  CFile file;
  const PlayerFileRead read =
      ReadPlayerFile(path, kMaxScriptDataFileSize, "a script data file", file);
  if (read == PlayerFileRead::kTooLong) LogError("セーブデータの展開に失敗しました");
  if (read != PlayerFileRead::kRead) return false;
  return ExpandScriptSaveData(reinterpret_cast<const uint8_t*>(file.data),
                              static_cast<std::size_t>(file.size), data);
}

bool CGameData::ReadScriptDataFile(const std::string& path) {
  return ReadScriptDataFileInto(path, scriptSaveData);
}

bool CGameData::LoadSlot(int32_t slot) {
  if (!RecoverSlotFiles(SlotFilesOf(*this, slot))) {
    LogError("slot %d is not loaded", slot);
    return false;
  }
  // Every file is read before any of the instance changes: a block without its script data or
  // its card collection would resume a mixed game.
  std::vector<uint8_t> block;
  if (!ReadSlotFileInto(SlotFileName(slot), block)) return false;
  ScriptSaveData script = scriptSaveData;
  const std::string scriptPath = SaveDataPath(ScriptDataFileName(slot));
  if (!ReadScriptDataFileInto(scriptPath, script)) {
    LogError("%s: missing or unreadable; slot %d is not loaded", scriptPath.c_str(), slot);
    return false;
  }
  const bool withCards = g_saveCardHost.cardDataLoaded;
  CardDeck cards;
  if (withCards && !ReadSaveCardFile(SaveDataPath(CardFileName(slot)), cards)) {
    LogError("slot %d is not loaded", slot);
    return false;
  }
  std::memcpy(gameSaveRecord, block.data(), kGameSaveRecordSize);
  scriptSaveData = std::move(script);
  if (withCards) saveCardDeck = std::move(cards);
  return true;
}

bool CGameData::DeleteSlot(int32_t slot) {
  // The thumbnail and the card collection go too, so the next save in this slot cannot show
  // or load what belonged to the deleted one.
  if (!RemoveSlotFiles(SlotFilesOf(*this, slot))) {
    LogError("slot %d could not be deleted", slot);
    return false;
  }
  return true;
}

void CGameData::CaptureThumbnail() {
  if (HasTaskOfKind(kConfigScreenKind)) return;
  if (!thumbnailScreen.IsMade()) return;
  if (GraphFilterBlt(thumbnailSource, thumbnailScreen.graph, kGraphFilterDownScale,
                     thumbnailScale) == 0) {
    thumbnailCaptured = 1;
  }
}

bool DeleteSaveFile(const std::string& name) {
  RemoveFile(SaveDataPath(name));
  return true;
}
