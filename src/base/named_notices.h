// Names an error has been logged for, so that it is logged once per name however often the name
// comes again (a script that loads a missing picture every frame logs it once).
#pragma once

#include <string>

#include "kit/once_per_name.h"

class NamedNotices {
 public:
  // `what` names what the names are, in the one line said past the bound.
  explicit NamedNotices(const char* what) : what_(what) {}

  // True the first time `name` comes: the caller logs its message then. Past
  // OncePerName::kMaxNames names one line says that later names go unlogged.
  bool First(const std::string& name);
  void Forget() { said_.Forget(); }

 private:
  const char* what_;
  OncePerName said_;
};
