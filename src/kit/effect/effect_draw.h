// Inside the kit: what the effect player hands its renderer each draw, and what the renderer
// reports of what it drew. World space is the 2D stage's: one unit a pixel, x right, y up, pixel
// (x, -y) from the target's top-left; z only orders nothing and is dropped when projected.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/effect/effect_data.h"
#include "kit/effect/load/effect_resources.h"

class EffectCutNotices;

// An affine transform of column vectors: p' = m * (p.x, p.y, p.z, 1).
struct EffectMatrix {
  float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

  EffectVec3 Transform(const EffectVec3& p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
  }
  // Column k (0 x axis, 1 y axis, 2 z axis, 3 translation).
  EffectVec3 Column(int k) const { return {m[0][k], m[1][k], m[2][k]}; }
};

// One live instance as the renderer needs it. Colours are final: own colour with the parent's
// (inheritance) and the fade applied, before the caller's colour.
struct EffectDrawInstance {
  EffectMatrix global;         // the instance's global matrix G
  EffectColor color;           // sprite, ribbon, model
  float uv[4] = {0, 0, 1, 1};  // colour texture rectangle x, y, w, h (a flip already applied)
  float livingTime = 0;
  EffectVec3 direction;  // last world movement (directional billboards); zero when none
  // Rings: angles in degrees as handed to the renderer (a0, a1), places as (radius, height) with
  // the magnification applied and the height as the runtime holds it.
  float ringStartAngle = 0, ringEndAngle = 360;
  EffectVec2 ringOuter, ringInner;
  float ringCenterRatio = 0.5f;
  EffectColor ringColor[3];  // outer, centre, inner
  // Tracks: left, left-middle, centre, centre-middle, right, right-middle.
  EffectColor trackColor[6];
  // The alpha cutoff at this time, 0..1: pixels whose alpha is at most this are not drawn (0:
  // only those of alpha 0). Ribbons and tracks take their first instance's.
  float alphaCutoff = 0;
  // A flipbook that blends into its next cell: where that cell lies from the drawn one (x, y in
  // the texture's units) and how far the instance is through the drawn one, 0..1; zero otherwise.
  float cellShift[2] = {0, 0};
  float cellBlend = 0;
};

// The instances one parent made for one node, in creation order. Ribbons and tracks draw a
// group as one strip.
struct EffectDrawGroup {
  int32_t node = 0;
  std::vector<EffectDrawInstance> instances;
};

// One playing effect's draw: groups in draw order (nodes by draw slot, or tree order in files
// before 13; a node's groups in creation order).
struct EffectDrawList {
  std::vector<EffectDrawGroup> groups;
  // The caller's colour, multiplied into every vertex colour once it has been set.
  bool hasAllColor = false;
  EffectColor allColor;
  float magnification = 1;  // the file's times the load's
  // The magnification as it applies to lengths the nodes store (sprite corners, ribbon edges,
  // track widths, model meshes): 1 for files of versions 2 to 7, which leave them unscaled.
  float nodeScale = 1;
  // The caller's scale along x: tiled ribbons and tracks repeat their texture every tile length
  // times this times the magnification.
  float effectScale = 1;
  // The effect's file, named in what its draw logs; a cut is said once per file when the
  // manager's notices are given (looked up once per loaded effect, through its flag), else at
  // every draw that cuts.
  const char* name = "";
  EffectCutNotices* notices = nullptr;
  bool* cutSaid = nullptr;
  // Groups of earlier draws, their memory kept for the next.
  std::vector<EffectDrawGroup> spare;
};

// What a test reads of one drawn instance: where its centre lands in pixels, its size and angle
// on screen, its colour (the caller's included) and its texture rectangle.
struct EffectDrawnInstance {
  int32_t node = 0;
  int32_t kind = 0;             // the node's renderer kind
  float x = 0, y = 0;           // pixels
  float width = 0, height = 0;  // pixels, along the instance's own x and y on screen
  float angle = 0;              // radians, counter-clockwise on screen, of the instance's x axis
  EffectColor color;
  float uv[4] = {0, 0, 1, 1};
};

struct EffectDrawBudget;

// Draws the list onto the kit's current draw screen with the current draw area, spending the
// frame's `budget` (null: a frame's budget of its own). When `drawn` is not null, every instance
// drawn is also reported there (a test hook; null costs nothing). Returns the triangles handed
// to the compositor.
size_t DrawEffectList(const EffectData& data, const EffectResources& resources,
                      const EffectDrawList& list, std::vector<EffectDrawnInstance>* drawn,
                      EffectDrawBudget* budget = nullptr);
