// The least the main object needs of the config and save/load screens until the real ones exist.
#pragma once

#include <string>

#include "base/task.h"

class CSystemConfig : public Task {
 public:
  explicit CSystemConfig(const std::string& page) : page(page) {}
  void Update() override { delete this; }
  void Draw() override {}
  std::string page;
};

class CNormalConfig : public Task {
 public:
  explicit CNormalConfig(const std::string& page) : page(page) {}
  void Update() override { delete this; }
  void Draw() override {}
  std::string page;
};

class CBookmark : public Task {
 public:
  explicit CBookmark(const std::string& mode) : mode(mode) {}
  void Update() override { delete this; }
  void Draw() override {}
  std::string mode;
};
