// Inside the kit: the files effects name, each loaded once and shared by every loaded effect that
// names it, with what each counts against the bounds of an effect and of the runtime.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "kit/default_init_allocator.h"
#include "kit/effect/effect_data.h"
#include "kit/effect/load/effect_load_pool.h"
#include "kit/once_per_name.h"

class EffectLoadPool;
struct EffectTextureJob;

// What an effect's files are measured by: bytes of models and curves read on the frame's thread,
// bytes textures decode to (their halved copies with them), and what models and curves decode to.
enum EffectFileMeasure {
  kEffectFileBytes,
  kEffectFileDecoded,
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
  // Deletes the graph, stops the texture's job if it is still in flight, and gives back what it
  // counted of the runtime's files. The texture's pixels and the job, with their charges, are
  // freed by the loader threads.
  ~EffectNamedFile();
  EffectNamedFile(const EffectNamedFile&) = delete;
  EffectNamedFile& operator=(const EffectNamedFile&) = delete;

  // The texture is in, taking `decodedBytes`: counted among the textures in, instead of what was
  // reckoned from its header.
  void Recount(int64_t decodedBytes);

  // What the loaders' memory holds for the texture in, given back once its pixels are freed.
  EffectLoadCharge charge;
  std::string path;  // as it was opened, naming it in reports
  bool loaded = false;
  // Set when the effects naming the file are refused (its texture passed a bound only its
  // decode saw, or no memory was left for it): why.
  std::string refusal;
  int graph = -1;  // a texture's
  EffectModelMesh model;
  EffectCurveFile curve;
  // What an effect naming the file counts: the bytes read, even of a file that failed; what a
  // texture decodes to, from its header before it is decoded (the most a texture may, when its
  // header lies past what was looked at), and once it is in, what it took.
  EffectFileCost cost{};
  // A texture being read and decoded away from the frame; null once it is in, or when it never
  // was in flight.
  std::shared_ptr<EffectTextureJob> job;
  // The runtime's count of what the textures in decode to, and this file's part of it.
  std::shared_ptr<int64_t> decodedTally;
  int64_t counted = 0;
  // Where a texture's pixels and job are let go of once it goes; null: here.
  EffectLoadPool* freer = nullptr;
};

// Files by what they are read as and their path. The cache holds them weakly: a file goes with
// the last effect that holds it, and the next effect to name it reads it again.
class EffectResourceCache {
 public:
  // The file held under `key`; null when no effect holds it.
  std::shared_ptr<EffectNamedFile> Find(const std::string& key) const;
  // Keeps the file under `key`; a texture counts among those in once it is in.
  void Keep(const std::string& key, const std::shared_ptr<EffectNamedFile>& file);
  // Files some effect holds.
  size_t Held() const;
  // What the textures in (their graphs made) of the files held decode to, in bytes; those in
  // flight count once they are in.
  int64_t HeldDecodedBytes() const { return *decoded_; }
  // True the first time a line is to be said of `name` (a file found nowhere, an effect naming
  // more files than it may look up or refused by a bound): such a line is said once for the
  // runtime's life, where an effect loaded every frame would repeat it each time. Past
  // OncePerName's bound one line says that later names go unsaid.
  bool FirstSaid(const std::string& name);
  // Names the resolver found nowhere, remembered for the runtime's life (a runtime starts with
  // each run of the game, whose files may have changed since), so that an effect loaded every
  // frame naming them costs no search of the game's folders: at most kMaxNamesFoundNowhere, past
  // which they are forgotten and the next searches remember them again.
  bool FoundNowhere(const std::string& name) const { return foundNowhere_.count(name) != 0; }
  void RememberFoundNowhere(const std::string& name);
  static constexpr size_t kMaxNamesFoundNowhere = 4096;

  // What model and curve files are read into, kept from one read to the next (at most the largest
  // file a kind may have): the memory of a block this large is otherwise new at each read, and
  // each of its pages costs a fault.
  ByteBuffer readBuffer;

 private:
  std::unordered_map<std::string, std::weak_ptr<EffectNamedFile>> files_;
  // Keys of files gone are swept when there are this many.
  size_t sweepAt_ = 64;
  std::shared_ptr<int64_t> decoded_ = std::make_shared<int64_t>(0);
  OncePerName said_{"lines on effects' files"};
  std::unordered_set<std::string> foundNowhere_;
};
