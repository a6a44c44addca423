/*
 * Stores a line's game record as the byte runs where it differs from a shared key record, and
 * rebuilds the whole record for a jump. Take compares against the expanded copy of the key and
 * starts a new key when the byte budget does not suffice; the script data goes to the state chain.
 * On the way back, ExpandKeptRecord decompresses the key and lays the runs over it, and
 * ViewKeptSnapshot compresses the result again. The key block, its expanded copy and the count of
 * change bytes must change together, since runs only make sense against the key they were taken
 * from.
 */
#include "adv/backlog/snapshot_keeper.h"

#include <lz4.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/log.h"
#include "kit/file.h"
#include "settings/lz4_block.h"
#include "settings/save/game_data.h"
#include "settings/save/game_save_record.h"

namespace {

constexpr std::size_t kRunHeader = 2 * sizeof(uint32_t);
// Equal bytes shorter than a run's header do not end the run: a new run would cost more.
constexpr std::size_t kMergeGap = kRunHeader;
constexpr std::size_t kStride = 64;

// One LZ4 block of exactly its size; null when it cannot be made (logged).
SharedBlock CompressBlock(const void* data, std::size_t size, std::size_t inputLimit,
                          std::size_t capacity, int acceleration, const char* what) {
  int32_t blockSize = 0;
  uint8_t* block =
      CompressSnapshotHalf(data, size, inputLimit, capacity, acceleration, what, blockSize);
  if (!block) return nullptr;
  auto kept = std::make_shared<std::vector<uint8_t>>(block, block + blockSize);
  DxFree(block);
  return kept;
}

void AppendRun(std::vector<uint8_t>& out, const uint8_t* record, std::size_t offset,
               std::size_t length) {
  const uint32_t header[2] = {static_cast<uint32_t>(offset), static_cast<uint32_t>(length)};
  const std::size_t at = out.size();
  out.resize(at + kRunHeader + length);
  std::memcpy(out.data() + at, header, kRunHeader);
  std::memcpy(out.data() + at + kRunHeader, record + offset, length);
}

// The runs of `record` that differ from `key`, each as its offset, its length and its bytes.
// False when they would take more than `limit` bytes.
bool FindChanges(const uint8_t* record, const uint8_t* key, std::size_t size, std::size_t limit,
                 std::vector<uint8_t>& out) {
  out.clear();
  std::size_t i = 0;
  while (i < size) {
    while (i + kStride <= size && std::memcmp(record + i, key + i, kStride) == 0) i += kStride;
    while (i < size && record[i] == key[i]) ++i;
    if (i >= size) break;
    // The run grows while the next difference is at most 8 bytes past the last one. Differences at
    // 100 and 108 make one run of 9 bytes, 17 with its header, where two runs would take 18; at
    // 100 and 109 they are split.
    std::size_t last = i;
    for (std::size_t j = i + 1; j < size && j - last <= kMergeGap; ++j) {
      if (record[j] != key[j]) last = j;
    }
    const std::size_t length = last + 1 - i;
    // Checked before appending, so the output never exceeds the limit. On false it still holds the
    // earlier runs, which the caller must drop.
    if (out.size() + kRunHeader + length > limit) return false;
    AppendRun(out, record, i, length);
    i = last + 1;
  }
  out.shrink_to_fit();
  return true;
}

bool ApplyChanges(const std::vector<uint8_t>& changes, std::vector<uint8_t>& record) {
  std::size_t at = 0;
  while (at < changes.size()) {
    if (changes.size() - at < kRunHeader) return false;
    uint32_t header[2];
    std::memcpy(header, changes.data() + at, kRunHeader);
    at += kRunHeader;
    const std::size_t offset = header[0], length = header[1];
    // The offset is checked first so that the subtraction after it cannot wrap around. On false,
    // earlier runs are already applied and the record must not be used.
    if (offset > record.size() || length > record.size() - offset ||
        length > changes.size() - at) {
      return false;
    }
    std::memcpy(record.data() + offset, changes.data() + at, length);
    at += length;
  }
  return true;
}

}  // namespace

bool BacklogSnapshotKeeper::MakeKey(const uint8_t* record) {
  key_ = CompressBlock(record, kGameSaveRecordSize, kGameSaveRecordSize, kSnapshotRecordCapacity,
                       1, "backlog game state");
  if (!key_) {
    // Without a key the next Take has a budget of 0 and tries to make one again. Earlier lines
    // keep the old key through their own pointers.
    keyRecord_ = std::vector<uint8_t>();
    return false;
  }
  keyRecord_.assign(record, record + kGameSaveRecordSize);
  return true;
}

KeptSnapshot BacklogSnapshotKeeper::Take(const uint8_t* record, ScriptSaveData& scriptData) {
  KeptSnapshot kept;
  int32_t recordBytes = 0;
  // The lines on a key may keep as many bytes of changes as the key itself; past that a new key
  // costs less than the changes that keep growing as the game moves away from the old one.
  const std::size_t budget =
      key_ && key_->size() > changesSinceKey_ ? key_->size() - changesSinceKey_ : 0;
  // With a key of 20000 bytes and 19400 already spent, a line may add 600; one that needs 700
  // becomes the new key itself, with no changes. A record equal to the key succeeds with an empty
  // list.
  if (budget > 0 && FindChanges(record, keyRecord_.data(), kGameSaveRecordSize, budget,
                                kept.changes)) {
    kept.key = key_;
    changesSinceKey_ += kept.changes.size();
    recordBytes = static_cast<int32_t>(kept.changes.size());
  } else {
    kept.changes.clear();
    changesSinceKey_ = 0;
    if (MakeKey(record)) {
      kept.key = key_;
      recordBytes = static_cast<int32_t>(key_->size());
    }
  }

  std::size_t scriptBytes = 0;
  // Runs even when no key could be made, so the chain keeps following the symbol table.
  kept.script = scripts_.Take(scriptData, scriptBytes);
  if (g_gameData) {
    g_gameData->recordSnapshotSize = recordBytes;
    g_gameData->scriptSnapshotSize =
        static_cast<int32_t>(std::min<std::size_t>(scriptBytes, INT32_MAX));
  }
  return kept;
}

void BacklogSnapshotKeeper::Forget() {
  key_.reset();
  changesSinceKey_ = 0;
  keyRecord_ = std::vector<uint8_t>();
  scripts_.Forget();
}

void BacklogSnapshotKeeper::RollBackTo(const SharedScriptState& script) {
  // The record half needs no turning back: runs are taken against the key, not against the line
  // before.
  scripts_.RollBackTo(script);
}

bool ExpandKeptRecord(const KeptSnapshot& snapshot, std::vector<uint8_t>& record) {
  if (!snapshot.key || snapshot.key->empty()) {
    LogError("セーブデータの展開に失敗しました: the backlog line keeps no game state");
    return false;
  }
  record.assign(kGameSaveRecordSize, 0);
  const int expanded = LZ4_decompress_safe(reinterpret_cast<const char*>(snapshot.key->data()),
                                           reinterpret_cast<char*>(record.data()),
                                           static_cast<int>(snapshot.key->size()),
                                           static_cast<int>(kGameSaveRecordSize));
  // A negative result means a malformed block, and a smaller count a record that is not whole;
  // both are refused.
  if (expanded != static_cast<int>(kGameSaveRecordSize)) {
    LogError("セーブデータの展開に失敗しました: the backlog game state expands to %d bytes",
             expanded);
    return false;
  }
  if (!ApplyChanges(snapshot.changes, record)) {
    LogError("セーブデータの展開に失敗しました: a change of the backlog game state does not fit");
    return false;
  }
  return true;
}

bool ViewKeptSnapshot(const KeptSnapshot& snapshot, std::vector<uint8_t>& record,
                      BacklogSnapshot& view) {
  view = BacklogSnapshot();
  if (!snapshot.Complete()) return false;
  std::vector<uint8_t> whole;
  if (!ExpandKeptRecord(snapshot, whole)) return false;
  // Sized to LZ4's worst case for this input, then cut down to the bytes written.
  record.resize(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(whole.size()))));
  const int written = LZ4_compress_default(
      reinterpret_cast<const char*>(whole.data()), reinterpret_cast<char*>(record.data()),
      static_cast<int>(whole.size()), static_cast<int>(record.size()));
  if (written <= 0) {
    LogError("the backlog game state cannot be compressed for the jump");
    record.clear();
    return false;
  }
  record.resize(static_cast<std::size_t>(written));
  uint8_t* script = snapshot.script->data();
  if (!script) {
    record.clear();
    return false;
  }
  // The view only borrows: `record` must stay unchanged and the script state must stay held for as
  // long as the view is used.
  view = {record.data(), written, script, static_cast<int32_t>(snapshot.script->size())};
  return true;
}
