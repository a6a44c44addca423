/*
 * Exercises a circular task list sorted by ascending priority: insertion and re-sorting, update
 * passes whose callbacks delete or add tasks, delayed release of deleted tasks, operations by
 * kind, and an absent or full heap. The fixture starts the task system before a test and shuts it
 * down afterwards; list head, counters and heap are globals that the tests read directly. Probes
 * append letters to one shared trail, which shows the path of a pass, and ListOrder follows the
 * links to show what is left.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/task.h"
#include "kit/heap.h"

namespace {

// A task that records its updates and draws by name and can run an action in its update.
class Probe : public Task {
 public:
  Probe(char name, float priority, std::string* trail) : Task(priority), name(name), trail(trail) {}
  ~Probe() override {
    if (owned != nullptr) delete owned;
  }
  void Update() override {
    *trail += name;
    // Copied first: the action may delete this task and with it the member.
    auto action = onUpdate;
    if (action) action(this);
  }
  void Draw() override { *trail += static_cast<char>(name - 'A' + 'a'); }

  char name;
  std::string* trail;
  std::function<void(Probe*)> onUpdate;
  Task* owned = nullptr;  // deleted with this task
};

// Walks the ring once from the head and stops when next would be the head again; a null head gives
// an empty string. The cast needs a list of nothing but Probes, so tests that add other Task types
// don't call it afterwards.
std::string ListOrder() {
  std::string order;
  for (Task* t = g_taskTop; t != nullptr; t = t->next == g_taskTop ? nullptr : t->next) {
    order += static_cast<Probe*>(t)->name;
  }
  return order;
}

class TaskList : public ::testing::Test {
 public:
  void SetUp() override { StartTaskSystem(); }
  void TearDown() override { ShutdownTaskSystem(); }

  Probe* Make(char name, float priority) {
    auto* task = new Probe(name, priority, &trail);
    // Without a heap new gives null, which must not enter the map. Entries stay after a deletion,
    // so tasks[name] may point to a deleted task.
    if (task != nullptr) tasks[name] = task;
    return task;
  }

  std::string trail;
  std::map<char, Probe*> tasks;
};

TEST_F(TaskList, OrdersByPriorityThenInsertion) {
  Make('A', 2);
  Make('B', 1);
  Make('C', 2);
  EXPECT_EQ(ListOrder(), "BAC");
  Make('D', 0.5f);
  EXPECT_EQ(g_taskTop, tasks['D']);
  Make('E', 3);
  Make('F', 1);
  // D at 0.5 leads, then B and F at 1, A and C at 2, E at 3; equal priorities keep their order of
  // creation.
  EXPECT_EQ(ListOrder(), "DBFACE");
  EXPECT_EQ(g_taskCount, 6);
  EXPECT_EQ(g_taskSizeTotal, 6 * 128);
  EXPECT_EQ(tasks['A']->kind, 0);
  EXPECT_EQ(Make('G', 0)->GetSize(), 128);
  struct Plain : Task {
    void Update() override {}
    void Draw() override {}
  };
  EXPECT_EQ((new Plain)->GetPriority(), 0.5f);
}

TEST_F(TaskList, SetPriorityMovesTheTask) {
  Make('A', 1);
  Make('B', 2);
  Make('C', 2);
  Make('D', 3);

  tasks['B']->SetPriority(2);  // the same value: stays in front of C
  EXPECT_EQ(ListOrder(), "ABCD");
  tasks['A']->SetPriority(2);  // goes behind every task of that priority; B becomes the head
  EXPECT_EQ(ListOrder(), "BCAD");
  EXPECT_EQ(g_taskTop, tasks['B']);
  tasks['D']->SetPriority(0);
  EXPECT_EQ(ListOrder(), "DBCA");
  EXPECT_EQ(tasks['D']->GetPriority(), 0.0f);
}

TEST_F(TaskList, SetPriorityOnTheOnlyTaskChangesOnlyTheValue) {
  Probe* lone = Make('A', 1);
  lone->SetPriority(5);
  EXPECT_EQ(lone->GetPriority(), 5.0f);
  EXPECT_EQ(g_taskTop, lone);
  EXPECT_EQ(lone->next, lone);
  EXPECT_EQ(lone->prev, lone);
}

// Deletions and insertions made by one task's update while the pass walks the list of
// A(1) B(2) C(3) D(4), or of the first `count` of them.
TEST_F(TaskList, UpdatePassSurvivesChangesMadeDuringTheWalk) {
  using Action = std::function<void(TaskList&, Probe*)>;
  // Deletes in the order of the letters, so "DCBA" lets the acting head A delete the others before
  // itself. The string is captured by value because the returned action outlives this call.
  auto del = [](std::string names) {
    return [names](TaskList& f, Probe*) {
      for (char n : names) delete f.tasks[n];
    };
  };
  struct Case {
    const char* what;
    int count;
    char actor;
    Action action;
    const char* visited;
    const char* remaining;
  };
  // A task inserted ahead of the walk is updated in the same pass: E at 2.5 lands between B and C,
  // giving ABECD. E at 0 lands before the running B, so this pass misses it and it appears first
  // in the remaining list.
  const Case cases[] = {
      {"head deletes itself", 4, 'A', del("A"), "ABCD", "BCD"},
      {"head deletes itself, two tasks", 2, 'A', del("A"), "AB", "B"},
      {"head deletes itself and is the last task", 1, 'A', del("A"), "A", ""},
      {"head deletes itself and its successor", 4, 'A', del("AB"), "ACD", "CD"},
      {"head deletes all others, then itself", 4, 'A', del("DCBA"), "A", ""},
      {"middle task deletes itself", 4, 'B', del("B"), "ABCD", "ACD"},
      {"last task deletes itself", 4, 'D', del("D"), "ABCD", "ABC"},
      {"a task deletes the next task", 4, 'B', del("C"), "ABD", "ABD"},
      {"a task deletes itself and the next", 4, 'B', del("BC"), "ABD", "AD"},
      {"a task deletes the head", 4, 'C', del("A"), "ABCD", "BCD"},
      {"a task deletes the head and itself", 4, 'B', del("AB"), "ABCD", "CD"},
      {"a task deletes every task", 4, 'C', del("ABCD"), "ABC", ""},
      {"a new lowest task becomes head", 4, 'B', [](TaskList& f, Probe*) { f.Make('E', 0); },
       "ABCD", "EABCD"},
      {"a new task behind the walk position", 4, 'B',
       [](TaskList& f, Probe*) { f.Make('E', 2.5f); }, "ABECD", "ABECD"},
      {"head deletes itself and a new head comes", 4, 'A',
       [](TaskList& f, Probe* self) {
         delete self;
         f.Make('E', 0);
       },
       "ABCD", "EBCD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case needs an empty list; the map is cleared too, as its pointers belong to the tasks of
    // the case before.
    StartTaskSystem();
    tasks.clear();
    trail.clear();
    for (int i = 0; i < c.count; ++i) Make(static_cast<char>('A' + i), static_cast<float>(i + 1));
    tasks[c.actor]->onUpdate = [this, &c](Probe* self) { c.action(*this, self); };

    UpdateAllTasks();
    EXPECT_EQ(trail, c.visited);
    EXPECT_EQ(ListOrder(), c.remaining);
    EXPECT_EQ(g_taskCount, static_cast<int32_t>(std::string(c.remaining).size()));

    // The next pass sees exactly the remaining tasks.
    for (auto& [name, task] : tasks) {
      // The map still names deleted tasks, whose alive flag can be read because this test runs no
      // flush. Clearing the action keeps the actor from deleting or inserting again in the second
      // pass.
      if (task->alive) task->onUpdate = nullptr;
    }
    trail.clear();
    UpdateAllTasks();
    EXPECT_EQ(trail, c.remaining);
  }
}

TEST_F(TaskList, DestructorThatDeletesTheNextTaskDuringTheWalk) {
  Make('A', 1);
  Make('B', 2);
  Make('C', 3);
  // Deleting A destroys B from within A's destructor, so a successor remembered before the delete
  // would be stale; the pass must go on to C.
  tasks['A']->owned = tasks['B'];
  tasks['A']->onUpdate = [](Probe* self) { delete self; };
  UpdateAllTasks();
  EXPECT_EQ(trail, "AC");
  EXPECT_EQ(ListOrder(), "C");
}

// A deletion takes the task out of the list and the counters at once, but its memory returns to
// the heap later: the flush of frame N + 1 keeps the block, that of N + 2 frees it.
TEST_F(TaskList, DeletedTaskStaysReadableUntilTheSecondFlush) {
  Make('A', 1);
  const std::size_t usedWithTask = BlockHeapUsed(g_taskHeap);
  Task* task = tasks['A'];

  FlushDeletedTasks();  // start of frame N
  delete task;
  EXPECT_EQ(g_taskTop, nullptr);
  EXPECT_EQ(g_taskCount, 0);
  EXPECT_EQ(g_taskSizeTotal, 0);
  EXPECT_EQ(task->alive, 0);
  EXPECT_EQ(task->deleted, 1);
  delete task;  // a second delete is ignored
  EXPECT_EQ(g_taskCount, 0);

  FlushDeletedTasks();  // start of frame N + 1
  EXPECT_EQ(BlockHeapUsed(g_taskHeap), usedWithTask);
  EXPECT_EQ(task->next, task);
  EXPECT_EQ(task->alive, 0);

  FlushDeletedTasks();  // start of frame N + 2
  EXPECT_LT(BlockHeapUsed(g_taskHeap), usedWithTask);
  EXPECT_TRUE(g_taskPendingFree[0].empty());
  EXPECT_TRUE(g_taskPendingFree[1].empty());
}

// An update that deletes its task and then runs frames of its own (a fade that waits) flushes
// inside the walk; the walk must still step off the deleted task to the tasks behind it.
TEST_F(TaskList, FramesRunInsideAnUpdateKeepTheWalksDeletedTasks) {
  Make('A', 1);
  Make('B', 2);
  Make('C', 3);
  Task* deletedA = tasks['A'];
  Task* deletedB = tasks['B'];
  tasks['A']->onUpdate = [this](Probe* self) {
    delete tasks['B'];
    delete self;
    // Three flushes are more than a deleted task normally survives, so A and B would be freed here
    // if the running walk did not hold them. C is the one task left to draw, hence "ccc" in the
    // trail.
    for (int frame = 0; frame < 3; ++frame) {
      FlushDeletedTasks();
      DrawAllTasks();
    }
    Make('D', 4);  // takes a free block: never one the walk still reads
  };
  UpdateAllTasks();
  EXPECT_EQ(trail, "AcccCD");
  EXPECT_NE(tasks['D'], deletedA);
  EXPECT_NE(tasks['D'], deletedB);
  EXPECT_EQ(ListOrder(), "CD");

  const std::size_t used = BlockHeapUsed(g_taskHeap);
  FlushDeletedTasks();
  FlushDeletedTasks();
  EXPECT_LT(BlockHeapUsed(g_taskHeap), used);
}

TEST_F(TaskList, OperationsByKind) {
  // The character codes serve as priorities, which puts the list in alphabetical order.
  for (char n : std::string("ABCDE")) Make(n, static_cast<float>(n));
  for (char n : std::string("ACE")) tasks[n]->kind = 7;

  EXPECT_TRUE(HasTaskOfKind(7));
  EXPECT_FALSE(HasTaskOfKind(8));
  EXPECT_EQ(CountTasksOfKind(7), 3);
  EXPECT_EQ(CountTasksOfKind(0), 2);
  DrawTasksOfKind(7);
  EXPECT_EQ(trail, "ace");

  DeleteTasksOfKind(7);
  EXPECT_EQ(ListOrder(), "BD");
  EXPECT_EQ(CountTasksOfKind(7), 0);
  EXPECT_FALSE(HasTaskOfKind(7));
}

TEST_F(TaskList, QueriesOnAnEmptyList) {
  EXPECT_FALSE(HasTaskOfKind(0));
  EXPECT_EQ(CountTasksOfKind(0), 0);
  DeleteTasksOfKind(0);
  DrawTasksOfKind(0);
  UpdateAllTasks();
  DrawAllTasks();
  EXPECT_EQ(g_taskTop, nullptr);
}

TEST_F(TaskList, ShutdownDeletesEverythingAndASecondCallDoesNothing) {
  Make('A', 1);
  Make('B', 2);
  Make('C', 3);
  // A's destructor deletes C in the middle of the shutdown, which must cope with a task vanishing
  // from the list it is emptying.
  tasks['A']->owned = tasks['C'];
  ShutdownTaskSystem();
  EXPECT_EQ(g_taskTop, nullptr);
  EXPECT_EQ(g_taskHeap, nullptr);
  EXPECT_EQ(g_taskCount, 0);
  EXPECT_EQ(g_taskSizeTotal, 0);
  EXPECT_TRUE(g_taskPendingFree[0].empty());
  EXPECT_TRUE(g_taskPendingFree[1].empty());
  ShutdownTaskSystem();
  EXPECT_EQ(g_taskHeap, nullptr);
}

TEST_F(TaskList, NoHeapYieldsNoTask) {
  ShutdownTaskSystem();
  EXPECT_EQ(Make('A', 1), nullptr);
  EXPECT_EQ(g_taskCount, 0);
  EXPECT_EQ(g_taskTop, nullptr);
  UpdateAllTasks();
}

TEST_F(TaskList, ExhaustedHeapYieldsNullAndKeepsTheCount) {
  struct BigTask : Task {
    void Update() override {}
    void Draw() override {}
    char payload[1024 * 1024];
  };
  int made = 0;
  while (new BigTask != nullptr) ++made;
  // Each task takes over 1 MiB, so the heap must hold between 11 and 20 of them before new yields
  // null.
  EXPECT_GT(made, 10);
  EXPECT_LT(made, 21);
  EXPECT_EQ(g_taskCount, made);
  // The size total counts a flat 128 per task, whatever the payload adds.
  EXPECT_EQ(g_taskSizeTotal, made * 128);
}

}  // namespace
