// The least the main object needs of the config and save/load screens until the real ones exist.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"

// The kind the story's widgets and waits look for while a config or save/load screen lives.
inline constexpr int32_t kConfigScreenKind = 45;

class CNormalConfig : public Task {
 public:
  explicit CNormalConfig(const std::string& page) : page(page) { kind = kConfigScreenKind; }
  void Update() override { delete this; }
  void Draw() override {}
  std::string page;
};

class CBookmark : public Task {
 public:
  explicit CBookmark(const std::string& mode) : mode(mode) { kind = kConfigScreenKind; }
  void Update() override { delete this; }
  void Draw() override {}
  std::string mode;
};
