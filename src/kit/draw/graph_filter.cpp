// GraphFilter and GraphFilterBlt: the parameters read and checked, then the filter of the type.
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/draw/filter_ops.h"
#include "kit/draw/draw_record.h"
#include "kit/draw/graph_store.h"
#include "kit/filter.h"
#include "kit/graph.h"
#include "kit/system.h"

namespace {

// Both ends are allowed: 255 passes a -255..255 check and 256 fails. Callers join checks with ||,
// so only the first bad value is logged.
bool InRange(const char* what, int value, int low, int high) {
  if (value >= low && value <= high) return true;
  KitLog(kKitLogError, "GraphFilter: %s %d (%d..%d expected)", what, value, low, high);
  return false;
}

// A source that shares pixels with the target but lies elsewhere in them would be overwritten
// while it is read: such a source is filtered from a copy.
Graph StableSource(const Graph& src, const Graph& dst) {
  // Matching origins need no copy even when the sizes differ, because each pixel is then read from
  // the place it is written to. With different origins in one store, say x 0 and x 10, writing
  // could change pixels still to be read.
  if (src.store != dst.store || (src.x == dst.x && src.y == dst.y)) return src;
  Graph copy = src;
  copy.store = std::make_shared<PixelStore>();
  copy.store->width = src.width;
  copy.store->height = src.height;
  copy.store->pixels.resize(static_cast<size_t>(src.width) * src.height);
  for (int y = 0; y < src.height; ++y) {
    std::copy_n(src.Row(y), src.width, copy.store->pixels.begin() + ptrdiff_t(y) * src.width);
  }
  // The new store holds just this area, so the copy starts at its origin and no longer at the
  // offset it had in the shared store.
  copy.x = 0;
  copy.y = 0;
  return copy;
}

// Common body of GraphFilter and GraphFilterBlt. Each case reads its own parameters from args, in
// the order and with the types the caller must have passed, and checks them before any filter
// runs, so a -1 leaves dst unfiltered.
int ApplyFilter(int srcGraph, int dstGraph, int filterType, va_list args) {
  const Graph* found = FindGraphToRead(srcGraph);
  const Graph* dstFound = FindGraphToWrite(dstGraph);
  if (!found || !dstFound) return -1;
  const Graph& dst = *dstFound;
  // Held by value: when StableSource made a copy, this Graph owns the copied pixels until the
  // filter returns.
  const Graph src = StableSource(*found, dst);
  switch (filterType) {
    case kGraphFilterMono: {
      const int cb = va_arg(args, int);
      const int cr = va_arg(args, int);
      if (!InRange("mono Cb", cb, -255, 255) || !InRange("mono Cr", cr, -255, 255)) return -1;
      FilterMono(src, dst, cb, cr);
      return 0;
    }
    case kGraphFilterGauss: {
      const int width = va_arg(args, int);
      const int strength = va_arg(args, int);
      if (width != 8 && width != 16 && width != 32) {
        KitLog(kKitLogError, "GraphFilter: Gauss width %d (8, 16 or 32 expected)", width);
        return -1;
      }
      if (strength <= 0) {
        // A blur without strength changes nothing, so a graph filtered onto itself is already
        // finished, while a separate target still has to receive the picture.
        if (found != dstFound) FilterCopy(src, dst);
        return 0;
      }
      FilterGauss(src, dst, width, strength);
      return 0;
    }
    case kGraphFilterDownScale: {
      const int divisor = va_arg(args, int);
      if (divisor != 2 && divisor != 4 && divisor != 8) {
        KitLog(kKitLogError, "GraphFilter: down-scale divisor %d (2, 4 or 8 expected)", divisor);
        return -1;
      }
      FilterDownScale(src, dst, divisor);
      return 0;
    }
    case kGraphFilterTwoColor: {
      const int threshold = va_arg(args, int);
      const unsigned colorBelow = va_arg(args, unsigned);
      const int alphaBelow = va_arg(args, int);
      const unsigned colorAbove = va_arg(args, unsigned);
      const int alphaAbove = va_arg(args, int);
      if (!InRange("two-colour threshold", threshold, 0, 255) ||
          !InRange("two-colour alpha", alphaBelow, 0, 255) ||
          !InRange("two-colour alpha", alphaAbove, 0, 255)) {
        return -1;
      }
      // The filter takes 0x00RRGGBB, so a top byte in the caller's colour is dropped: 0xFF102030
      // becomes 0x00102030. Alpha comes only from the two separate parameters.
      FilterTwoColor(src, dst, threshold, colorBelow & 0xFFFFFFu, alphaBelow,
                     colorAbove & 0xFFFFFFu, alphaAbove);
      return 0;
    }
    case kGraphFilterHsb: {
      const int hueType = va_arg(args, int);
      // Not range-checked, since it is wrapped below: -30 gives -30 + 360 = 330, and 725 gives 5 +
      // 360 = 365, then 5.
      const int hue = va_arg(args, int);
      const int saturation = va_arg(args, int);
      const int brightness = va_arg(args, int);
      if (!InRange("HSB hue type", hueType, 0, 1) ||
          !InRange("HSB saturation", saturation, -255, 255) ||
          !InRange("HSB brightness", brightness, -255, 255)) {
        return -1;
      }
      // Hue is an angle: any value names one of 0..359.
      FilterHsb(src, dst, hueType, (hue % 360 + 360) % 360, saturation, brightness);
      return 0;
    }
    case kGraphFilterPremulAlpha:
      FilterPremultiply(src, dst);
      return 0;
    default:
      KitLog(kKitLogError, "GraphFilter: unknown filter type %d", filterType);
      return -1;
  }
}

}  // namespace

int GraphFilter(int graph, int filterType, ...) {
  va_list args;
  va_start(args, filterType);
  // Source and target are the same handle, so StableSource returns the graph itself and the filter
  // works in place. After the call args may only be passed to va_end.
  const int result = ApplyFilter(graph, graph, filterType, args);
  va_end(args);
  return result;
}

int GraphFilterBlt(int srcGraph, int dstGraph, int filterType, ...) {
  va_list args;
  va_start(args, filterType);
  const int result = ApplyFilter(srcGraph, dstGraph, filterType, args);
  va_end(args);
  return result;
}
