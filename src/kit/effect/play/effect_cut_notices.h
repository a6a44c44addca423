// Inside the kit: which effect files have been said to be cut, so that each kind of cut is
// logged once per file however often the file is loaded, played and cut again.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>

enum class EffectCut { kUpdate, kUpdateTime, kDraw };

class EffectCutNotices {
 public:
  // True the first time a cut of `kind` is told of `file`: the caller says it then. Past
  // kMaxFiles files of one kind, or when the system has no memory for the name, nothing more is
  // said, so the record stays small.
  bool First(EffectCut kind, const std::string& file);

  static constexpr size_t kMaxFiles = 1024;

 private:
  static constexpr size_t kKinds = 3;
  std::unordered_set<std::string> said_[kKinds];
};
