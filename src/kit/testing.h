// Hooks for tests: the test clock, pixel readback and the call log.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/call_log.h"

// The test clock: once started, the kit clock stands still except when advanced (Sleep
// advances it instead of waiting).
void KitTestStartClock(int64_t startMicroseconds = 0);
void KitTestStopClock();
void KitTestAdvanceClock(int64_t milliseconds);
void KitTestAdvanceClockMicroseconds(int64_t microseconds);

struct KitPixel {
  uint8_t r, g, b, a;
  bool operator==(const KitPixel&) const = default;
};
// Premultiplied readback; out of range or bad handle gives {0, 0, 0, 0}.
KitPixel KitTestReadPixel(int graph, int x, int y);
std::vector<KitPixel> KitTestReadGraph(int graph);
// Writes premultiplied pixels straight into a graph (fixtures).
bool KitTestWritePixel(int graph, int x, int y, KitPixel p);

void KitTestResetCallLog();
int KitTestCallCount(KitCall call);
// The last arguments of a call, as numbers in call order.
std::vector<double> KitTestLastArgs(KitCall call);
