// Inside the kit: the files effects name, each loaded once and shared by every loaded effect that
// names it, with what each counts against the bounds of an effect.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "kit/default_init_allocator.h"
#include "kit/effect/effect_data.h"

// What an effect's files are measured by: bytes read, and what they decode to.
enum EffectFileMeasure {
  kEffectFileBytes,
  kEffectFilePixels,
  kEffectFileVertices,
  kEffectFileFaces,
  kEffectFilePoints,
  kEffectFileMeasures
};
using EffectFileCost = std::array<int64_t, kEffectFileMeasures>;

// A texture, model or curve file as loaded; one that could not be loaded (missing, past its
// bound, damaged) is kept too, empty, so that it is tried and reported once while it is held.
struct EffectNamedFile {
  EffectNamedFile() = default;
  ~EffectNamedFile();  // deletes the graph
  EffectNamedFile(const EffectNamedFile&) = delete;
  EffectNamedFile& operator=(const EffectNamedFile&) = delete;

  bool loaded = false;
  int graph = -1;  // a texture's
  EffectModelMesh model;
  EffectCurveFile curve;
  // What an effect naming the file counts: the bytes read, even of a file that failed.
  EffectFileCost cost{};
};

// Files by what they are read as and their path. The cache holds them weakly: a file goes with
// the last effect that holds it, and the next effect to name it reads it again.
class EffectResourceCache {
 public:
  // The file held under `key`; null when no effect holds it.
  std::shared_ptr<EffectNamedFile> Find(const std::string& key) const;
  void Keep(const std::string& key, const std::shared_ptr<EffectNamedFile>& file);
  // Files some effect holds.
  size_t Held() const;

  // What the files are read into, kept from one read to the next (at most the largest file a
  // kind may have): the memory of a block this large is otherwise new at each read, and each of
  // its pages costs a fault.
  ByteBuffer readBuffer;

 private:
  std::unordered_map<std::string, std::weak_ptr<EffectNamedFile>> files_;
  // Keys of files gone are swept when there are this many.
  size_t sweepAt_ = 64;
};
