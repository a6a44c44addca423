// The colour-key settings of image loads, kept but never applied.
#include "kit/graph.h"

namespace {

// Until something is set, the colour is black and the use of it is off.
struct TransColorSetting {
  int r = 0, g = 0, b = 0;
  bool on = false;
};

// One setting shared by all the calls below, made on first use.
TransColorSetting& Setting() {
  static TransColorSetting setting;
  return setting;
}

}  // namespace

int SetTransColor(int r, int g, int b) {
  Setting().r = r;
  Setting().g = g;
  Setting().b = b;
  return 0;
}

// A null pointer skips that component, so a caller can ask for just one.
int GetTransColor(int* r, int* g, int* b) {
  if (r) *r = Setting().r;
  if (g) *g = Setting().g;
  if (b) *b = Setting().b;
  return 0;
}

int SetUseTransColor(bool on) {
  Setting().on = on;
  return 0;
}

int GetUseTransColor() {
  return Setting().on ? 1 : 0;
}
