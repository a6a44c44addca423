/*
 * Tells callers whether a name is new, and logs an error when told the bound is reached.
 */
#include "base/named_notices.h"

#include "base/log.h"

bool NamedNotices::First(const std::string& name) {
  bool boundReached = false;
  if (said_.First(name, &boundReached)) return true;
  if (boundReached) {
    LogError("%zu %s have been logged; any more are not", OncePerName::kMaxNames, what_);
  }
  return false;
}
