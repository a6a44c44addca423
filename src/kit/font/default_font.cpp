// The kit's default font, made on first use, and the printf-style text drawn with it.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "kit/font.h"
#include "kit/font/kit_font.h"
#include "kit/system/call_log.h"

namespace {

constexpr int kDefaultFontSize = 16;

int DefaultFont() {
  static int handle = -1;
  static bool failed = false;
  // The handle goes stale when every font is deleted; a new one is made then. A font the system
  // cannot make is not asked for again (and logged again) on every draw.
  if (!failed && !FindKitFont(handle)) {
    handle = CreateFontToHandle("Noto Sans CJK JP", kDefaultFontSize, -1, DX_FONTTYPE_ANTIALIASING);
    failed = handle == -1;
  }
  return handle;
}

}  // namespace

int DrawFormatString(int x, int y, unsigned int color, const char* format, ...) {
  KitLogCall(KitCall::DrawFormatString, {double(x), double(y), double(color)});
  if (!format) return -1;
  char small[1024];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) return -1;
  const char* text = small;
  std::string large;
  if (static_cast<size_t>(n) >= sizeof small) {
    large.resize(static_cast<size_t>(n) + 1);
    va_start(args, format);
    std::vsnprintf(large.data(), large.size(), format, args);
    va_end(args);
    text = large.c_str();
  }
  return DrawFontText(x, y, 1.0, 1.0, text, color, DefaultFont(), 0, 0);
}
