// Work run in a process forked for it, for figures of a process whose memory is new to it: the
// child does the work and sends back what it reports, a plain struct.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <type_traits>

// Page faults of this process so far.
inline long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// What `work` returned in a forked child; false when the child could not be made or did not
// report.
template <class Report, class Work>
bool RunInChildProcess(Work work, Report* out) {
  static_assert(std::is_trivially_copyable_v<Report>);
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const Report report = work();
    const bool sent = write(pipeEnds[1], &report, sizeof report) == sizeof report;
    _exit(sent ? 0 : 1);
  }
  close(pipeEnds[1]);
  const bool received = child > 0 && read(pipeEnds[0], out, sizeof *out) == sizeof *out;
  close(pipeEnds[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return received;
}
