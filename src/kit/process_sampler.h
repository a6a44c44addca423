// The debug tools' load sampler: this process's processor time and anonymous resident memory,
// the machine's processor count and physical memory. A source that cannot be read is warned
// about once, through the kit log, and the sampler counts as failed from then on; it keeps the
// values it read last.
#pragma once

#include <cstdint>
#include <string>

// Where the process figures are read; tests point them elsewhere.
struct ProcessSamplerSources {
  std::string statPath = "/proc/self/stat";
  std::string statusPath = "/proc/self/status";
};

class PdhSampler {
 public:
  // Takes the machine's figures and a first reading, so that the next Collect yields a rate.
  explicit PdhSampler(const ProcessSamplerSources& sources = {});

  // Reads the processor time used since the last reading (as a percentage of one processor over
  // the wall time between them) and the memory. False, with nothing changed, once failed.
  bool Collect();

  int32_t processorCount = 1;  // at least 1
  int64_t totalMemory = 0;     // bytes
  double cpuPercent = 0.0;
  int64_t memoryBytes = 0;  // anonymous resident memory
  bool failed = false;

 private:
  bool ReadCpu(double* seconds) const;
  bool ReadMemory(int64_t* bytes) const;
  void FailCpu();
  void FailMemory();

  ProcessSamplerSources sources_;
  double lastCpuSeconds_ = 0.0;
  int64_t lastWallMicroseconds_ = 0;
  bool cpuWarned_ = false;
  bool memoryWarned_ = false;
};
