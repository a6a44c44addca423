// Network waits for tests that must not hang on the machine's speed. A request expected to
// succeed gets waits no loopback answer comes near, however loaded the machine; a test of one
// wait sets that one short and has its server stall or trickle for far longer, so the wait ends
// the request whenever the answer's first bytes come.
#pragma once

#include "net/net_limits.h"

enum class NetWait { kNone, kRead, kRequest, kDownload };

constexpr int kGenerousNetMilliseconds = 60000;
constexpr int kShortNetMilliseconds = 250;
// For a wait that an earlier request of the same test shares: that request's answer comes well
// within it on a loaded machine, and the test can still afford to wait it out.
constexpr int kRoomyNetMilliseconds = 5000;
// A request of a test that ends by a wait it set lasts less; one that waits out a generous wait
// lasts more.
constexpr double kNetCeilingSeconds = 30;

// The current limits with every wait generous but `shortened`, which becomes `milliseconds`.
// The size bounds stay as they are.
inline void SetNetWaits(NetWait shortened = NetWait::kNone,
                        int milliseconds = kShortNetMilliseconds) {
  NetLimits limits = GetNetLimits();
  const auto wait = [&](NetWait which) {
    return which == shortened ? milliseconds : kGenerousNetMilliseconds;
  };
  limits.connectMilliseconds = kGenerousNetMilliseconds;
  limits.readMilliseconds = wait(NetWait::kRead);
  limits.requestMilliseconds = wait(NetWait::kRequest);
  limits.downloadMilliseconds = wait(NetWait::kDownload);
  SetNetLimits(limits);
}
