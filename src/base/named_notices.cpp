#include "base/named_notices.h"

#include <new>

#include "base/log.h"

bool NamedNotices::First(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (said_.count(name)) return false;
  if (said_.size() < kMaxNames) {
    try {
      said_.insert(name);
      return true;
    } catch (const std::bad_alloc&) {
    }
  }
  if (!full_) {
    full_ = true;
    LogError("%zu %s have been logged; any more are not", kMaxNames, what_);
  }
  return false;
}

void NamedNotices::Forget() {
  std::lock_guard<std::mutex> lock(mutex_);
  said_.clear();
  full_ = false;
}
