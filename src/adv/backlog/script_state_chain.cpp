/*
 * Keeps script states as one full symbol map, the mirror, plus undo lists on the older states.
 * Take brings the mirror up to the live table, leaves the values it overwrote on the state that
 * was newest until then, and links a new state behind it. MakeBlock walks from a state to the
 * newest, undoes those lists on a copy of the mirror and compresses the resulting text. RollBackTo
 * runs the same undo on the mirror itself, so the states it passes over can no longer be rebuilt.
 * States reach the mirror through a weak pointer, and a block not yet made needs the chain to be
 * alive.
 */
#include "adv/backlog/script_state_chain.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "adv/backlog/backlog_snapshot.h"
#include "base/log.h"
#include "kit/file.h"
#include "settings/lz4_block.h"

// Owned by the chain and only weakly referenced from the states: it holds the newest state
// strongly, so a strong pointer back would form a cycle that is never freed.
struct KeptScriptState::Head {
  ScriptSymbolTable::Map mirror;  // the symbols of the newest state
  SharedScriptState newest;
  // The table's generation when its note was started; 0 when the note cannot be trusted (the
  // chain was turned back), and the next Take compares the whole table.
  uint64_t generation = 0;
};

namespace {

constexpr int kScriptAcceleration = 5;

std::size_t TextBytes(const std::string& text) {
  // Short texts live inside the string.
  return text.capacity() > 15 ? text.capacity() + 1 : 0;
}

std::size_t SymbolBytes(const std::string& name, const ScriptSymbol& symbol) {
  return sizeof(std::string) + sizeof(ScriptSymbol) + TextBytes(name) + TextBytes(symbol.strValue);
}

std::size_t RestBytes(const ScriptSaveData& rest) {
  std::size_t bytes =
      sizeof(ScriptSaveData) + TextBytes(rest.saveTitle) + TextBytes(rest.saveMessage) +
      TextBytes(rest.saveComment) + TextBytes(rest.advTopMenuSettingName) +
      TextBytes(rest.advBottomMenuSettingName) + TextBytes(rest.advMessageWindowSettingName) +
      TextBytes(rest.script.ChoiceName) + TextBytes(rest.script.SelectChoiceName);
  bytes += rest.faceInfo.pasteImage.capacity() * sizeof(ImagePartRecord);
  for (const auto& [name, group] : rest.selectGroupInfo.group) {
    bytes += sizeof(ScriptButtonGroup) + TextBytes(name) +
             group.item.size() * (sizeof(ScriptButtonItem) + sizeof(std::string));
  }
  bytes += rest.soundInfo.backgroundVoiceInfo.size() * sizeof(BackgroundVoiceState);
  return bytes;
}

// Copies the same fields that SameOutsideSymbols compares. A field added to one must be added to
// the other, or lines would share an outdated copy. The symbol table stays empty here, and
// MakeBlock fills it in.
std::shared_ptr<const ScriptSaveData> CopyOutsideSymbols(const ScriptSaveData& data) {
  auto rest = std::make_shared<ScriptSaveData>();
  rest->timeStamp = data.timeStamp;
  rest->saveTitle = data.saveTitle;
  rest->saveMessage = data.saveMessage;
  rest->saveComment = data.saveComment;
  rest->advTopMenuSettingName = data.advTopMenuSettingName;
  rest->advBottomMenuSettingName = data.advBottomMenuSettingName;
  rest->advMessageWindowSettingName = data.advMessageWindowSettingName;
  rest->bookmarkNo = data.bookmarkNo;
  rest->messageWindowMode = data.messageWindowMode;
  rest->faceInfo = data.faceInfo;
  rest->selectGroupInfo = data.selectGroupInfo;
  rest->script.ChoiceName = data.script.ChoiceName;
  rest->script.SelectChoiceName = data.script.SelectChoiceName;
  rest->soundInfo = data.soundInfo;
  return rest;
}

std::size_t UndoBytes(const std::vector<SymbolChange>& undo) {
  std::size_t bytes = undo.capacity() * sizeof(SymbolChange);
  for (const SymbolChange& change : undo) {
    bytes += TextBytes(change.name) + (change.symbol ? TextBytes(change.symbol->strValue) : 0);
  }
  return bytes;
}

// Steps a symbol map back by one state. A name occurs at most once in a list, so order within it
// is free, but lists must be applied newest first. If x was 1, 2, 3 in states A, B, C, the mirror
// holds 3, B's list gives 2 and then A's gives 1.
void Undo(ScriptSymbolTable::Map& symbols, const std::vector<SymbolChange>& changes) {
  for (const SymbolChange& change : changes) {
    if (change.symbol) {
      symbols.insert_or_assign(change.name, *change.symbol);
    } else {
      symbols.erase(change.name);
    }
  }
}

}  // namespace

template <typename State>
std::vector<State*> KeptScriptState::PathToNewest(State* state, const KeptScriptState* newest) {
  // The result runs from the given state at the front to the newest at the back. The newest has no
  // undo list, so callers walk it in reverse starting one past the back.
  std::vector<State*> path;
  for (State* at = state; at; at = at->next_.get()) path.push_back(at);
  if (path.empty() || path.back() != newest) path.clear();
  return path;
}

namespace {

// Compares one entry of the table with the mirror, noting the mirror's symbol where they differ
// and taking the table's into the mirror.
void CompareEntry(const ScriptSymbolTable::Entry& entry, ScriptSymbolTable::Map& mirror,
                  std::vector<SymbolChange>& undo) {
  const auto [at, added] = mirror.try_emplace(entry.first, entry.second);
  if (added) {
    // The earlier state had no such name, so undoing must erase it rather than restore a value.
    undo.push_back({entry.first, std::nullopt});
  } else if (!SameSymbol(at->second, entry.second)) {
    undo.push_back({entry.first, std::move(at->second)});
    at->second = entry.second;
  }
}

}  // namespace

bool SameSymbol(const ScriptSymbol& a, const ScriptSymbol& b) {
  // Comparing bits also makes a NaN equal to itself; with == it would count as changed on every
  // comparison.
  return a.type == b.type && a.sym == b.sym &&
         std::memcmp(&a.value, &b.value, sizeof(double)) == 0 && a.strValue == b.strValue;
}

bool SameOutsideSymbols(const ScriptSaveData& a, const ScriptSaveData& b) {
  return a.timeStamp == b.timeStamp && a.saveTitle == b.saveTitle &&
         a.saveMessage == b.saveMessage && a.saveComment == b.saveComment &&
         a.advTopMenuSettingName == b.advTopMenuSettingName &&
         a.advBottomMenuSettingName == b.advBottomMenuSettingName &&
         a.advMessageWindowSettingName == b.advMessageWindowSettingName &&
         a.bookmarkNo == b.bookmarkNo && a.messageWindowMode == b.messageWindowMode &&
         a.faceInfo == b.faceInfo && a.selectGroupInfo == b.selectGroupInfo &&
         a.script.ChoiceName == b.script.ChoiceName &&
         a.script.SelectChoiceName == b.script.SelectChoiceName && a.soundInfo == b.soundInfo;
}

KeptScriptState::~KeptScriptState() {
  // Each state's link is taken out before the state is freed, so a long history does not nest
  // destructor calls. The loop stops at the first state that something else still holds.
  SharedScriptState next = std::move(next_);
  while (next && next.use_count() == 1) {
    SharedScriptState after = std::move(next->next_);
    next = std::move(after);
  }
}

uint8_t* KeptScriptState::data() const {
  return MakeBlock() ? block_.data() : nullptr;
}

std::size_t KeptScriptState::size() const {
  return MakeBlock() ? block_.size() : 0;
}

std::size_t KeptScriptState::KeptBytes() const {
  return sizeof(KeptScriptState) + block_.capacity() + UndoBytes(undo_);
}

bool KeptScriptState::MakeBlock() const {
  if (blockMade_) return !block_.empty();
  // Set before the attempt, so a failure is remembered as an empty block and later calls return
  // false without trying or logging again.
  blockMade_ = true;
  const std::shared_ptr<Head> head = head_.lock();
  if (!head || cut_ || !rest_) {
    LogError("backlog script data: the line's state is no longer kept");
    return false;
  }
  const std::vector<const KeptScriptState*> path = PathToNewest(this, head->newest.get());
  if (path.empty()) {
    LogError("backlog script data: the line's state is no longer kept");
    return false;
  }
  ScriptSymbolTable::Map symbols = head->mirror;
  // Skips the newest state, then undoes back to and including this one. The work is done on a copy
  // because the mirror must keep describing the newest state.
  for (auto at = path.rbegin() + 1; at != path.rend(); ++at) Undo(symbols, (*at)->undo_);
  ScriptSaveData state = *rest_;
  for (const auto& [name, symbol] : symbols) state.script.Variable.Insert(name, symbol);

  const std::string text = BuildScriptSaveDataText(state);
  if (text.empty()) return false;
  int32_t blockSize = 0;
  uint8_t* block = CompressSnapshotHalf(text.data(), text.size(), kScriptSaveDataLz4Bound,
                                        kSnapshotScriptCapacity, kScriptAcceleration,
                                        "backlog script data", blockSize);
  if (!block) return false;
  block_.assign(block, block + blockSize);
  DxFree(block);
  return true;
}

SharedScriptState ScriptStateChain::Take(ScriptSaveData& data, std::size_t& addedBytes) {
  addedBytes = 0;
  ScriptSymbolTable& table = data.script.Variable;
  const ScriptSymbolTable& seen = table;  // read only: iterating for writing stops the note
  // The first state costs the most: the whole table is copied, and the mirror's size is counted
  // into addedBytes.
  if (!head_) {
    auto head = std::make_shared<KeptScriptState::Head>();
    head->mirror.reserve(seen.Size());
    for (const auto& [name, symbol] : seen) head->mirror.emplace(name, symbol);
    auto state = std::make_shared<KeptScriptState>();
    state->head_ = head;
    state->rest_ = CopyOutsideSymbols(data);
    head->newest = state;
    head_ = std::move(head);
    table.StartNoting();
    head_->generation = table.Generation();
    addedBytes = MirrorBytes() + RestBytes(*state->rest_);
    return state;
  }

  ScriptSymbolTable::Map& mirror = head_->mirror;
  std::vector<SymbolChange> undo;
  const std::vector<const ScriptSymbolTable::Entry*>* noted = seen.Noted();
  // The note is usable only if it was started by the last call here, which the generation shows.
  // This path does not look for names that left the table, so a removal must end the note or
  // change the generation.
  if (noted && seen.Generation() == head_->generation) {
    // Only what was handed out since the last line can have changed.
    touched_.assign(noted->begin(), noted->end());
    std::sort(touched_.begin(), touched_.end());
    touched_.erase(std::unique(touched_.begin(), touched_.end()), touched_.end());
    for (const ScriptSymbolTable::Entry* entry : touched_) CompareEntry(*entry, mirror, undo);
    touched_.clear();
  } else {
    for (const ScriptSymbolTable::Entry& entry : seen) CompareEntry(entry, mirror, undo);
    // By now the mirror has every name of the table, so unequal sizes mean it has extra ones. With
    // a, b, c in the mirror and a, b, d in the table, the loop adds d, and 4 against 3 leads to c
    // being removed and noted for undo.
    if (mirror.size() != seen.Size()) {
      // Names the table no longer has (a game loaded since).
      for (auto at = mirror.begin(); at != mirror.end();) {
        if (seen.Find(at->first)) {
          ++at;
          continue;
        }
        undo.push_back({at->first, std::move(at->second)});
        at = mirror.erase(at);
      }
    }
  }

  const SharedScriptState& newest = head_->newest;
  const bool sameRest = SameOutsideSymbols(data, *newest->rest_);
  // Restarted once mirror and table agree, and before the early return, so that the next note
  // counts from this point even when nothing changed.
  table.StartNoting();
  head_->generation = table.Generation();
  if (undo.empty() && sameRest) return newest;

  auto state = std::make_shared<KeptScriptState>();
  state->head_ = head_;
  state->rest_ = sameRest ? newest->rest_ : CopyOutsideSymbols(data);
  if (!sameRest) addedBytes += RestBytes(*state->rest_);
  // The changes belong to the older state, as they say how it differed from the one after it.
  // `newest` is a reference to head_->newest, so its list and link must be written before that
  // pointer is replaced below.
  newest->undo_ = std::move(undo);
  newest->undo_.shrink_to_fit();
  newest->next_ = state;
  addedBytes += sizeof(KeptScriptState) + UndoBytes(newest->undo_);
  head_->newest = state;
  return state;
}

void ScriptStateChain::RollBackTo(const SharedScriptState& state) {
  if (!head_ || !state || state->cut_ || state->head_.lock() != head_) {
    Forget();
    return;
  }
  const std::vector<KeptScriptState*> path =
      KeptScriptState::PathToNewest(state.get(), head_->newest.get());
  if (path.empty()) {
    Forget();
    return;
  }
  // With states A, B, C and a return to A, B's list and then A's are undone, leaving the mirror as
  // it stood at A.
  for (auto at = path.rbegin() + 1; at != path.rend(); ++at) Undo(head_->mirror, (*at)->undo_);
  // Starts at 1 to spare the target. Lines may still hold the later states, whose symbols the
  // mirror has now lost; only a block made earlier still serves them.
  for (std::size_t i = 1; i < path.size(); ++i) path[i]->cut_ = true;
  state->undo_ = std::vector<SymbolChange>();
  // The newest state must have no successor, or PathToNewest would run past it and find no path.
  SharedScriptState cut = std::move(state->next_);
  head_->newest = state;
  head_->generation = 0;
  // `cut` goes here, with whatever after it nothing else holds.
}

void ScriptStateChain::Forget() {
  // States that lines still hold keep any block already made, but can no longer make one.
  head_.reset();
}

std::size_t ScriptStateChain::MirrorBytes() const {
  if (!head_) return 0;
  std::size_t bytes = head_->mirror.bucket_count() * sizeof(void*);
  for (const auto& [name, symbol] : head_->mirror) bytes += SymbolBytes(name, symbol);
  return bytes;
}
