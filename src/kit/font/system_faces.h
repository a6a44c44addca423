// Inside the kit: faces installed on the system, found through fontconfig.
#pragma once

#include <string>

struct SystemFace {
  std::string file;
  int index = 0;  // face index inside a collection (.ttc)
};

// The face fontconfig picks for a family. With `exact`, only a match one of whose family names
// is the family asked for (ASCII letter case aside).
bool MatchSystemFace(const char* family, bool exact, SystemFace* out);
