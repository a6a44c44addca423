#include "kit/once_per_name.h"

#include <new>

#include "kit/system.h"

bool OncePerName::First(const std::string& name, bool* boundReached) {
  *boundReached = false;
  std::lock_guard<std::mutex> lock(mutex_);
  if (said_.count(name)) return false;
  if (said_.size() < kMaxNames) {
    try {
      said_.insert(name);
      return true;
    } catch (const std::bad_alloc&) {
    }
  }
  *boundReached = !full_;
  full_ = true;
  return false;
}

void OncePerName::Forget() {
  std::lock_guard<std::mutex> lock(mutex_);
  said_.clear();
  full_ = false;
}

bool OncePerName::FirstOrSayBound(const std::string& name, const char* what) {
  bool boundReached = false;
  if (First(name, &boundReached)) return true;
  if (boundReached)
    KitLog(kKitLogError, "%zu %s have been logged; any more are not", kMaxNames, what);
  return false;
}
