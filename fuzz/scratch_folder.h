// A folder of the fuzz target's own for the files it writes: "kuv_fuzz_<name>_<pid>/" in the
// temporary folder, so that targets running side by side never share one.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

inline std::string FuzzScratchFolder(const std::string& name) {
  const char* temp = std::getenv("TMPDIR");
  return std::string(temp && *temp ? temp : "/tmp") + "/kuv_fuzz_" + name + "_" +
         std::to_string(::getpid()) + "/";
}
