/*
 * Turns a motion file's bytes into a MotionData, or returns null. ParseMotionData holds the header
 * first to the format's limits and then to the engine's, and walks the tagged chunks, each PART
 * tag starting the next part. ReadMotionPartChunk sends track tags to the key readers and the rest
 * to ReadPlainChunk. The tree check must come before inheritance is resolved, which climbs parent
 * links without testing them. A chunk that fails ends the reading, but the parts filled so far are
 * still checked and may be returned.
 */
#include "display/motion/motion_file.h"

#include <algorithm>
#include <cstring>

#include "base/files/file_access.h"
#include "base/log.h"

namespace {

constexpr int32_t kMaxCoordinate = 9999;
constexpr int32_t kMaxKeyCount = 9999;
constexpr int32_t kMaxChildCount = 9999;
// Children listed by a part other than the root.
constexpr int32_t kMaxPartChildren = 1000;
// Bytes in the file: a value key is frame, value, interpolation and four parameters, 7 words of 4
// bytes. ReadTrack tests key counts with these sizes, so they must change together with the key
// readers.
constexpr std::size_t kValueKeySize = 28;
constexpr std::size_t kSwitchKeySize = 8;
constexpr std::size_t kCornerKeySize = 56;
// Larger than any part index, since the part count is a byte, and not negative, so it can't be
// taken for the -1 that ends a walk.
constexpr int kNoSuchPart = 1 << 16;

// TrackOfTag returns the position in this table as the track id, so the order must stay that of
// MotionTrackId.
constexpr const char* kTrackTags[kMotionTrackCount] = {
    "PRIO", "POSX", "POSY", "ANGL", "SCAX", "SCAY", "TRAN", "HIDE", "FLPH",
    "FLPV", "UDAT", "VERT", "IMGX", "IMGY", "IMGW", "IMGH", "ORFX", "ORFY"};

bool TagIs(const char tag[4], const char* name) {
  return std::memcmp(tag, name, 4) == 0;
}

int TrackOfTag(const char tag[4]) {
  for (int track = 0; track < kMotionTrackCount; ++track) {
    if (TagIs(tag, kTrackTags[track])) return track;
  }
  return -1;
}

// Keeps the low 16 bits and reads them as signed: 65535 becomes -1 and 65537 becomes 1.
int16_t Low16(uint32_t value) {
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}

// Only the low byte is judged, so 0x100 counts as kind 0. A kind beyond Bezier becomes a step
// rather than failing the key.
uint8_t ClampInterpolation(uint32_t value) {
  const uint8_t kind = static_cast<uint8_t>(value);
  return kind > kInterpolationBezier ? static_cast<uint8_t>(kInterpolationStep) : kind;
}

bool ReadParams(MotionStream& in, int32_t (&params)[4]) {
  for (int32_t& param : params) {
    if (!in.ReadI32(param)) return false;
  }
  return true;
}

bool ReadValueKey(MotionStream& in, MotionValueKey& key) {
  uint32_t frame = 0, interpolation = 0;
  if (!in.ReadU32(frame) || !in.ReadI32(key.value) || !in.ReadU32(interpolation)) return false;
  key.frame = Low16(frame);
  key.interpolation = ClampInterpolation(interpolation);
  return ReadParams(in, key.params);
}

bool ReadSwitchKey(MotionStream& in, MotionSwitchKey& key) {
  uint32_t frame = 0, value = 0;
  if (!in.ReadU32(frame) || !in.ReadU32(value)) return false;
  key.frame = Low16(frame);
  key.value = static_cast<uint8_t>(value);
  return true;
}

bool ReadCornerKey(MotionStream& in, MotionCornerKey& key) {
  uint32_t frame = 0, interpolation = 0;
  if (!in.ReadU32(frame)) return false;
  key.frame = Low16(frame);
  for (int32_t& offset : key.offsets) {
    if (!in.ReadI32(offset)) return false;
  }
  if (!in.ReadU32(interpolation)) return false;
  key.interpolation = ClampInterpolation(interpolation);
  return ReadParams(in, key.params);
}

// Fills a local list and hands it over only when every key was read, so a file that ends midway
// leaves `keys` as it was.
template <typename Key, typename ReadKey>
bool ReadKeys(MotionStream& in, int32_t count, ReadKey readKey, std::vector<Key>& keys) {
  std::vector<Key> read(static_cast<std::size_t>(count));
  for (Key& key : read) {
    if (!readKey(in, key)) return false;
  }
  keys = std::move(read);
  return true;
}

// Hands each nested chunk (tag, content) of `in` to `visit`; false when one claims more bytes
// than remain or `visit` fails. Fewer than 8 bytes at the end are ignored.
template <typename Visit>
bool ForEachNestedChunk(MotionStream in, Visit visit) {
  while (in.Remaining() >= 8) {
    char tag[4];
    uint32_t size = 0;
    in.ReadTag(tag);
    in.ReadU32(size);
    // The size is compared with what remains before the content is cut out. `in` is a copy, so the
    // caller's stream doesn't move.
    if (size > in.Remaining() || !visit(tag, in.Sub(size))) return false;
    in.Skip(size);
  }
  return true;
}

// A "UKEY" chunk: a "KEYT" frame and a "KEYN" number.
bool ReadUserKey(MotionStream in, MotionUserKey& key) {
  return ForEachNestedChunk(in, [&key](const char(&tag)[4], MotionStream content) {
    const bool frame = TagIs(tag, "KEYT");
    if (!frame && !TagIs(tag, "KEYN")) return true;
    uint32_t value = 0;
    if (!content.ReadU32(value)) return false;
    if (frame) {
      key.frame = Low16(value);
    } else {
      key.number = static_cast<uint16_t>(value);
    }
    return true;
  });
}

bool ReadUserTrack(MotionStream& in, uint32_t size, MotionTrack& track) {
  if (size == 0) {
    track.userKeys.clear();
    return true;
  }
  if (size < 8) return false;
  std::vector<MotionUserKey> keys;
  const bool ok = ForEachNestedChunk(in, [&keys](const char(&tag)[4], MotionStream content) {
    if (!TagIs(tag, "UKEY")) return true;
    MotionUserKey key;
    if (!ReadUserKey(content, key)) return false;
    keys.push_back(key);
    return true;
  });
  if (ok) track.userKeys = std::move(keys);
  return ok;
}

bool ReadTrack(MotionStream& in, uint32_t size, int trackId, MotionTrack& track) {
  if (trackId == kTrackUdat) return ReadUserTrack(in, size, track);
  int32_t count = 0;
  if (!in.ReadI32(count)) return false;
  // Cleared before the count is judged, so a chunk with no keys empties the track and a repeated
  // chunk replaces the earlier keys.
  track.valueKeys.clear();
  track.switchKeys.clear();
  track.cornerKeys.clear();
  if (count <= 0) return true;
  // Keys past the limit are left unread; ReadMotionPartChunk skips them with the rest of the
  // chunk.
  count = std::min(count, kMaxKeyCount);
  const bool isSwitch = trackId == kTrackHide || trackId == kTrackFlpH || trackId == kTrackFlpV;
  const std::size_t keySize = isSwitch                ? kSwitchKeySize
                              : trackId == kTrackVert ? kCornerKeySize
                                                      : kValueKeySize;
  // The count takes 4 of the chunk's bytes and the keys must fit the rest: 3 value keys need 84,
  // so the size must be at least 88. In signed 64-bit arithmetic a size below 4 goes negative and
  // fails instead of wrapping.
  if (static_cast<int64_t>(size) - 4 < static_cast<int64_t>(count) * static_cast<int64_t>(keySize))
    return false;
  if (isSwitch) return ReadKeys(in, count, ReadSwitchKey, track.switchKeys);
  if (trackId == kTrackVert) return ReadKeys(in, count, ReadCornerKey, track.cornerKeys);
  return ReadKeys(in, count, ReadValueKey, track.valueKeys);
}

bool ReadChildren(MotionStream& in, MotionPart& part) {
  int32_t count = 0;
  if (!in.ReadI32(count)) return false;
  count = std::clamp(count, 0, kMaxChildCount);
  part.childCount = count;
  part.childIds.clear();
  // The root keeps its count but its ids are not read; the caller skips their bytes.
  if (part.kind == kPartRoot || count == 0) return true;
  // Tested before the loop, which ignores ReadU32's result. At most 999 children pass.
  if (count >= kMaxPartChildren || in.Remaining() < static_cast<std::size_t>(count) * 4) {
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    uint32_t id = 0;
    in.ReadU32(id);
    part.childIds.push_back(static_cast<uint8_t>(id));
  }
  return true;
}

bool ReadPlainChunk(MotionStream& in, uint32_t size, const char tag[4], MotionPart& part) {
  uint32_t word = 0;
  if (TagIs(tag, "PART") || TagIs(tag, "SUCD") || TagIs(tag, "TBDT")) {
    if (!in.ReadU32(word)) return false;
    uint8_t& field = TagIs(tag, "PART")   ? part.kind
                     : TagIs(tag, "SUCD") ? part.inheritSource
                                          : part.blend;
    field = static_cast<uint8_t>(word);
  } else if (TagIs(tag, "NAME")) {
    // The name must be there in full, 32 bytes, but isn't kept.
    if (size < 32 || in.Remaining() < 32) return false;
  } else if (TagIs(tag, "AREA")) {
    int32_t corners[4];
    if (size < 16) return false;
    for (int32_t& corner : corners) {
      if (!in.ReadI32(corner)) return false;
      corner = std::clamp(corner, 0, kMaxCoordinate);
    }
    part.x1 = corners[0];
    part.y1 = corners[1];
    // The far edges are raised to the near ones, so the area's width and height can't be negative:
    // corners 50, 10, 20, 40 give x from 50 to 50 and y from 10 to 40.
    part.x2 = std::max(corners[2], corners[0]);
    part.y2 = std::max(corners[3], corners[1]);
  } else if (TagIs(tag, "ORGX") || TagIs(tag, "ORGY")) {
    if (!in.ReadU32(word)) return false;
    // Reduced to 16 signed bits before the clamp: 20000 gives 9999, while 40000 wraps to -25536
    // and gives -9999.
    const int16_t origin =
        static_cast<int16_t>(std::clamp<int32_t>(Low16(word), -kMaxCoordinate, kMaxCoordinate));
    (TagIs(tag, "ORGX") ? part.originX : part.originY) = origin;
  } else if (TagIs(tag, "MYID")) {
    return in.ReadI32(part.id);
  } else if (TagIs(tag, "PAID")) {
    return in.ReadI32(part.parentId);
  } else if (TagIs(tag, "PCID")) {
    return in.ReadI32(part.sourceIndex);
  } else if (TagIs(tag, "CHID")) {
    return ReadChildren(in, part);
  }
  // A tag that matches no branch ends up here, so unknown chunks are skipped and reading goes on.
  return true;
}

// Index of the part's parent, -1 for none, or kNoSuchPart when the id names no part.
int ParentIndex(const MotionData& data, const MotionPart& part) {
  if (part.parentId == -1) return -1;
  // An id is one less than the part's index, so id 0 names part 1 and no id leads to the root.
  // Widened to 64 bits so that adding 1 to the largest id can't overflow.
  const int64_t index = static_cast<int64_t>(part.parentId) + 1;
  return (index >= 1 && index < static_cast<int64_t>(data.partCount)) ? static_cast<int>(index)
                                                                      : kNoSuchPart;
}

// Parents and children must name parts, and no part may be its own ancestor, so the walks up
// the tree here and in the player end.
bool CheckPartTree(const MotionData& data, const std::string& name) {
  // Every link first, so the walks below only ever step onto parts.
  for (int i = 1; i < data.partCount; ++i) {
    const MotionPart& part = data.parts[i];
    if (ParentIndex(data, part) == kNoSuchPart) {
      LogError("Motion \"%s\": part %d names parent id %d, which is no part", name.c_str(), i,
               part.parentId);
      return false;
    }
    for (const uint8_t child : part.childIds) {
      if (child + 1 >= data.partCount) {
        LogError("Motion \"%s\": part %d names child id %d, which is no part", name.c_str(), i,
                 child);
        return false;
      }
    }
  }
  for (int i = 1; i < data.partCount; ++i) {
    int index = i;
    for (int steps = 0; index >= 0; ++steps) {
      // A walk without a loop visits at most partCount - 1 different parts, since the root can't
      // be reached, so this many steps prove that one was visited twice.
      if (steps >= data.partCount) {
        LogError("Motion \"%s\": part %d is its own ancestor", name.c_str(), i);
        return false;
      }
      index = ParentIndex(data, data.parts[index]);
    }
  }
  return true;
}

// Settles which inherit flags and rates each part goes by. While inheritSource is 0 the search
// climbs to the parent; if it stops at a part with 1, that part's settings are copied, otherwise
// the part keeps its own. When part 3 and its parent 2 have 0 and part 1 above them has 1, both
// take part 1's settings. Part order doesn't matter, because a part with 1 is its own source and
// so keeps its settings.
void ResolveInheritance(MotionData& data) {
  for (int i = 1; i < data.partCount; ++i) {
    int source = i;
    while (data.parts[source].inheritSource == 0 && data.parts[source].parentId != -1) {
      source = ParentIndex(data, data.parts[source]);
    }
    if (data.parts[source].inheritSource != 1) continue;
    for (int track = 0; track < kInheritableTrackCount; ++track) {
      data.parts[i].tracks[track].inheritFlag = data.parts[source].tracks[track].inheritFlag;
      data.parts[i].tracks[track].inheritRate = data.parts[source].tracks[track].inheritRate;
    }
  }
}

// What the header allows but this engine cannot play; null when playable.
const char* UnsupportedHeader(const MotionHeader& header) {
  if (header.framesPerSecond > kMotionMaxFramesPerSecond) {
    return "more than 60 frames per second";
  }
  // ReadMotionHeader lets 65536 through, but the cast to 16 bits in ParseMotionData would turn it
  // into 0.
  if (header.divisor > UINT16_MAX) return "a value divisor above 65535";
  if (header.partCount > kMotionMaxParts) return "more than 255 parts";
  // A bake holds every track of every part at every frame: a few kilobytes of file could
  // otherwise ask for gigabytes and seconds of work.
  if (static_cast<uint64_t>(header.partCount) * (static_cast<uint64_t>(header.lastFrame) + 1) >
      kMotionMaxPartFrames) {
    return "more than 262144 part frames (parts times frames)";
  }
  return nullptr;
}

}  // namespace

int ReadMotionHeader(MotionStream& stream, MotionHeader& header) {
  uint32_t reserved = 0;
  // The tag and seven words make 32 bytes, so after this test the reads below have their data and
  // their results need no check.
  if (stream.Remaining() < 32 || std::memcmp(stream.data + stream.pos, "SSAD", 4) != 0) return 0;
  stream.pos += 4;
  stream.ReadU32(header.version);
  stream.ReadU32(reserved);
  stream.ReadU32(header.lastFrame);
  stream.ReadU32(header.format);
  stream.ReadU32(header.partCount);
  stream.ReadU32(header.framesPerSecond);
  stream.ReadU32(header.divisor);
  if (header.version < kMotionMinVersion) return -1;
  const bool valid = header.lastFrame < 9999 && header.format <= 1 && header.partCount >= 1 &&
                     header.partCount <= 999 && header.framesPerSecond >= 1 &&
                     header.framesPerSecond <= 1000 && header.divisor >= 1 &&
                     header.divisor <= 65536;
  return valid ? 1 : 0;
}

bool ReadMotionPartChunk(uint32_t chunkSize, MotionPart& part, MotionStream& stream,
                         const char tag[4]) {
  const int trackId = TrackOfTag(tag);
  MotionTrack* track = trackId >= 0 ? &part.tracks[trackId] : nullptr;
  if (track) {
    // Two attribute words stand between the chunk header and the counted content.
    uint32_t inheritFlag = 0, inheritRate = 0;
    // chunkSize doesn't count these 8 bytes, so they have to be consumed before Sub and Skip
    // measure from the current position.
    if (!stream.ReadU32(inheritFlag) || !stream.ReadU32(inheritRate)) return false;
    track->inheritFlag = static_cast<uint8_t>(inheritFlag);
    track->inheritRate = static_cast<uint16_t>(inheritRate);
  }
  // The content gets its own stream, so a reader that stops early, as with the root's child ids,
  // doesn't put the next chunk header out of step.
  MotionStream content = stream.Sub(chunkSize);
  const bool ok = track ? ReadTrack(content, chunkSize, trackId, *track)
                        : ReadPlainChunk(content, chunkSize, tag, part);
  stream.Skip(chunkSize);
  return ok;
}

std::unique_ptr<MotionData> ParseMotionData(const uint8_t* bytes, std::size_t size,
                                            const std::string& name) {
  MotionStream stream{bytes, size, 0};
  MotionHeader header;
  const int headerState = ReadMotionHeader(stream, header);
  if (headerState != 1) {
    LogError("Motion \"%s\": %s", name.c_str(),
             headerState < 0 ? "the file's version is too old" : "not a valid motion header");
    return nullptr;
  }
  if (const char* problem = UnsupportedHeader(header)) {
    LogError("Motion \"%s\": %s is not supported", name.c_str(), problem);
    return nullptr;
  }
  auto data = std::make_unique<MotionData>();
  data->partCount = static_cast<uint8_t>(header.partCount);
  data->divisor = static_cast<uint16_t>(header.divisor);
  data->framesPerSecond = static_cast<uint16_t>(header.framesPerSecond);
  data->lastFrame = static_cast<uint16_t>(header.lastFrame);
  data->parts.resize(header.partCount);

  int partIndex = -1;
  while (stream.Remaining() >= 8) {
    char tag[4];
    uint32_t chunkSize = 0;
    stream.ReadTag(tag);
    stream.ReadU32(chunkSize);
    if (chunkSize % 4 != 0) {
      LogError("Motion \"%s\": a chunk size of %u is not a multiple of 4", name.c_str(), chunkSize);
      return nullptr;
    }
    // The index moves only on a PART tag. With 3 parts in the header, a fourth PART ends the
    // reading without an error; fewer PART tags leave the remaining parts as they were
    // constructed.
    if (TagIs(tag, "PART") && ++partIndex == data->partCount) break;
    if (partIndex < 0) {
      LogError("Motion \"%s\": a chunk comes before the first part", name.c_str());
      return nullptr;
    }
    // A chunk that fails keeps what was read before it.
    if (!ReadMotionPartChunk(chunkSize, data->parts[partIndex], stream, tag)) break;
  }
  if (!CheckPartTree(*data, name)) return nullptr;
  ResolveInheritance(*data);
  if (data->parts[0].kind != kPartRoot) {
    LogError("Motion \"%s\": the first part is not the root", name.c_str());
    return nullptr;
  }
  return data;
}

std::unique_ptr<MotionData> ReadMotionFile(const std::string& path) {
  CFile file;
  if (file.Read(path)) return nullptr;
  return ParseMotionData(reinterpret_cast<const uint8_t*>(file.data),
                         static_cast<std::size_t>(file.size), path);
}
