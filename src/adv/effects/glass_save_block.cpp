/*
 * Holds the shared pointer, null until it is pointed at a block.
 */
#include "adv/effects/glass_save_block.h"

GlassSaveBlock* g_glassSaveBlock = nullptr;
