// Names a message has been said of, so that it is said once per name however often the name
// comes again: a script that loads a missing or broken picture every frame logs it once.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_set>

class OncePerName {
 public:
  // `what` names what the names are, in the one line said past the bound.
  explicit OncePerName(const char* what) : what_(what) {}

  // True the first time `name` comes: the caller says its message then. At most kMaxNames are
  // kept, so endless different names grow nothing past them (some 0.5 MB); every name past them
  // is taken as said, and for the first of them one line of the kit's log (the engine's log in
  // the game) says that more `what` go unsaid. Safe from several threads at once.
  bool First(const std::string& name);
  // Everything said is forgotten (a test's fresh start).
  void Forget();

  static constexpr size_t kMaxNames = 4096;

 private:
  const char* what_;
  std::mutex mutex_;
  std::unordered_set<std::string> said_;
  bool full_ = false;
};
