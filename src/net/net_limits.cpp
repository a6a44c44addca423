/*
 * Keeps one process-wide set of limits and a port override; an override of zero or less means port
 * 80.
 */
#include "net/net_limits.h"

namespace {

NetLimits g_netLimits;
int g_netTestPort = 0;

}  // namespace

const NetLimits& GetNetLimits() {
  return g_netLimits;
}

void SetNetLimits(const NetLimits& limits) {
  g_netLimits = limits;
}

void SetNetTestPort(int port) {
  g_netTestPort = port;
}

int GetNetPort() {
  return g_netTestPort > 0 ? g_netTestPort : 80;
}
