// Names a message has been said of, so that it is said once per name however often the name
// comes again: a script that loads a missing or broken picture every frame logs it once.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_set>

class OncePerName {
 public:
  // True the first time `name` comes: the caller says its message then. At most kMaxNames are
  // kept, so endless different names grow nothing past them (some 0.5 MB); every name past them
  // is taken as said, and *boundReached is set true for the first of them alone, so the caller
  // can say once that later names go unsaid. Safe from several threads at once.
  bool First(const std::string& name, bool* boundReached);
  // First for the kit's own lines: past the bound it logs, once, that more `what` go unlogged.
  bool FirstOrSayBound(const std::string& name, const char* what);
  // Everything said is forgotten (a test's fresh start).
  void Forget();

  static constexpr size_t kMaxNames = 4096;

 private:
  std::mutex mutex_;
  std::unordered_set<std::string> said_;
  bool full_ = false;
};
