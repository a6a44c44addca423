// The effect statements: TRANSITION.SUPER, EFFECT.PARTICLE and EFFECT.RAIN.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cstdint>
#include <string>

#include "base/float_to_int.h"
#include "base/task.h"
#include "display/particle/particle_factory.h"
#include "display/transition/transition.h"
#include "script/commands/command_dispatch_handlers.h"
#include "script/interpreter/script_thread.h"
#include "script/interpreter/script_token.h"

namespace {

constexpr int32_t kTransitionSuperCode = 8282;
constexpr int32_t kParticleCode = 8321;
constexpr int32_t kRainCode = 8322;
constexpr size_t kEffectArguments = 20;

// A fade of this many frames, with a soft edge this wide, when the statement gives 0.
constexpr int32_t kDefaultSuperFrames = 60;
constexpr int32_t kDefaultSuperRange = 255;

// A script number as the effects' float, held within the float range (NaN stays NaN; the effects
// bound it themselves).
float ToFloat(double value) {
  return static_cast<float>(
      std::clamp(value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

struct EffectArguments {
  std::array<double, kEffectArguments> number{};
  std::array<std::string, kEffectArguments> text{};
};

// "(" then up to 20 arguments separated by ","; a string literal keeps its text, anything else
// its value. Arguments past the 20th are read and dropped. Leaves the token after ")" current.
EffectArguments ReadEffectArguments(CScriptThread& thread) {
  EffectArguments arguments;
  thread.NextToken();
  if (thread.token != '(') {
    thread.Error("括弧がありません");
  } else {
    thread.NextToken();
  }
  if (thread.token == ')') {
    thread.NextToken();
    return arguments;
  }
  for (size_t i = 0; !thread.AtEnd(); ++i) {
    if (thread.token == kTokenString) {
      if (i < kEffectArguments) arguments.text[i] = thread.tokenText;
      thread.NextToken();
    } else {
      const double value = thread.EvalExpression();
      if (i < kEffectArguments) arguments.number[i] = value;
    }
    if (thread.token != ',') break;
    thread.NextToken();
  }
  if (thread.token == ')') thread.NextToken();
  return arguments;
}

// A factory from the particle and rain statements' arguments (burst, rate, speed, direction,
// spread, alpha %, depth %); null when the task heap is full.
CAdvParticleFactory* MakeFactory(const EffectArguments& a) {
  return new CAdvParticleFactory(ToFloat(a.number[1]), ToFloat(a.number[2]), "",
                                 ToFloat(a.number[3]), ToFloat(a.number[4]), ToFloat(a.number[5]),
                                 ToFloat(a.number[6] / 100.0), ToFloat(a.number[7] / 100.0));
}

void TransitionSuper(const EffectArguments& a) {
  int32_t frames = TruncateToInt(a.number[1]);
  if (frames == 0) frames = kDefaultSuperFrames;
  int32_t range = TruncateToInt(a.number[2]);
  if (range == 0) range = kDefaultSuperRange;
  DeleteTasksOfKind(kTransitionKind);
  new CSuperTransition(frames, range, false, a.text[0]);
}

void Rain(CScriptThread& thread, const EffectArguments& a) {
  auto* factory = static_cast<CAdvParticleFactory*>(thread.particleFactory);
  if (factory == nullptr) {
    thread.particleFactory = MakeFactory(a);
    return;
  }
  if (a.number[2] == 0.0) {
    delete factory;
    thread.particleFactory = nullptr;
    return;
  }
  factory->Change(ToFloat(a.number[1]), ToFloat(a.number[2]), ToFloat(a.number[3]),
                  ToFloat(a.number[4]), ToFloat(a.number[5]), ToFloat(a.number[6] / 100.0),
                  ToFloat(a.number[7] / 100.0));
}

}  // namespace

bool ExecuteEffectCommand(CScriptThread& thread) {
  const int32_t code = thread.token;
  if (code != kTransitionSuperCode && code != kParticleCode && code != kRainCode) return false;
  const EffectArguments arguments = ReadEffectArguments(thread);
  switch (code) {
    case kTransitionSuperCode:
      TransitionSuper(arguments);
      break;
    case kParticleCode:
      if (TruncateToInt(arguments.number[0]) == 1) MakeFactory(arguments);
      break;
    case kRainCode:
      Rain(thread, arguments);
      break;
  }
  return false;
}
