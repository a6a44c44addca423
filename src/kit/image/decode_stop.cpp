#include "kit/image/decode_stop.h"

#include <chrono>

namespace {

std::atomic<bool> g_allStopped{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

thread_local const std::atomic<bool>* t_stop = nullptr;

// The poll lives on the thread that set it; other threads never call it.
thread_local bool (*t_closePoll)() = nullptr;
thread_local std::chrono::steady_clock::time_point t_lastPoll{};

bool ClosePollSaysStop() {
  const auto now = std::chrono::steady_clock::now();
  if (now - t_lastPoll < std::chrono::milliseconds(kDecodeClosePollMilliseconds)) return false;
  t_lastPoll = now;
  if (!t_closePoll()) return false;
  StopAllDecodes();
  return true;
}

}  // namespace

bool IsDecodeStoppedReason(const std::string& error) {
  return error == kDecodeStoppedReason;
}

void StopAllDecodes() {
  g_allStopped.store(true, std::memory_order_relaxed);
}

void ResumeDecodes() {
  g_allStopped.store(false, std::memory_order_relaxed);
}

bool AllDecodesStopped() {
  return g_allStopped.load(std::memory_order_relaxed);
}

ScopedDecodeStop::ScopedDecodeStop(const std::atomic<bool>* flag) : outer_(t_stop) {
  t_stop = flag;
}

ScopedDecodeStop::~ScopedDecodeStop() {
  t_stop = outer_;
}

bool DecodeStopRequested() {
  if (g_allStopped.load(std::memory_order_relaxed)) return true;
  if (t_stop && t_stop->load(std::memory_order_relaxed)) return true;
  return t_closePoll && ClosePollSaysStop();
}

void SetDecodeClosePoll(bool (*poll)()) {
  t_closePoll = poll;
  t_lastPoll = std::chrono::steady_clock::now();
}
