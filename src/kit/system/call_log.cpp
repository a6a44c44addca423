// The call log: one counter and the last arguments of each kit call, for tests.
#include "kit/system/call_log.h"

#include <array>

namespace {

constexpr int kCallCount = static_cast<int>(KitCall::Count);
constexpr int kMaxArgs = 16;

struct CallLog {
  std::array<int, kCallCount> counts{};
  std::array<std::array<double, kMaxArgs>, kCallCount> args{};
  std::array<int, kCallCount> argCounts{};
};

CallLog g_callLog;

int Index(KitCall call) {
  const int i = static_cast<int>(call);
  // A value outside the enum's calls, Count included, becomes -1, so the arrays are never indexed
  // with it. Logging then does nothing, and the readers give 0 or an empty list.
  return i >= 0 && i < kCallCount ? i : -1;
}

}  // namespace

void KitLogCall(KitCall call, std::initializer_list<double> args) {
  const int i = Index(call);
  if (i < 0) return;
  ++g_callLog.counts[i];
  int n = 0;
  for (double v : args) {
    if (n == kMaxArgs) break;
    // Older values past the new ones stay in the row; argCounts alone says how many belong to this
    // call. After three arguments and then one, KitCallLogLastArgs returns one.
    g_callLog.args[i][n++] = v;
  }
  g_callLog.argCounts[i] = n;
}

void KitCallLogReset() {
  g_callLog = CallLog{};
}

int KitCallLogCount(KitCall call) {
  const int i = Index(call);
  return i < 0 ? 0 : g_callLog.counts[i];
}

std::vector<double> KitCallLogLastArgs(KitCall call) {
  const int i = Index(call);
  if (i < 0) return {};
  return std::vector<double>(g_callLog.args[i].begin(),
                             g_callLog.args[i].begin() + g_callLog.argCounts[i]);
}
