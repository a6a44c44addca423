// The global flags as a JSON document and as the bytes of "kuv.kuvglobal2".
#include <algorithm>
#include <utility>

#include "base/log.h"
#include "settings/global_flag.h"
#include "settings/lz4_block.h"
#include "settings/settings_json.h"

namespace {

// The expanded document is at most this long, so no array can hold more entries.
constexpr size_t kMaxEntries = kGlobalFlagsLz4Bound;

template <class T>
void ReadRequiredMember(JsonIn& in, const char* name, T& value) {
  if (!ReadMember(in, name, value))
    throw cereal::Exception(std::string("missing \"") + name + "\"");
}

// Map entries sorted by key, so the same registries always give the same file.
template <class Map>
std::vector<std::pair<typename Map::key_type, typename Map::mapped_type>> SortedEntries(
    const Map& map) {
  std::vector<std::pair<typename Map::key_type, typename Map::mapped_type>> entries(map.begin(),
                                                                                    map.end());
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return entries;
}

// A registry member: objects {"key": text, "value": integer}.
void ReadSeenArray(JsonIn& in, const char* name, SeenNameMap& map) {
  ReadObjectArrayMember(in, name, kMaxEntries, [&] {
    std::string key;
    int32_t value = 0;
    ReadRequiredMember(in, "key", key);
    ReadRequiredMember(in, "value", value);
    map.emplace(std::move(key), value);  // of two entries with one key the first stays
  });
}

}  // namespace

std::string CGlobalFlag::BuildJson() const {
  return BuildSettingsText(
      [&](JsonOut& out) {
        WriteKeyValueArray(out, "globalFlag", SortedEntries(globalFlags),
                           [&](double value) { WriteMember(out, "value", value); });
        WriteKeyValueArray(out, "picture", SortedEntries(seenPictures),
                           [&](int32_t value) { WriteMember(out, "value", value); });
        WriteKeyValueArray(out, "scene", SortedEntries(seenScenes),
                           [&](int32_t value) { WriteMember(out, "value", value); });
        WriteKeyValueArray(out, "medal", medals, [&](const MedalState& medal) {
          WriteObjectMember(out, "value",
                            [&] { WriteMember(out, "have", static_cast<int32_t>(medal.have)); });
        });
      },
      JsonLineBreak::Lf);
}

bool CGlobalFlag::ParseJson(const char* text, size_t size, const std::string& what) {
  // Each member that is present replaces its map; nothing changes unless all of it reads.
  std::unordered_map<int32_t, double> flags;
  SeenNameMap pictures;
  SeenNameMap scenes;
  std::map<int32_t, MedalState> medalStates;
  bool hasFlags = false, hasPictures = false, hasScenes = false, hasMedals = false;
  bool parsed = ParseSettingsText(text, size, what, [&](JsonIn& in) {
    if ((hasFlags = NextMemberIs(in, "globalFlag"))) {
      ReadObjectArrayMember(in, "globalFlag", kMaxEntries, [&] {
        int32_t key = 0;
        double value = 0.0;
        ReadRequiredMember(in, "key", key);
        ReadRequiredMember(in, "value", value);
        flags.emplace(key, value);
      });
    }
    if ((hasPictures = NextMemberIs(in, "picture"))) ReadSeenArray(in, "picture", pictures);
    if ((hasScenes = NextMemberIs(in, "scene"))) ReadSeenArray(in, "scene", scenes);
    if ((hasMedals = NextMemberIs(in, "medal"))) {
      ReadObjectArrayMember(in, "medal", kMaxEntries, [&] {
        int32_t key = 0;
        int32_t have = 0;
        ReadRequiredMember(in, "key", key);
        bool read = ReadObjectMember(in, "value", [&] { ReadRequiredMember(in, "have", have); });
        if (!read) throw cereal::Exception("missing \"value\"");
        // The state is one byte; any other count still means got.
        medalStates.emplace(key, MedalState{static_cast<uint8_t>(std::clamp(have, 0, 255))});
      });
    }
  });
  if (!parsed) return false;
  if (hasFlags) {
    // Flags 0..255 exist whatever the file lists.
    for (int32_t flag = 0; flag < kPermanentGlobalFlagCount; ++flag) flags.emplace(flag, 0.0);
    globalFlags = std::move(flags);
  }
  if (hasPictures) seenPictures = std::move(pictures);
  if (hasScenes) seenScenes = std::move(scenes);
  if (hasMedals) medals = std::move(medalStates);
  return true;
}

std::vector<uint8_t> CGlobalFlag::BuildFileBytes() const {
  std::vector<uint8_t> block;
  const std::string text = BuildJson();
  // The block must expand within the reader's bound, or the file could never be read back.
  if (text.empty() || !CompressLz4Block(text, kGlobalFlagsLz4Bound, kGlobalFlagFileName, block)) {
    LogError("セーブデータの圧縮に失敗しました");
    block.clear();
  }
  return block;
}

bool CGlobalFlag::ParseFileBytes(const uint8_t* data, size_t size, const std::string& what) {
  std::string text;
  if (!ExpandLz4Block(data, size, kGlobalFlagsLz4Bound, what.c_str(), text)) {
    LogError("セーブデータの展開に失敗しました");
    return false;
  }
  return ParseJson(text.data(), text.size(), what);
}
