// The task list: every screen object is a Task, kept in one list ordered by priority, with its
// memory taken from the task heap and released two frames after it is deleted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

struct KitBlockHeap;

class Task {
 public:
  Task();
  explicit Task(float priority);
  virtual ~Task();
  virtual int32_t GetSize();
  virtual void Update() = 0;
  virtual void Draw() = 0;

  // Null when there is no task heap or it is exhausted; the new-expression then yields null.
  static void* operator new(std::size_t size) noexcept;
  // A destroying delete, so that the flags are checked before any destructor runs (deleting a
  // task twice is ignored, not destroyed again) and so that what stays in the block until its
  // release is a live object: once the destructors have run (~Task, the last, unlinks the task),
  // a DeletedTask with the final fields is built in its place, so walks can read `alive` and
  // `next` of a deleted task without touching a destroyed object.
  static void operator delete(Task* task, std::destroying_delete_t);
  // Only reached when a constructor throws, after ~Task has unlinked the task.
  static void operator delete(void* block);

  float GetPriority() const { return priority; }
  void SetPriority(float newPriority);

  uint8_t alive;
  uint8_t deleted;
  int32_t size;
  float priority;
  int32_t kind;
  Task* prev;
  Task* next;

 private:
  friend class DeletedTask;
  struct Unlinked {};
  // Builds a task that is not in the list; the caller sets every field.
  explicit Task(Unlinked) {}
  void LinkIn();
  void Unlink();
};

// The heap region from which every task is allocated.
inline constexpr std::size_t kTaskHeapCapacity = 20 * 1024 * 1024;

extern Task* g_taskTop;
extern KitBlockHeap* g_taskHeap;
extern int32_t g_taskCount;
extern int32_t g_taskSizeTotal;
extern int32_t g_taskFlushCount;
extern std::vector<void*> g_taskPendingFree[2];

void StartTaskSystem();
void ShutdownTaskSystem();
void FlushDeletedTasks();

void DeleteTasksOfKind(int32_t kind);
void DrawTasksOfKind(int32_t kind);
bool HasTaskOfKind(int32_t kind);
int32_t CountTasksOfKind(int32_t kind);
// Whether the task is still in the task list. A task that another owns may be deleted behind
// its owner (every task goes at the end of a run); an owner asks before it touches or deletes
// one, and never touches a deleted one.
bool IsLiveTask(const Task* task);

// One walk of the list in order. Tasks may be created and deleted while a walk stands on a
// task: a task inserted behind the walk position is visited in this walk, one inserted before
// it is not, a deleted task is never handed out, and the walk ends when it wraps around to the
// head. Stepping onto the head is a wrap only while some task handled by this walk is still
// alive; otherwise everything behind the walk was deleted (say the head deleted itself) and the
// head is simply the next task.
class TaskWalk {
 public:
  TaskWalk();
  ~TaskWalk();
  TaskWalk(const TaskWalk&) = delete;
  TaskWalk& operator=(const TaskWalk&) = delete;
  Task* Current() const { return current; }
  // Moves on from the current task once it has been handled; Current() is then null at the end.
  void Advance();

 private:
  Task* current;
  // Taken from the lists of finished walks and handed back at the end, so the walks of every
  // frame reuse their storage instead of allocating it again.
  std::vector<Task*> handled;
  // Handled tasks before this index are deleted. A task deleted during a walk stays deleted, so
  // the search for a live handled task goes on from here and a walk that deletes as it goes
  // stays linear.
  size_t firstLiveHandled = 0;
};

// Calls `handle` on every task in list order (see TaskWalk). A `handle` returning bool stops the
// walk by returning false.
template <typename Handle>
void WalkTasks(Handle&& handle) {
  for (TaskWalk walk; Task* task = walk.Current(); walk.Advance()) {
    if constexpr (std::is_same_v<std::invoke_result_t<Handle&, Task*>, bool>) {
      if (!handle(task)) return;
    } else {
      handle(task);
    }
  }
}

// The frame's update and draw passes.
void UpdateAllTasks();
void DrawAllTasks();
