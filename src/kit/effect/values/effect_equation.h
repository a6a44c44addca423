// Inside the kit: dynamic equations, the small register programs an effect may compute a value
// with instead of taking the stored one.
#pragma once

#include <vector>

#include "kit/effect/effect_data.h"
#include "kit/effect/values/effect_random.h"

struct EffectEquationInputs {
  const float* dynamicInputs = nullptr;  // four
  float globalTime = 0;                  // the effect's updated frames / 60
  float locals[4] = {0, 0, 0, 0};        // the stored value the equation replaces
  float parentTime = 0;                  // the parent's age / 60
  EffectRandom* random = nullptr;        // rand() draws from it
};

// Runs the program once. `registers` are its temporaries, kept between runs (sized here). A
// program that broke a rule when read, or one that asks for what is not there, gives 0, 0, 0, 0.
void RunEffectEquation(const EffectEquation& equation, std::vector<float>& registers,
                       const EffectEquationInputs& inputs, float out[4]);
