// The filters' shared ground: the host, the base task and the blend reset of the blurs.
#include "display/filter/screen_filter.h"

#include "display/filter/screen_filter_host.h"
#include "kit/graph.h"

ScreenFilterHost g_screenFilterHost;

int ScreenFilterMainScreen() {
  return g_screenFilterHost.mainScreen ? *g_screenFilterHost.mainScreen : GetDrawScreen();
}

CScreenFilter::CScreenFilter() : Task(kScreenFilterPriority) {
  kind = kScreenFilterKind;
}
