#include "kit/font.h"
#include "kit/system/call_log.h"

int CreateFontToHandle(const char*, int size, int thickness, int fontType, int, int edgeSize, int,
                       int) {
  KitLogCall(KitCall::CreateFontToHandle,
             {double(size), double(thickness), double(fontType), double(edgeSize)});
  return -1;
}
