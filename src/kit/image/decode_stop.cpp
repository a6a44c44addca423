/*
 * Decides whether a decode gives up, from a process-wide word of cause bits, then the thread's own
 * flag, then its close poll. A poll's yes sets the run-ended bit, stopping every thread's decodes.
 */
#include "kit/image/decode_stop.h"

#include <chrono>

namespace {

// Why decodes stop, as bits: the run ended, a signal came.
constexpr unsigned kRunEnded = 1, kSignalled = 2;
std::atomic<unsigned> g_stopped{0};
static_assert(std::atomic<unsigned>::is_always_lock_free, "set from a signal handler");

thread_local const std::atomic<bool>* t_stop = nullptr;

// The poll lives on the thread that set it; other threads never call it.
thread_local bool (*t_closePoll)() = nullptr;
thread_local std::chrono::steady_clock::time_point t_lastPoll{};

// Call only with t_closePoll set. The time is noted before polling, so a no also starts a new
// wait: after a poll at 0 ms, a check at 5 is skipped and one at 20 polls.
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

// The rfind at 0 matches a prefix, whatever libjpeg appends.
bool IsDecodeOutOfMemoryReason(const std::string& error) {
  return error == kDecodeOutOfMemoryReason || error.rfind("Insufficient memory", 0) == 0;
}

void StopAllDecodes() {
  g_stopped.fetch_or(kRunEnded, std::memory_order_relaxed);
}

void ResumeDecodes() {
  g_stopped.fetch_and(~kRunEnded, std::memory_order_relaxed);
}

// fetch_or yields the earlier bits: the first signal returns false, a second true.
bool SignalDecodeStop() {
  return (g_stopped.fetch_or(kSignalled, std::memory_order_relaxed) & kSignalled) != 0;
}

bool DecodeStopSignalled() {
  return (g_stopped.load(std::memory_order_relaxed) & kSignalled) != 0;
}

void ForgetDecodeStopSignal() {
  g_stopped.fetch_and(~kSignalled, std::memory_order_relaxed);
}

bool AllDecodesStopped() {
  return g_stopped.load(std::memory_order_relaxed) != 0;
}

ScopedDecodeStop::ScopedDecodeStop(const std::atomic<bool>* flag) : outer_(t_stop) {
  t_stop = flag;
}

// Nested scopes must end innermost first, on their own thread.
ScopedDecodeStop::~ScopedDecodeStop() {
  t_stop = outer_;
}

bool DecodeStopRequested() {
  if (g_stopped.load(std::memory_order_relaxed) != 0) return true;
  if (t_stop && t_stop->load(std::memory_order_relaxed)) return true;
  return t_closePoll && ClosePollSaysStop();
}

// The first poll waits a full interval from here.
void SetDecodeClosePoll(bool (*poll)()) {
  t_closePoll = poll;
  t_lastPoll = std::chrono::steady_clock::now();
}
