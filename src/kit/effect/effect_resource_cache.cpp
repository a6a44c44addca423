// The files effects name, shared among the effects holding them.
#include "kit/effect/effect_resource_cache.h"

#include <algorithm>

#include "kit/graph.h"

EffectNamedFile::~EffectNamedFile() {
  if (graph != -1) DeleteGraph(graph);
}

std::shared_ptr<EffectNamedFile> EffectResourceCache::Find(const std::string& key) const {
  const auto it = files_.find(key);
  return it == files_.end() ? nullptr : it->second.lock();
}

void EffectResourceCache::Keep(const std::string& key,
                               const std::shared_ptr<EffectNamedFile>& file) {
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
