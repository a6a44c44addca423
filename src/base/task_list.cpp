#include <algorithm>
#include <utility>

#include "base/task.h"
#include "kit/heap.h"

Task* g_taskTop = nullptr;
KitBlockHeap* g_taskHeap = nullptr;
int32_t g_taskCount = 0;
int32_t g_taskSizeTotal = 0;
int32_t g_taskFlushCount = 0;
std::vector<void*> g_taskPendingFree[2];

namespace {

constexpr float kDefaultTaskPriority = 0.5f;

// The fields of the task whose ~Task ran last, for the DeletedTask built in its place.
struct TaskRemains {
  int32_t size;
  float priority;
  int32_t kind;
  Task* prev;
  Task* next;
} g_taskRemains;

void QueueTaskBlock(void* block) {
  // Freed by the second flush from now, so the block outlives this frame and the next one.
  g_taskPendingFree[(g_taskFlushCount + 1) & 1].push_back(block);
}

}  // namespace

// What stays of a deleted task until its block is released: its final fields, and an update
// and draw that do nothing.
class DeletedTask final : public Task {
 public:
  explicit DeletedTask(const TaskRemains& remains) : Task(Unlinked{}) {
    alive = 0;
    deleted = 1;
    size = remains.size;
    priority = remains.priority;
    kind = remains.kind;
    prev = remains.prev;
    next = remains.next;
  }
  void Update() override {}
  void Draw() override {}
};
static_assert(sizeof(DeletedTask) == sizeof(Task));

Task::Task() : Task(kDefaultTaskPriority) {}

Task::Task(float newPriority) {
  alive = 1;
  size = GetSize();
  priority = newPriority;
  deleted = 0;
  kind = 0;
  prev = nullptr;
  next = nullptr;
  LinkIn();
  g_taskSizeTotal += size;
}

Task::~Task() {
  g_taskSizeTotal -= size;
  --g_taskCount;
  alive = 0;
  deleted = 1;
  Unlink();
  g_taskRemains = {size, priority, kind, prev, next};
}

int32_t Task::GetSize() {
  return 128;
}

void* Task::operator new(std::size_t blockSize) noexcept {
  if (g_taskHeap == nullptr) return nullptr;
  void* block = BlockHeapAlloc(g_taskHeap, blockSize);
  // Counted only when a block was handed out, so a refused request leaves the count true.
  if (block != nullptr) ++g_taskCount;
  return block;
}

void Task::operator delete(Task* task, std::destroying_delete_t) {
  if (task == nullptr || !task->alive || task->deleted) return;
  // Marked first so that a destructor deleting this task again is ignored.
  task->deleted = 1;
  void* block = dynamic_cast<void*>(task);
  void* place = static_cast<void*>(task);
  task->~Task();
  ::new (place) DeletedTask(g_taskRemains);
  QueueTaskBlock(block);
}

void Task::operator delete(void* block) {
  if (block != nullptr) QueueTaskBlock(block);
}

// Insert behind every task of a lower or equal priority.
void Task::LinkIn() {
  if (g_taskTop == nullptr) {
    g_taskTop = this;
    prev = this;
    next = this;
    return;
  }
  // The list is in priority order, and a task goes behind every task of its own priority. The
  // search runs back from the tail, so the many tasks of one priority that effects create one
  // after another each go in at once.
  Task* after = g_taskTop->prev;
  while (after->priority > priority) {
    if (after == g_taskTop) {
      // Every task has a greater priority: this one becomes the head.
      next = g_taskTop;
      prev = g_taskTop->prev;
      prev->next = this;
      g_taskTop->prev = this;
      g_taskTop = this;
      return;
    }
    after = after->prev;
  }
  prev = after;
  next = after->next;
  next->prev = this;
  after->next = this;
}

// Joins the neighbours; the task keeps its own links so a walk standing on it can go on.
void Task::Unlink() {
  if (g_taskTop == this) g_taskTop = next == this ? nullptr : next;
  if (next == this) return;
  prev->next = next;
  next->prev = prev;
}

void Task::SetPriority(float newPriority) {
  if (newPriority == priority) return;
  priority = newPriority;
  if (next == this) return;
  Unlink();
  LinkIn();
}

namespace {

// The handled lists of finished walks; a walk nested in another takes a list of its own.
std::vector<std::vector<Task*>> g_spareWalkLists;

// Walks under way. A task's update may run whole frames (a fade that waits, say), and with them
// the flush: while a walk stands on a deleted task or holds it as handled, its block stays.
int32_t g_openWalks = 0;

}  // namespace

TaskWalk::TaskWalk() : current(g_taskTop) {
  ++g_openWalks;
  if (!g_spareWalkLists.empty()) {
    handled = std::move(g_spareWalkLists.back());
    g_spareWalkLists.pop_back();
  }
}

TaskWalk::~TaskWalk() {
  handled.clear();
  g_spareWalkLists.push_back(std::move(handled));
  --g_openWalks;
}

void TaskWalk::Advance() {
  if (current == nullptr) return;
  handled.push_back(current);
  if (g_taskTop == nullptr) {
    current = nullptr;
    return;
  }
  Task* step = current->next;
  // Tasks deleted while `current` was handled keep their links until the next-but-one flush;
  // follow them to the first live task. A lone task that was deleted links to itself.
  while (!step->alive) {
    if (step->next == step) {
      current = nullptr;
      return;
    }
    step = step->next;
  }
  if (step == g_taskTop) {
    while (firstLiveHandled < handled.size() && handled[firstLiveHandled]->alive == 0) {
      ++firstLiveHandled;
    }
  }
  if (step == g_taskTop && firstLiveHandled < handled.size()) {
    current = nullptr;
    return;
  }
  current = step;
}

void UpdateAllTasks() {
  WalkTasks([](Task* task) { task->Update(); });
}

void DrawAllTasks() {
  WalkTasks([](Task* task) { task->Draw(); });
}

void DeleteTasksOfKind(int32_t kind) {
  WalkTasks([kind](Task* task) {
    if (task->kind == kind) delete task;
  });
}

void DrawTasksOfKind(int32_t kind) {
  WalkTasks([kind](Task* task) {
    if (task->kind == kind) task->Draw();
  });
}

bool HasTaskOfKind(int32_t kind) {
  bool found = false;
  WalkTasks([kind, &found](Task* task) {
    found = task->kind == kind;
    return !found;
  });
  return found;
}

int32_t CountTasksOfKind(int32_t kind) {
  int32_t count = 0;
  WalkTasks([kind, &count](Task* task) {
    if (task->kind == kind) ++count;
  });
  return count;
}

bool IsLiveTask(const Task* task) {
  if (!task) return false;
  bool found = false;
  WalkTasks([task, &found](Task* each) {
    found = each == task;
    return !found;
  });
  return found;
}

void FlushDeletedTasks() {
  // Frames run inside a walk leave every block to the flush after the walk.
  if (g_openWalks > 0) return;
  std::vector<void*>& blocks = g_taskPendingFree[g_taskFlushCount & 1];
  if (g_taskHeap != nullptr) {
    for (void* block : blocks) BlockHeapFree(g_taskHeap, block);
  }
  ++g_taskFlushCount;
  blocks.clear();
}

void StartTaskSystem() {
  ShutdownTaskSystem();
  g_taskHeap = CreateBlockHeap(kTaskHeapCapacity);
  g_taskTop = nullptr;
  g_taskSizeTotal = 0;
  g_taskCount = 0;
  g_taskFlushCount = 0;
}

void ShutdownTaskSystem() {
  if (g_taskHeap == nullptr) return;
  while (g_taskTop != nullptr) delete g_taskTop;
  FlushDeletedTasks();
  FlushDeletedTasks();
  DestroyBlockHeap(g_taskHeap);
  g_taskHeap = nullptr;
}
