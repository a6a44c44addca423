// Names an error has been logged for, so that it is logged once per name however often the name
// comes again (a script that loads a missing picture every frame logs it once): the kit's rule,
// whose one line past its bound reaches the engine's log as every kit line does.
#pragma once

#include "kit/once_per_name.h"

class NamedNotices : public OncePerName {
 public:
  using OncePerName::OncePerName;
};
