// Whether a task the card scenes made is still in the task list: a button set may be deleted
// behind its scene (every task deleted at the end of a run), and a deleted one is never touched.
#pragma once

#include "base/task.h"

inline bool IsLiveTask(const Task* task) {
  if (!task) return false;
  bool found = false;
  WalkTasks([&](Task* each) {
    if (each == task) found = true;
    return !found;
  });
  return found;
}
