// Triangle lists of kit vertices textured by a graph.
#include <cstdint>
#include <cstring>
#include <vector>

#include "kit/draw.h"
#include "kit/draw/blend.h"
#include "kit/draw/draw_context.h"
#include "kit/draw/draw_record.h"
#include "kit/draw/graph_store.h"
#include "kit/draw/raster.h"
#include "kit/draw/sampler.h"
#include "kit/system/call_log.h"

namespace {

ShadedVertex ToShaded(const VERTEX2D& v, const SampleSource& src) {
  ShadedVertex s;
  s.x = v.x;
  s.y = v.y;
  s.u = double(v.u) * src.width;
  s.v = double(v.v) * src.height;
  s.r = v.r;
  s.g = v.g;
  s.b = v.b;
  s.a = v.a;
  return s;
}

void DrawTriangle(const DrawContext& ctx, const VERTEX2D& a, const VERTEX2D& b, const VERTEX2D& c) {
  const ShadedVertex tri[3] = {ToShaded(a, ctx.src), ToShaded(b, ctx.src), ToShaded(c, ctx.src)};
  DrawShadedTriangle(*ctx.target, ctx.area, tri, ctx.src, ctx.drawMode, ctx.setup);
}

// Two triangles that tile an axis-aligned rectangle in one colour fill it row by row at once;
// false when they do not, with nothing drawn.
bool DrawRectanglePair(const DrawContext& ctx, const VERTEX2D* const v[6]) {
  // Plain colour comparison first: most pairs that are no rectangle end here.
  for (int i = 1; i < 6; ++i) {
    if (v[i]->r != v[0]->r || v[i]->g != v[0]->g || v[i]->b != v[0]->b || v[i]->a != v[0]->a) {
      return false;
    }
  }
  const ShadedVertex first[3] = {ToShaded(*v[0], ctx.src), ToShaded(*v[1], ctx.src),
                                 ToShaded(*v[2], ctx.src)};
  const ShadedVertex second[3] = {ToShaded(*v[3], ctx.src), ToShaded(*v[4], ctx.src),
                                  ToShaded(*v[5], ctx.src)};
  return DrawShadedRectangle(*ctx.target, ctx.area, first, second, ctx.src, ctx.drawMode,
                             ctx.setup);
}

bool SameLook(const VERTEX2D& a, const VERTEX2D& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a && a.u == b.u && a.v == b.v;
}

// Triangles t, t + 1, ... of an indexed list that fan out from one vertex in one colour and
// texel, each taking up the last corner of the one before: (a, b, c), (a, c, d), (a, d, e)...
// (ImGui's filled shapes). Draws them as one polygon and returns how many it drew; 0 when there
// are fewer than three or they do not make one convex shape (nothing drawn). *fanEnd is set
// past the run looked at, so that its later triangles are not tried again.
int DrawFan(const DrawContext& ctx, const VERTEX2D* vertices, int vertexCount,
            const uint16_t* indices, int t, int triangles, int* fanEnd) {
  constexpr int kMaxTriangles = 1000;
  const uint16_t* first = indices + 3 * t;
  *fanEnd = t + 1;
  for (int k = 0; k < 3; ++k) {
    if (first[k] >= vertexCount || !SameLook(vertices[first[k]], vertices[first[0]])) return 0;
  }
  int length = 1;
  while (t + length < triangles && length < kMaxTriangles) {
    const uint16_t* next = indices + 3 * (t + length);
    if (next[0] != first[0] || next[1] != next[-1] || next[2] >= vertexCount ||
        !SameLook(vertices[next[2]], vertices[first[0]])) {
      break;
    }
    ++length;
  }
  *fanEnd = t + length;
  if (length < 3) return 0;
  static thread_local std::vector<ShadedVertex> corners;
  corners.resize(static_cast<size_t>(length) + 2);
  corners[0] = ToShaded(vertices[first[0]], ctx.src);
  corners[1] = ToShaded(vertices[first[1]], ctx.src);
  for (int k = 0; k < length; ++k) {
    corners[static_cast<size_t>(k) + 2] = ToShaded(vertices[indices[3 * (t + k) + 2]], ctx.src);
  }
  return DrawUniformConvexFan(*ctx.target, ctx.area, corners.data(), length + 2, ctx.src,
                              ctx.drawMode, ctx.setup)
             ? length
             : 0;
}

int DrawTriangles(const VERTEX2D* vertices, int vertexCount, const uint16_t* indices,
                  int indexCount, int graph, int transFlag) {
  const DrawContext ctx(graph, transFlag, nullptr);
  if (!ctx.ok) return -1;
  // Triangle t's corners, or false when it names a vertex past the list (it is skipped; the
  // rest still draw). A trailing vertex or two that make no whole triangle are ignored.
  const int count = indices ? indexCount : vertexCount;
  auto corners = [&](int t, const VERTEX2D** out) {
    const int at = 3 * t;
    for (int k = 0; k < 3; ++k) {
      const int i = indices ? indices[at + k] : at + k;
      if (i >= vertexCount) return false;
      out[k] = &vertices[i];
    }
    return true;
  };
  const int triangles = count / 3;
  int fanEnd = 0;  // triangles before this are no start of a fan
  for (int t = 0; t < triangles;) {
    const VERTEX2D* v[6];
    if (!corners(t, v)) {
      ++t;
      continue;
    }
    if (indices && t >= fanEnd) {
      if (const int drawn = DrawFan(ctx, vertices, vertexCount, indices, t, triangles, &fanEnd)) {
        t += drawn;
        continue;
      }
    }
    // Quads (ImGui's boxes, images and glyphs) come as two triangles in a row.
    if (t + 1 < triangles && corners(t + 1, v + 3) && DrawRectanglePair(ctx, v)) {
      t += 2;
      continue;
    }
    DrawTriangle(ctx, *v[0], *v[1], *v[2]);
    ++t;
  }
  return 0;
}

// Recorded: these, then the vertices, then the indices (when indexed), each from an 8-byte
// boundary.
struct TriangleArgs {
  int32_t vertexCount, indexCount, graph, trans, indexed, unused;
};

int ReplayTriangles(const uint8_t* bytes) {
  TriangleArgs a;
  std::memcpy(&a, bytes, sizeof a);
  const size_t vertexBytes = sizeof(VERTEX2D) * static_cast<size_t>(a.vertexCount);
  const auto* vertices = reinterpret_cast<const VERTEX2D*>(bytes + ((sizeof a + 7) & ~size_t{7}));
  const auto* indices = a.indexed ? reinterpret_cast<const uint16_t*>(
                                        reinterpret_cast<const uint8_t*>(vertices) +
                                        ((vertexBytes + 7) & ~size_t{7}))
                                  : nullptr;
  return DrawTriangles(vertices, a.vertexCount, indices, a.indexCount, a.graph, a.trans);
}

int DrawTrianglesNowOrLater(const VERTEX2D* vertices, int vertexCount, const uint16_t* indices,
                            int indexCount, int graph, int transFlag) {
  if (!DrawContext(graph, transFlag, nullptr).ok) return -1;
  const TriangleArgs a{vertexCount, indexCount, graph, transFlag, indices ? 1 : 0, 0};
  const size_t vertexBytes = sizeof(VERTEX2D) * static_cast<size_t>(vertexCount);
  const size_t indexBytes = indices ? sizeof(uint16_t) * static_cast<size_t>(indexCount) : 0;
  if (DeferDraw(&ReplayTriangles, {{&a, sizeof a}, {vertices, vertexBytes}, {indices, indexBytes}},
                {graph}, 0, false)) {
    return 0;
  }
  return DrawTriangles(vertices, vertexCount, indices, indexCount, graph, transFlag);
}

}  // namespace

int DrawPrimitive2D(const VERTEX2D* vertices, int vertexCount, int primitiveType, int graph,
                    int transFlag) {
  KitLogCall(KitCall::DrawPrimitive2D,
             {double(vertexCount), double(primitiveType), double(graph), double(transFlag)});
  if (vertexCount < 0 || (vertexCount > 0 && !vertices) || primitiveType != kPrimTriangleList) {
    return -1;
  }
  return DrawTrianglesNowOrLater(vertices, vertexCount, nullptr, 0, graph, transFlag);
}

int DrawPrimitiveIndexed2D(const VERTEX2D* vertices, int vertexCount, const uint16_t* indices,
                           int indexCount, int primitiveType, int graph, int transFlag) {
  KitLogCall(KitCall::DrawPrimitiveIndexed2D,
             {double(vertexCount), double(indexCount), double(primitiveType), double(graph),
              double(transFlag)});
  if (vertexCount < 0 || indexCount < 0 || (vertexCount > 0 && !vertices) ||
      (indexCount > 0 && !indices) || primitiveType != kPrimTriangleList) {
    return -1;
  }
  // An indexed draw without indices draws nothing, as a list of no triangles.
  static const uint16_t kNoIndex = 0;
  return DrawTrianglesNowOrLater(vertices, vertexCount, indices ? indices : &kNoIndex, indexCount,
                                 graph, transFlag);
}
