// The worker that runs work beside the frame, and the frame's thread's wait for it.
#include "kit/system/work_beside_frame.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "kit/system.h"
#include "kit/window.h"

namespace {

// How long the frame's thread waits for the work at a time before it pumps the window's events.
constexpr std::chrono::milliseconds kSlice{10};

struct Job {
  std::function<void()> work;
  bool done = false;  // under the worker's lock
};

// One thread, started with the first work and kept for the next. The frame's thread waits for
// each work it gives, so a work only ever queues behind one left to end by itself.
class Worker {
 public:
  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  // The job, queued; null, the work left with the caller, when no thread can be started.
  std::shared_ptr<Job> Start(std::function<void()>& work) {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { Run(); });
      } catch (const std::system_error&) {
        return nullptr;
      }
    }
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    queue_.push_back(job);
    wake_.notify_all();
    return job;
  }

  // True once the job has ended; false when `slice` passed first.
  bool WaitFor(const Job& job, std::chrono::milliseconds slice) {
    std::unique_lock lock(mutex_);
    return ended_.wait_for(lock, slice, [&job] { return job.done; });
  }

  void WaitUntilIdle() {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this] { return queue_.empty() && !busy_; });
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
      if (quit_) return;
      std::shared_ptr<Job> job = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      lock.unlock();
      job->work();
      // What the work holds (a result nobody waits for any more) goes outside the lock.
      job->work = nullptr;
      lock.lock();
      job->done = true;
      busy_ = false;
      ended_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, ended_;
  std::deque<std::shared_ptr<Job>> queue_;
  bool busy_ = false;
  bool quit_ = false;
  std::thread thread_;
};

Worker& TheWorker() {
  static Worker worker;
  return worker;
}

// Used on the frame's thread only.
std::function<void()>& SliceHook() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

bool RunBesideFrame(std::function<void()> work, BesideFrameWait* wait) {
  if (wait) *wait = BesideFrameWait();
  std::shared_ptr<Job> job = KitOnWindowThread() ? TheWorker().Start(work) : nullptr;
  if (!job) {
    work();
    return true;
  }
  const int64_t start = GetNowHiPerformanceCount();
  int64_t lastPresent = start;
  int64_t longestGap = 0;
  int presents = 0;
  bool ended = true;
  while (!TheWorker().WaitFor(*job, kSlice)) {
    if (KitPumpWindowEvents() != 0) {
      ended = false;
      break;
    }
    const int64_t now = GetNowHiPerformanceCount();
    // A window not shown yet (the program starting) has no picture to be given again.
    if (now - lastPresent >= kBesideFramePresentMilliseconds * 1000 &&
        KitWindowPresentedFrames() > 0) {
      ScreenFlip();
      ++presents;
      longestGap = std::max(longestGap, now - lastPresent);
      lastPresent = now;
    }
    if (SliceHook()) SliceHook()();
  }
  if (wait) {
    const int64_t end = GetNowHiPerformanceCount();
    *wait = {(end - start) / 1000, presents, std::max(longestGap, end - lastPresent) / 1000};
  }
  return ended;
}

void WaitForWorkBesideFrame() {
  TheWorker().WaitUntilIdle();
}

void SetBesideFrameSliceHook(std::function<void()> hook) {
  SliceHook() = std::move(hook);
}
