// Waiting for a sign that another process or thread has got somewhere (a file, a line, a state),
// however slowly a loaded machine runs it.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

// A bound that no sign of a working run comes near; it only keeps a sign that never comes from
// hanging the test.
constexpr int kSignSeconds = 300;

// True once `ready` holds, asked every few milliseconds; false when it still does not after
// `seconds`.
inline bool WaitForSign(const std::function<bool()>& ready, int seconds = kSignSeconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= until) return ready();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}
