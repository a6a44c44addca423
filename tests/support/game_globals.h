// The engine's global log and folder state, set for one test and put back when it ends.
#pragma once

#include <string>

#include "base/files/folders.h"
#include "base/log.h"
#include "debug/debug_system.h"

// Log lines gather in g_pendingLogText, with no debug window to take them; the text is empty
// when the test starts and is dropped when it ends.
class LogCapture {
 public:
  LogCapture() {
    SetDebugSystem(nullptr);
    g_pendingLogText.clear();
  }
  ~LogCapture() {
    SetDebugSystem(nullptr);
    g_pendingLogText.clear();
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  bool Has(const std::string& text) const {
    return g_pendingLogText.find(text) != std::string::npos;
  }
};

// The game's data folder `name` and its update folder, in the form the game keeps them
// ("name\" and "name\update\").
class DataFolders {
 public:
  explicit DataFolders(const std::string& name) {
    g_dataFolder = name + "\\";
    g_updateFolder = name + "\\update\\";
  }
  ~DataFolders() {
    g_dataFolder.clear();
    g_updateFolder.clear();
  }
  DataFolders(const DataFolders&) = delete;
  DataFolders& operator=(const DataFolders&) = delete;
};
