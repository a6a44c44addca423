/*
 * Lets callers log something once per distinct name across threads; when a new name can't be
 * stored, one last error says so.
 */
#include "kit/once_per_name.h"

#include <new>

#include "kit/system.h"

bool OncePerName::First(const std::string& name) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (said_.count(name)) return false;
    if (said_.size() < kMaxNames) {
      try {
        said_.insert(name);
        return true;
      } catch (const std::bad_alloc&) {
      }
    }
    if (full_) return false;
    full_ = true;
  }
  // Logged after mutex_ is released.
  KitLog(kKitLogError, "%zu %s have been logged; any more are not", kMaxNames, what_);
  return false;
}

void OncePerName::Forget() {
  std::lock_guard<std::mutex> lock(mutex_);
  said_.clear();
  full_ = false;
}
