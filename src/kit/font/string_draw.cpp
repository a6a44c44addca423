// Drawing and measuring strings: glyph coverage becomes premultiplied texels of the text colour
// and goes row by row through the compositor's blend, so blend mode, parameter, brightness and
// draw area apply to text as to any graph.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kit/draw/blend.h"
#include "kit/draw/draw_record.h"
#include "kit/draw/graph_store.h"
#include "kit/font.h"
#include "kit/font/kit_font.h"
#include "kit/font/utf8_text.h"
#include "kit/system.h"
#include "kit/system/call_log.h"

namespace {

// Scales outside this range draw nothing.
constexpr double kMinScale = 1.0 / 1024;
constexpr double kMaxScale = 1024;

// The texel of every coverage for one colour: coverage c is the colour at alpha c, premultiplied.
struct TexelTable {
  uint32_t color = 0xFFFFFFFFu;  // no colour has the top byte set: the table starts unfilled
  uint32_t texel[256];

  const uint32_t* For(unsigned int rgb) {
    rgb &= 0x00FFFFFFu;
    if (rgb != color) {
      color = rgb;
      const uint32_t r = PixelR(rgb), g = PixelG(rgb), b = PixelB(rgb);
      for (uint32_t c = 0; c < 256; ++c) {
        texel[c] = PackArgb(c, Div255(r * c), Div255(g * c), Div255(b * c));
      }
    }
    return texel;
  }
};

// Row buffers, grown as needed and kept, so that drawing cached glyphs allocates nothing.
struct Scratch {
  std::vector<uint32_t> texels;
  std::vector<uint8_t> coverage;
};

Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

struct TextTarget {
  const Graph* target;
  KitRect area;
  BlendSetup setup;
};

// Blends a row of coverage as texels of one colour. Zero coverage changes nothing in every mode
// but "no blend", which ignores alpha; there only the covered runs are drawn.
void BlendCoverageRow(uint32_t* dst, const uint8_t* coverage, int n, const uint32_t* texels,
                      const BlendSetup& setup) {
  std::vector<uint32_t>& buffer = TheScratch().texels;
  if (buffer.size() < static_cast<size_t>(n)) buffer.resize(n);
  uint32_t* out = buffer.data();
  if (setup.mode != kBlendNone) {
    for (int i = 0; i < n; ++i) out[i] = texels[coverage[i]];
    BlendSpan(dst, out, n, setup);
    return;
  }
  for (int i = 0; i < n;) {
    if (coverage[i] == 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < n && coverage[j] != 0) {
      out[j - i] = texels[coverage[j]];
      ++j;
    }
    BlendSpan(dst + i, out, j - i, setup);
    i = j;
  }
}

// A coverage image 1:1 with its top-left at (x0, y0), in `color` (`texels` are its texels).
void DrawImage(const TextTarget& t, int64_t x0, int64_t y0, int w, int h, const uint8_t* dots,
               unsigned int color, const uint32_t* texels) {
  const int64_t left = std::max<int64_t>(x0, t.area.left);
  const int64_t right = std::min<int64_t>(x0 + w, t.area.right);
  const int64_t top = std::max<int64_t>(y0, t.area.top);
  const int64_t bottom = std::min<int64_t>(y0 + h, t.area.bottom);
  if (left >= right || top >= bottom) return;
  // The common blends take the coverage straight; the rest go row by row through texels.
  if (BlendCoverageRows(t.target->Row(static_cast<int>(top)) + left, t.target->Stride(),
                        dots + (top - y0) * w + (left - x0), w, static_cast<int>(right - left),
                        static_cast<int>(bottom - top), color, t.setup)) {
    return;
  }
  for (int64_t y = top; y < bottom; ++y) {
    const uint8_t* row = dots + (y - y0) * w + (left - x0);
    BlendCoverageRow(t.target->Row(static_cast<int>(y)) + left, row, static_cast<int>(right - left),
                     texels, t.setup);
  }
}

// The coverage at (u, v) in 16.16 fixed point, bilinear with weights of 1/256; outside the
// image it is 0.
inline uint32_t SampleBilinear(const uint8_t* dots, int w, int h, int64_t u, int64_t v) {
  const int64_t iu = u >> 16, iv = v >> 16;
  const uint32_t fu = static_cast<uint32_t>((u >> 8) & 0xFF);
  const uint32_t fv = static_cast<uint32_t>((v >> 8) & 0xFF);
  auto at = [&](int64_t x, int64_t y) -> uint32_t {
    return x < 0 || y < 0 || x >= w || y >= h ? 0u : dots[y * w + x];
  };
  const uint32_t top = at(iu, iv) * (256 - fu) + at(iu + 1, iv) * fu;
  const uint32_t bottom = at(iu, iv + 1) * (256 - fu) + at(iu + 1, iv + 1) * fu;
  return (top * (256 - fv) + bottom * fv + 32768) >> 16;
}

// A coverage image scaled by (sx, sy) with its top-left at (gx, gy): each pixel's centre is
// mapped back into the image and sampled bilinearly (at 1:1 on whole dots this copies).
void DrawScaledImage(const TextTarget& t, double gx, double gy, double sx, double sy, int w, int h,
                     const uint8_t* dots, const uint32_t* texels) {
  // A pixel can see the image while its centre lies within half a dot of it.
  auto clampTo = [](double v, int lo, int hi) {
    return v < lo ? lo : v > hi ? hi : static_cast<int>(v);
  };
  const int left = clampTo(std::floor(gx - 0.5 * sx - 0.5), t.area.left, t.area.right);
  const int right = clampTo(std::ceil(gx + (w + 0.5) * sx), t.area.left, t.area.right);
  const int top = clampTo(std::floor(gy - 0.5 * sy - 0.5), t.area.top, t.area.bottom);
  const int bottom = clampTo(std::ceil(gy + (h + 0.5) * sy), t.area.top, t.area.bottom);
  if (left >= right || top >= bottom) return;
  const int n = right - left;
  std::vector<uint8_t>& coverage = TheScratch().coverage;
  if (coverage.size() < static_cast<size_t>(n)) coverage.resize(n);
  const int64_t du = std::llround(65536.0 / sx);
  const int64_t u0 = std::llround(((left + 0.5 - gx) / sx - 0.5) * 65536.0);
  for (int y = top; y < bottom; ++y) {
    const int64_t v = std::llround(((y + 0.5 - gy) / sy - 0.5) * 65536.0);
    int64_t u = u0;
    bool any = false;
    for (int i = 0; i < n; ++i, u += du) {
      const uint32_t c = SampleBilinear(dots, w, h, u, v);
      coverage[i] = static_cast<uint8_t>(c);
      any |= c != 0;
    }
    if (any) BlendCoverageRow(t.target->Row(y) + left, coverage.data(), n, texels, t.setup);
  }
}

void WarnVerticalOnce(int vertical) {
  static bool warned = false;
  if (vertical == 0 || warned) return;
  warned = true;
  KitLog(kKitLogWarning, "vertical text is not supported; it is drawn horizontally");
}

// One pass over the text: the edges of every glyph, or their bodies.
void DrawPass(KitFont& font, const TextTarget& t, int x, int y, double sx, double sy, bool scaled,
              const char* text, unsigned int color, const uint32_t* texels, bool edges) {
  int64_t pen = 0;
  for (Utf8Run run(text, -1); !run.Done();) {
    const GlyphImage& g = FontGlyph(font, run.Next());
    const int w = edges ? g.edgeWidth : g.width;
    const int h = edges ? g.edgeHeight : g.height;
    if (w > 0 && h > 0) {
      const int left = edges ? g.edgeLeft : g.left;
      const int top = edges ? g.edgeTop : g.top;
      const uint8_t* dots = edges ? g.Edge() : g.Body();
      if (scaled) {
        DrawScaledImage(t, x + static_cast<double>(pen + left) * sx, y + top * sy, sx, sy, w, h,
                        dots, texels);
      } else {
        DrawImage(t, x + pen + left, int64_t{y} + top, w, h, dots, color, texels);
      }
    }
    pen += g.advance;
  }
}

// Whether a coverage image with its top-left at (x0, y0) meets the area, as DrawImage clips it.
bool ImageMeets(const KitRect& area, int64_t x0, int64_t y0, int w, int h) {
  return w > 0 && h > 0 && std::max<int64_t>(x0, area.left) < std::min<int64_t>(x0 + w, area.right) &&
         std::max<int64_t>(y0, area.top) < std::min<int64_t>(y0 + h, area.bottom);
}

// Whether unscaled text at (x, y) can change a pixel of the draw area: one of its glyph images,
// edges included, meets it. Looking the glyphs up renders those not cached yet, as drawing would.
bool TextMeetsDrawArea(KitFont& font, int x, int y, const char* text) {
  const KitRect area = CurrentDrawState().area;
  const bool edges = font.HasEdge();
  int64_t pen = 0;
  for (Utf8Run run(text, -1); !run.Done();) {
    const GlyphImage& g = FontGlyph(font, run.Next());
    if (ImageMeets(area, x + pen + g.left, int64_t{y} + g.top, g.width, g.height)) return true;
    if (edges &&
        ImageMeets(area, x + pen + g.edgeLeft, int64_t{y} + g.edgeTop, g.edgeWidth, g.edgeHeight)) {
      return true;
    }
    pen += g.advance;
  }
  return false;
}

// Recorded: these, then the text with its terminating zero.
struct TextArgs {
  double scaleX, scaleY;
  int32_t x, y;
  uint32_t color, edgeColor;
  int32_t font, unused;
};

int DrawFontTextNow(const TextArgs& a, const char* text) {
  const int x = a.x, y = a.y;
  const double scaleX = a.scaleX, scaleY = a.scaleY;
  const unsigned int color = a.color, edgeColor = a.edgeColor;
  KitFont* f = FindKitFont(a.font);
  const Graph* target = CurrentTarget();
  if (!f || !target) return -1;
  const bool scaled = scaleX != 1.0 || scaleY != 1.0;
  const TextTarget t{target, CurrentDrawState().area, MakeBlendSetup(true)};
  static TexelTable textTexels, edgeTexels;
  // The edges of the whole string go under every glyph.
  if (f->HasEdge()) {
    DrawPass(*f, t, x, y, scaleX, scaleY, scaled, text, edgeColor, edgeTexels.For(edgeColor),
             true);
  }
  DrawPass(*f, t, x, y, scaleX, scaleY, scaled, text, color, textTexels.For(color), false);
  return 0;
}

int ReplayFontText(const uint8_t* bytes) {
  TextArgs a;
  std::memcpy(&a, bytes, sizeof a);
  return DrawFontTextNow(a, reinterpret_cast<const char*>(bytes + sizeof a));
}

}  // namespace

int DrawFontText(int x, int y, double scaleX, double scaleY, const char* text, unsigned int color,
                 int font, unsigned int edgeColor, int vertical) {
  KitFont* f = FindKitFont(font);
  if (!f || !CurrentTarget()) return -1;
  WarnVerticalOnce(vertical);
  if (!text) return 0;
  const bool scaled = scaleX != 1.0 || scaleY != 1.0;
  if (scaled &&
      !(scaleX >= kMinScale && scaleX <= kMaxScale && scaleY >= kMinScale && scaleY <= kMaxScale)) {
    return 0;
  }
  // Text wholly outside the draw area (a page scrolled past) is neither recorded nor drawn.
  if (!scaled && !TextMeetsDrawArea(*f, x, y, text)) return 0;
  const TextArgs a{scaleX, scaleY, x, y, color, edgeColor, font, 0};
  static_assert(sizeof(TextArgs) % 8 == 0, "the text follows at once");
  // The font's serial tells a font from a later one given the same handle.
  if (DeferDraw(&ReplayFontText, {{&a, sizeof a}, {text, std::strlen(text) + 1}}, {}, f->serial,
                false)) {
    return 0;
  }
  return DrawFontTextNow(a, text);
}

int DrawStringToHandle(int x, int y, const char* text, unsigned int color, int font,
                       unsigned int edgeColor, int vertical) {
  KitLogCall(KitCall::DrawStringToHandle, {double(x), double(y), double(color), double(font),
                                           double(edgeColor), double(vertical)});
  return DrawFontText(x, y, 1.0, 1.0, text, color, font, edgeColor, vertical);
}

int DrawExtendStringToHandle(int x, int y, double scaleX, double scaleY, const char* text,
                             unsigned int color, int font, unsigned int edgeColor, int vertical) {
  KitLogCall(KitCall::DrawExtendStringToHandle,
             {double(x), double(y), scaleX, scaleY, double(color), double(font), double(edgeColor),
              double(vertical)});
  return DrawFontText(x, y, scaleX, scaleY, text, color, font, edgeColor, vertical);
}

int GetDrawStringWidthToHandle(const char* text, int byteLength, int font, int vertical) {
  KitLogCall(KitCall::GetDrawStringWidthToHandle,
             {double(byteLength), double(font), double(vertical)});
  KitFont* f = FindKitFont(font);
  if (!f) return -1;
  WarnVerticalOnce(vertical);
  int64_t width = 0;
  for (Utf8Run run(text, byteLength); !run.Done();) width += FontAdvance(*f, run.Next());
  return static_cast<int>(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX));
}
