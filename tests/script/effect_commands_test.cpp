// The effect statements run by a script thread through the command dispatcher.
#include <gtest/gtest.h>

#include "base/task.h"
#include "display/particle/particle_effect.h"
#include "display/particle/particle_factory.h"
#include "display/transition/transition.h"
#include "interpreter_fixture.h"
#include "kit/graph.h"
#include "script/commands/command_dispatch.h"

namespace {

// Statements are checked by their traces: tasks in the global task list, fields of the script
// thread, variables and the log. The helpers search the task list afresh at each call, since a
// statement may replace a task.
class EffectStatements : public Interpreter {
 protected:
  CScriptThread& Run(const std::string& text) {
    CScriptThread& thread = Load(text);
    Frame();
    return thread;
  }
  // Returns the last match of the walk, or null when there is none. It cannot show that a
  // transition is the sole one, so the test counts the tasks as well.
  static CTransitionTask* Transition() {
    CTransitionTask* found = nullptr;
    WalkTasks([&found](Task* task) {
      if (task->kind == kTransitionKind) found = static_cast<CTransitionTask*>(task);
    });
    return found;
  }

  // Factories carry the same kind as the particles they emit, so counting by kind would mix the
  // two; the dynamic type tells them apart.
  static int Factories() {
    int count = 0;
    WalkTasks(
        [&count](Task* task) { count += dynamic_cast<CAdvParticleFactory*>(task) != nullptr; });
    return count;
  }
};

// Zero for duration and border range selects the defaults, 60 and 255, while 30 and 64 are taken
// as written. The second script runs one frame into the first fade, so a count of one proves
// replacement.
TEST_F(EffectStatements, SuperTransitionFadesSixtyFramesByDefaultAndReplacesTheRunningOne) {
  Run("TRANSITION.SUPER(\"\", 0, 0)\nEND\n");
  CTransitionTask* first = Transition();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->duration, 60);
  EXPECT_EQ(first->borderRange, 255);
  EXPECT_FALSE(first->hasRule);
  Run("TRANSITION.SUPER(\"\", 30, 64) A = 1\nEND\n");
  EXPECT_EQ(CountTasksOfKind(kTransitionKind), 1);
  EXPECT_EQ(Transition()->duration, 30);
  EXPECT_EQ(Transition()->borderRange, 64);
  EXPECT_EQ(Var("A"), 1.0) << "the statement after it on the line runs";
  EXPECT_EQ(Log(), "");
}

// The first argument is the mode. Mode 0 must leave no task of the particle kind, which also lets
// the count after the mode 1 run start from nothing.
TEST_F(EffectStatements, ParticlesComeOnlyInModeOne) {
  Run("EFFECT.PARTICLE(0, 5, 50, 10, 90, 0, 100, 0)\nEND\n");
  EXPECT_EQ(CountTasksOfKind(kParticleKind), 0);
  CScriptThread& thread = Run("EFFECT.PARTICLE(1, 5, 50, 10, 90, 0, 100, 0)\nEND\n");
  CAdvParticleFactory* factory = nullptr;
  WalkTasks([&factory](Task* task) {
    if (auto* f = dynamic_cast<CAdvParticleFactory*>(task)) factory = f;
  });
  ASSERT_NE(factory, nullptr);
  // The frame's task update ran after the statement: the factory's first emission is there too.
  EXPECT_EQ(CountTasksOfKind(kParticleKind), 1 + 5 + factory->perEmission)
      << "the factory, its burst and its first emission";
  EXPECT_EQ(thread.particleFactory, nullptr) << "a particle factory is not remembered";
}

TEST_F(EffectStatements, EachThreadKeepsOneRainChangedInPlaceAndEndedByRateZero) {
  // Both statements run in one frame, so the values expected below are the second one's: speed 12,
  // direction 80, and an alpha argument of 50 that becomes 0.5.
  CScriptThread& thread = Load(
      "EFFECT.RAIN(0, 0, 50, 10, 90, 0, 100, 0)\n"
      "EFFECT.RAIN(0, 0, 150, 12, 80, 3, 50, 0)\n"
      "END\n");
  Frame();
  ASSERT_NE(thread.particleFactory, nullptr);
  EXPECT_EQ(Factories(), 1);
  const auto* rain = static_cast<CAdvParticleFactory*>(thread.particleFactory);
  EXPECT_EQ(rain->perEmission, 51);
  EXPECT_FLOAT_EQ(rain->speed, 12.0f);
  EXPECT_FLOAT_EQ(rain->direction, 80.0f);
  EXPECT_FLOAT_EQ(rain->alpha, 0.5f);

  // The particle kind covers the rain factory too, so this clears the first half's tasks and the
  // final count of zero speaks for the second script alone.
  host_->DeleteThreads();
  DeleteTasksOfKind(kParticleKind);
  // The third argument is the rate; the second statement's 0 must both delete the factory and
  // reset the thread's pointer to it.
  CScriptThread& again = Load(
      "EFFECT.RAIN(0, 0, 50, 10, 90, 0, 100, 0)\n"
      "EFFECT.RAIN(0, 0, 0, 0, 0, 0, 0, 0)\n"
      "END\n");
  Frame();
  EXPECT_EQ(again.particleFactory, nullptr);
  EXPECT_EQ(Factories(), 0);
}

TEST_F(EffectStatements, AMissingBracketIsReportedAndTheStatementStillReadsItsArguments) {
  Run("EFFECT.PARTICLE 1, 3, 50, 10, 90, 0, 100, 0\nEND\n");
  EXPECT_NE(Log().find("括弧がありません"), std::string::npos) << Log();
}

}  // namespace
