// Inside the kit: what the parts of the effect renderer share: colours, the billboards that place
// an instance's local axes in the world, the projection to pixels, and the batch of triangles
// that goes to the compositor.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/draw/draw_effect_mesh.h"
#include "kit/effect/effect_clock.h"
#include "kit/effect/effect_draw.h"
#include "kit/effect/effect_turn.h"
#include "kit/effect/values/effect_color_eval.h"
#include "kit/effect/values/effect_math.h"

// Straight 0xAARRGGBB, as the compositor takes vertex colours.
inline uint32_t PackColor(EffectColor c) {
  return (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
}
// a + (b - a) * f per channel, truncated.
EffectColor LerpColor(EffectColor a, EffectColor b, float f);

// The horizontal unit vector clockwise of `up` (up x (0, 0, 1)); +x when up points along z.
EffectVec3 RightOf(const EffectVec3& up);

// World y points up the screen: pixel = (x, -y); z only orders.
inline EffectVec2 ToPixel(const EffectVec3& p) {
  return {p.x, -p.y};
}

// The local axes of an instance in the world: local (x, y, z) lands at origin + x * axis[0] +
// y * axis[1] + z * axis[2].
struct EffectFrame {
  EffectVec3 origin;
  EffectVec3 axis[3];
  EffectVec3 At(float x, float y, float z) const;
};

// The frame a billboard kind gives the instance's global matrix (0 billboard, 1 y-axis fixed,
// 2 fixed, 3 rotated billboard, 4 directional; any other draws as 0).
EffectFrame BillboardFrame(const EffectDrawInstance& instance, int billboard);

// Triangles of one look gathered for one compositor draw.
struct EffectBatch {
  EffectMeshStyle style;
  std::vector<EffectMeshVertex> vertices;
  // When the look blends flipbook cells: one per triangle, and what the next triangles take.
  std::vector<EffectMeshCellBlend> cells;
  EffectMeshCellBlend cell;

  // Corners 0..3 as two triangles (3, 1, 0) and (3, 0, 2).
  void AddQuad(const EffectMeshVertex (&q)[4]);
  void AddTriangle(const EffectMeshVertex& a, const EffectMeshVertex& b, const EffectMeshVertex& c);
};

// What every effect drawn between two updates may cost the compositor together, in the work units
// of draw_effect_mesh.h (nanoseconds of the Release build): 40 ms. The estimate follows the
// measured fill within a fifth on the dearest frames files can ask for (BM_EffectFrame), and the
// update of a full pool takes 2 to 3 ms besides, so a frame of effects stays under 100 ms whatever
// the files hold, on a machine half as fast as the one measured too. A real effect needs far
// less: the sample's heaviest moment, the card battle's opening (FeatherBomb, at half speed) at
// its brightest, takes 2.7 ms of it, every other effect of the sample under 2, and the heaviest of
// the effect editor's own files drawn at 1280x720 where the engine places them (Benediction.efk)
// 1.7; so a battle's dozen effects at once fit many times over, and only hostile files are cut.
constexpr int64_t kEffectFrameWork = 40'000'000;

// What placing one vertex of a model mesh costs, in the same units (7 measured,
// BM_EffectPlaceVertices): a mesh of many vertices and few faces is held to the budget too.
constexpr int64_t kEffectVertexWork = 8;

// What one draw may spend: its share of kEffectFrameWork, and of the frame's time for drawing
// effects. The first `floor` of its work no clock cuts; past it the clock is read once
// kEffectWorkPerReading of work has been done since its last reading (counted across the frame's
// draws). The compositor's work is recorded and run when the frame is shown, so a reading runs
// what waits first, and the clock sees what filling really takes on this machine.
struct EffectDrawBudget {
  int64_t left = kEffectFrameWork;  // work the draw may still spend
  int64_t floor = 0;                // of it, work that needs no reading of the clock
  EffectTimeShare time = {};        // unbounded: no bound on time
  // Carried from draw to draw of a frame: the work handed over and not run yet, and the work past
  // the floors since the clock was last read.
  int64_t unrun = 0;
  int64_t sinceReading = 0;
  // Who the draw leaves out when cut, from draw to draw (none: it draws from the start).
  EffectTurn* turn = nullptr;
  bool cut = false;  // set when the draw left something out
};
constexpr int64_t kEffectWorkPerReading = 1'000'000;

// What one effect may hand the compositor in one draw, in triangles. A ring segment and a strip
// section make four each, so this bounds them too. The instance pool (8,000) drawn as sprites
// makes 16,000; a real effect stays far below four times that, while a hostile one (a thousand
// rings of thousands of segments, strips split a thousand times) is cut here instead of taking
// seconds a frame. What does not fit is left out and the effect's first cut logged.
constexpr size_t kMaxEffectTriangles = size_t{1} << 16;

// One draw of a list: the batch being filled and what the builders read.
struct EffectRenderContext {
  const EffectData& data;
  const EffectResources& resources;
  const EffectDrawList& list;
  std::vector<EffectDrawnInstance>* drawn;  // null: nothing reported
  EffectDrawBudget& budget;
  EffectBatch batch;

  // The caller's colour multiplied in, when it has been set.
  EffectColor WithAllColor(EffectColor c) const {
    return list.hasAllColor ? EffectMulColor(c, list.allColor) : c;
  }
  // What the lengths the nodes store are multiplied by.
  float SizeScale() const { return list.nodeScale; }
  // The look of the node being built, but for the cutoff, which is the instance's.
  EffectMeshStyle nodeStyle;
  // Starts a batch in the node's look with this instance's cutoff, drawing the batch before when
  // its look differs.
  void UseLookOf(const EffectDrawInstance& instance);
  // Draws what is gathered.
  void Flush();
  // One piece of the draw (an instance, or a strip): takes `triangles` from what the draw may still
  // hand over, and their set-up (with the placing of `vertices` model vertices) from the frame's
  // budget; false, the triangles counted as left out, when they do not fit, the draw's time is
  // spent, or the draw's turn leaves the piece out.
  bool Afford(size_t triangles, size_t vertices = 0);
  size_t trianglesLeft = kMaxEffectTriangles;
  size_t handed = 0;       // triangles drawn so far
  size_t leftOut = 0;      // triangles left out for want of room
  bool overFrame = false;  // some of them for want of the frame's budget
  bool overTime = false;   // some of them for want of the frame's time
  bool refused = false;    // a piece was cut (not only left out by the draw's turn)
  // The division a strip of `instances` sections, one piece, is drawn with: the asked one, lowered
  // to what the draw can still afford (the triangles and their set-up taken); 0 when not even an
  // unsplit strip fits.
  int AffordStrip(int asked, size_t instances);
  // Afforded triangles into the batch, when the frame's budget still has their rows and pixels;
  // false, and they are left out, when it has not.
  bool AddQuad(const EffectMeshVertex (&q)[4]);
  bool AddTriangle(const EffectMeshVertex& a, const EffectMeshVertex& b, const EffectMeshVertex& c);
  KitRect area = EffectMeshArea();  // where the triangles are filled
  // Whether `work` more may still be done: past the floor the clock is read once in
  // kEffectWorkPerReading of it (running what waits first), and once the draw's time is spent
  // nothing more is made.
  bool TimeLeft(int64_t work);
  // Whether this pass of the draw's turn leaves out the piece asked for now.
  bool Skipped();
  // The piece asked for last was cut.
  void Refuse();
  // Spends work of the frame's budget.
  void Spend(int64_t work);
  // Reports a drawn instance placed by a frame: `extent` local units across along each axis.
  void Report(const EffectNode& node, int32_t nodeIndex, const EffectDrawInstance& instance,
              const EffectFrame& frame, EffectVec2 extent, EffectColor color);
  // A batch past this many vertices is drawn before the next instance joins it, so an effect's
  // triangles never take more than a few megabytes at once.
  static constexpr size_t kMaxBatchVertices = size_t{1} << 16;
};

// Ribbons and tracks: a strip of cross-sections, oldest first, each with its left, centre and
// right point in the world and their colours (straight, final).
struct EffectStripSection {
  EffectVec3 left, centre, right;
  EffectColor leftColor, centreColor, rightColor;
};

// A strip's instances give at most this many sections between two of them, and a strip at most
// kMaxStripSections in all (what the triangle budget holds), whatever the data asks.
constexpr int kMaxStripDivision = 64;
constexpr int kMaxStripSections = static_cast<int>(kMaxEffectTriangles / 4);
// The division a strip of n instances is drawn with.
int StripDivision(int asked, size_t instances);

// The points of a natural cubic spline through `knots` (evenly spaced, one per instance) with
// `division` steps between two knots: (n - 1) * division + 1 points, the knots among them.
void SplineThrough(const std::vector<EffectVec3>& knots, int division,
                   std::vector<EffectVec3>* points);

// The strip's quads: between sections j and j + 1 one from the left points to the centre ones and
// one from the centre to the right, u running x, x + w / 2, x + w across them; v along the strip
// in the node's texture mode over the division the sections were made with.
void AddStrip(EffectRenderContext& ctx, const std::vector<EffectStripSection>& sections,
              const EffectStripUV& mode, int division, const float (&uv)[4]);

// What the test hook reads of an instance: its node, kind, colour and texture rectangle.
EffectDrawnInstance DrawnOf(const EffectNode& node, int32_t nodeIndex,
                            const EffectDrawInstance& instance, EffectColor color);

// Whether every entry of the matrix is a number: instances placed by anything else are skipped.
bool FiniteMatrix(const EffectMatrix& m);

// Per kind: the group's triangles added to the batch, its instances reported.
void BuildSprites(EffectRenderContext& ctx, const EffectNode& node, const EffectDrawGroup& group);
void BuildRings(EffectRenderContext& ctx, const EffectNode& node, const EffectDrawGroup& group);
void BuildRibbon(EffectRenderContext& ctx, const EffectNode& node, const EffectDrawGroup& group);
void BuildTrack(EffectRenderContext& ctx, const EffectNode& node, const EffectDrawGroup& group);
void BuildModels(EffectRenderContext& ctx, const EffectNode& node, const EffectDrawGroup& group);

// The order in which a group's instances are drawn: oldest first, newest first when
// `newestFirst`, or by depth when the node sorts by it (1 far first, 2 near first).
void InstanceOrder(const EffectDrawGroup& group, bool newestFirst, int32_t zSort,
                   std::vector<int>* order);
