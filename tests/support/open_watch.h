// Counts the opens of given files by anyone (the system's file notifications), so a test can show
// that a file was looked at without being opened.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

class OpenWatch {
 public:
  explicit OpenWatch(const std::vector<std::string>& paths) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    for (const std::string& path : paths) {
      if (fd_ >= 0 && inotify_add_watch(fd_, path.c_str(), IN_OPEN) < 0) Stop();
    }
  }
  ~OpenWatch() { Stop(); }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  // False when the system would not watch the files.
  bool Watching() const { return fd_ >= 0; }
  // Opens of any of the files since the watch began; -1 when it could not watch them.
  int Opens() {
    if (fd_ < 0) return -1;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t got = read(fd_, buffer, sizeof buffer);
      if (got <= 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->mask & IN_OPEN) ++opens_;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return opens_;
  }

 private:
  void Stop() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  int fd_ = -1;
  int opens_ = 0;
};
