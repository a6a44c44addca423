// A fixed region with block allocation inside it (the task heap).
#pragma once

#include <cstddef>

struct KitBlockHeap;

// Takes one region of `capacity` bytes at once; null when it cannot be had.
KitBlockHeap* CreateBlockHeap(std::size_t capacity);
// A block of `size` bytes inside the region, or null when the region is exhausted.
void* BlockHeapAlloc(KitBlockHeap* heap, std::size_t size);
void BlockHeapFree(KitBlockHeap* heap, void* block);
// Releases the whole region; every block of it becomes invalid.
void DestroyBlockHeap(KitBlockHeap* heap);
// Bytes currently handed out (for the debug readout and tests).
std::size_t BlockHeapUsed(const KitBlockHeap* heap);
