// Triangle lists of kit vertices textured by a graph.
#include <cstdint>

#include "kit/draw.h"
#include "kit/draw/blend.h"
#include "kit/draw/draw_context.h"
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

}  // namespace

int DrawPrimitive2D(const VERTEX2D* vertices, int vertexCount, int primitiveType, int graph,
                    int transFlag) {
  KitLogCall(KitCall::DrawPrimitive2D,
             {double(vertexCount), double(primitiveType), double(graph), double(transFlag)});
  if (vertexCount < 0 || (vertexCount > 0 && !vertices) || primitiveType != kPrimTriangleList) {
    return -1;
  }
  const DrawContext ctx(graph, transFlag, nullptr);
  if (!ctx.ok) return -1;
  // A trailing vertex or two that make no whole triangle are ignored.
  for (int i = 0; i + 2 < vertexCount; i += 3) {
    DrawTriangle(ctx, vertices[i], vertices[i + 1], vertices[i + 2]);
  }
  return 0;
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
  const DrawContext ctx(graph, transFlag, nullptr);
  if (!ctx.ok) return -1;
  for (int i = 0; i + 2 < indexCount; i += 3) {
    const int i0 = indices[i], i1 = indices[i + 1], i2 = indices[i + 2];
    // A triangle naming a vertex past the list is skipped; the rest still draw.
    if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
    DrawTriangle(ctx, vertices[i0], vertices[i1], vertices[i2]);
  }
  return 0;
}
