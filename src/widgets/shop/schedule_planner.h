// The least the story needs of the schedule planner until the real one exists: the five commands
// it was opened with and its finished flag. While it is open no script thread runs; finishing
// writes the plan into the game record and lets the threads run again.
#pragma once

#include <array>
#include <cstdint>

#include "base/task.h"

class CSchedule : public Task {
 public:
  // `scriptActive` is the story's flag that lets its script threads run.
  CSchedule(uint8_t& scriptActive, const std::array<int32_t, 5>& commands);
  ~CSchedule() override;
  CSchedule(const CSchedule&) = delete;
  CSchedule& operator=(const CSchedule&) = delete;

  void Update() override {}
  void Draw() override {}
  bool IsFinished() const { return finished; }
  // The player's plan: into the game record's schedule commands, and the threads run again.
  void Finish(const std::array<int32_t, 5>& plan);

  std::array<int32_t, 5> commands;
  bool finished = false;

 private:
  uint8_t& scriptActive_;
  bool heldThreads_;
};
