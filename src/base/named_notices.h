// Names a message has been logged for, so that it is logged once per name however often the
// name comes again (a script that loads a missing picture every frame logs it once).
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_set>

class NamedNotices {
 public:
  // `what` names what the names are, in the one line said past the bound.
  explicit NamedNotices(const char* what) : what_(what) {}

  // True the first time `name` comes: the caller logs its message then. At most kMaxNames are
  // kept, so a script naming endless different names grows nothing past them (some 0.5 MB);
  // past them one line says that later names go unlogged, and nothing more is said.
  bool First(const std::string& name);
  // Everything told of is forgotten (a test's fresh start).
  void Forget();

  static constexpr size_t kMaxNames = 4096;

 private:
  const char* what_;
  std::mutex mutex_;
  std::unordered_set<std::string> said_;
  bool full_ = false;
};
