// The base of the story's small effect tasks: a task that shows one effect and goes by itself.
#pragma once

#include "base/task.h"

class CAdvEffect : public Task {
 public:
  using Task::Task;
};
