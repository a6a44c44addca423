// Inside the kit: stopping picture decodes under way. The PNG, JPEG and DDS decoders ask
// DecodeStopRequested between rows, scans and blocks, so that a stop takes effect within a few
// milliseconds whatever the file; a decode that sees it fails with kDecodeStoppedReason, which
// names no fault of the file (callers do not report it as damaged).
//
// Everything here may be called from any thread at once.
#pragma once

#include <atomic>
#include <string>

inline constexpr char kDecodeStoppedReason[] = "decoding stopped";
bool IsDecodeStoppedReason(const std::string& error);
// A decode that ran out of memory is no fault of the file either: the decoders fail with this
// reason, libjpeg with its own words.
inline constexpr char kDecodeOutOfMemoryReason[] = "out of memory";
bool IsDecodeOutOfMemoryReason(const std::string& error);

// Process-wide, for the end of the game: every decode under way gives up at its next check, and
// every later one fails at once. The state is one lock-free atomic, so a signal handler on any
// thread may set it. Two causes keep it set apart:
// - the run's end (the window's close): StopAllDecodes, undone by ResumeDecodes (a new KitInit);
// - a stop signal (SIGINT, SIGTERM): SignalDecodeStop, safe in a signal handler, which
//   ResumeDecodes never undoes, so a signal landing while a run starts is not lost; only
//   ForgetDecodeStopSignal (the handlers installed afresh for a new run) clears it.
void StopAllDecodes();
void ResumeDecodes();
// Returns whether a signal had set it before.
bool SignalDecodeStop();
bool DecodeStopSignalled();
void ForgetDecodeStopSignal();
bool AllDecodesStopped();

// Per thread, for a worker's job: while it lives, decodes on this thread stop once *flag reads
// true. Scopes nest; the outer flag counts again when the inner scope ends. A null flag never
// stops.
class ScopedDecodeStop {
 public:
  explicit ScopedDecodeStop(const std::atomic<bool>* flag);
  ~ScopedDecodeStop();
  ScopedDecodeStop(const ScopedDecodeStop&) = delete;
  ScopedDecodeStop& operator=(const ScopedDecodeStop&) = delete;

 private:
  const std::atomic<bool>* outer_;
};

// True when the decode on this thread should give up now: all decodes are stopped, this thread's
// flag is set, or (on the thread that set it) the window close poll saw a close request.
bool DecodeStopRequested();

// How a close of the window reaches a decode that holds the main thread while no events are
// pumped: `poll` is asked from DecodeStopRequested on the thread that set it only, at most once
// every kDecodeClosePollMilliseconds; when it says true, all decodes stop. Null takes it away
// (on the thread that set it).
constexpr int kDecodeClosePollMilliseconds = 20;
void SetDecodeClosePoll(bool (*poll)());
