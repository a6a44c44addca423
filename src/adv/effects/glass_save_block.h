// The glass effect's copy in the saved game state: whether a glass is on screen, its strength,
// its target colour and its draw priority, so that a load can rebuild it.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct GlassSaveBlock {
  uint8_t present;
  float strength;
  int32_t colourR;  // the colour is kept in the order r, b, g
  int32_t colourB;
  int32_t colourG;
  float priority;
};
#pragma pack(pop)

static_assert(sizeof(GlassSaveBlock) == 21);
static_assert(offsetof(GlassSaveBlock, strength) == 1);
static_assert(offsetof(GlassSaveBlock, colourR) == 5);
static_assert(offsetof(GlassSaveBlock, colourB) == 9);
static_assert(offsetof(GlassSaveBlock, colourG) == 13);
static_assert(offsetof(GlassSaveBlock, priority) == 17);

// Where the glass writes its colour and strength and clears its present byte when it goes: the
// glass block of the game state once the host points it there; null writes nothing.
extern GlassSaveBlock* g_glassSaveBlock;
