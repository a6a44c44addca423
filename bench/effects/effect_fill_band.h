// The band the compositor's fill holds against the budget's prices: each fill row of
// effect_budget.cpp (every look, emissive ones included, and shrunk large textures) measured
// against what EffectTriangleFillWork and kEffectTriangleWork price it at.
#pragma once

// Prints each fill row's measured time over its price, then whether every row lies within the
// band, naming those that do not.
void PrintEffectFillBand();
