// Bounds on every network wait and size, and the port the clients connect to.
#pragma once

#include <cstddef>
#include <cstdint>

// A stalled or hostile server ends a request within these bounds.
struct NetLimits {
  int connectMilliseconds = 5000;         // one connection attempt
  int readMilliseconds = 10000;           // one wait for bytes from the server
  int requestMilliseconds = 20000;        // a whole small request (version text, side file, text)
  int downloadMilliseconds = 30 * 60000;  // a whole file download
  std::size_t headerBytes = 16 * 1024;    // status line and headers together
  std::size_t bodyBytes = 64 * 1024;      // an HTTP body kept in memory
  std::size_t textBytes = 64 * 1024;      // a text fetched whole
  std::size_t sideFileBytes = 256;        // a ".crc" side file
  uint64_t fileBytes = 1ull << 30;        // a downloaded file
};

const NetLimits& GetNetLimits();
// Tests shorten the bounds; the defaults come back with SetNetLimits(NetLimits()).
void SetNetLimits(const NetLimits& limits);

// Addresses carry no port: the clients connect to port 80. Tests point them at their own loopback
// server with this setting (0 restores port 80).
void SetNetTestPort(int port);
int GetNetPort();
