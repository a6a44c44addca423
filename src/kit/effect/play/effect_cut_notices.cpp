/*
 * Keeps one set of names per kind; a full set answers false even for names it lacks.
 */
#include "kit/effect/play/effect_cut_notices.h"

#include <new>

bool EffectCutNotices::First(EffectCut kind, const std::string& file) {
  std::unordered_set<std::string>& said = said_[static_cast<size_t>(kind)];
  if (said.size() >= kMaxFiles) return false;
  try {
    return said.insert(file).second;
  } catch (const std::bad_alloc&) {
    return false;
  }
}
