// The files effects name, shared among the effects holding them.
#include "kit/effect/load/effect_resource_cache.h"

#include <algorithm>

#include "kit/draw/graph_store.h"
#include "kit/effect/load/effect_load_pool.h"
#include "kit/effect/load/effect_texture_job.h"
#include "kit/graph.h"

namespace {

// A texture's pixels with what they are charged: the charge is given back once they are freed.
struct FreedTexture {
  EffectLoadCharge charge;
  std::shared_ptr<const void> pixels;
};

}  // namespace

EffectNamedFile::~EffectNamedFile() {
  if (decodedTally) *decodedTally -= counted;
  if (graph != -1) {
    // The pixels outlive the graph until the loader threads let go of them.
    auto freed = std::make_shared<FreedTexture>();
    if (const Graph* g = freer ? FindGraph(graph) : nullptr) freed->pixels = g->store;
    DeleteGraph(graph);
    freed->charge = std::move(charge);
    if (freer) freer->Free(std::move(freed));
  }
  if (job) {
    job->cancelled.store(true, std::memory_order_relaxed);
    if (freer) freer->Free(std::move(job));
  }
}

std::shared_ptr<EffectNamedFile> EffectResourceCache::Find(const std::string& key) const {
  const auto it = files_.find(key);
  return it == files_.end() ? nullptr : it->second.lock();
}

void EffectResourceCache::Keep(const std::string& key,
                               const std::shared_ptr<EffectNamedFile>& file) {
  file->decodedTally = decoded_;
  files_[key] = file;
  if (files_.size() < sweepAt_) return;
  std::erase_if(files_, [](const auto& entry) { return entry.second.expired(); });
  // Twice what is held: effects loaded and released in turn sweep now and then, not at each load.
  sweepAt_ = std::max<size_t>(64, 2 * files_.size());
}

size_t EffectResourceCache::Held() const {
  return static_cast<size_t>(std::count_if(
      files_.begin(), files_.end(), [](const auto& entry) { return !entry.second.expired(); }));
}

void EffectNamedFile::Recount(int64_t decodedBytes) {
  if (decodedTally) *decodedTally += decodedBytes - counted;
  counted = decodedBytes;
  cost[kEffectFileDecoded] = decodedBytes;
}

bool EffectResourceCache::FirstSaid(const std::string& name) {
  return said_.First(name);
}

void EffectResourceCache::RememberFoundNowhere(const std::string& name) {
  if (foundNowhere_.size() >= kMaxNamesFoundNowhere) foundNowhere_.clear();
  foundNowhere_.insert(name);
}
