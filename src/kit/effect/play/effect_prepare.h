// Inside the kit: a decoded effect turned into what the player plays: the left-handed stage's
// axes (z and the x/y angles negated), lengths scaled by the magnification where the file's
// version applies it, old rings' viewing angle as a crescent, the tree's depths and draw order,
// and the features a flat player leaves out.
#pragma once

#include <string>
#include <vector>

#include "kit/effect/effect_data.h"

struct PreparedEffect {
  // The file's nodes in the terms the player uses them (the renderer keeps the file's own).
  EffectData data;
  float magnification = 1;  // the file's times the load's
  // What node lengths were multiplied by: the magnification, or 1 for versions 2 to 7.
  float nodeScale = 1;
  std::vector<int32_t> depth;  // per node; the root is 0
  int32_t maxDepth = 0;
  // Nodes that draw, in draw order.
  std::vector<int32_t> drawOrder;
  // One line per feature that plays differently or not at all here.
  std::vector<std::string> notPlayed;
};

// False with `why` when the tree is not one (a child index out of range, a loop, a root that is
// not node 0).
bool PrepareEffect(const EffectData& file, float loadMagnification, PreparedEffect* out,
                   std::string* why);

// Whether the flat player draws a node: one of a kind that draws, shown, and not a distortion
// node, which needs the picture behind it, which a flat draw does not keep.
bool EffectNodeDrawnFlat(const EffectNode& node);
