// The skeleton skin a layer slot last wore, kept by the host so that loading the same skeleton
// into the slot again wears it again.
#pragma once

#include <string>

struct AdvLayerSkinRecord {
  std::string skin;
  std::string file;
};
