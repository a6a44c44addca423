/*
 * Builds a default task; the in-class initialisers zero its slots and counter.
 */
#include "adv/effects/effect_controler.h"

CAdvEffectControler::CAdvEffectControler() : Task() {}
