// The state of the game as it was just before a backlog line was shown: the game-state record
// and the script data, each as one raw LZ4 block. The backlog entry owns both buffers (kit
// allocator); a half that could not be made is null with size 0.
#pragma once

#include <cstdint>

struct BacklogSnapshot {
  uint8_t* gameState = nullptr;
  int32_t gameStateSize = 0;
  uint8_t* scriptData = nullptr;
  int32_t scriptDataSize = 0;
};
