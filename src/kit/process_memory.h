// How the process's allocator gives memory back.
#pragma once

#include <cstddef>

// Sets the process's allocator up to give large freed blocks back to the system at once; called
// first thing by the program.
void SetUpProcessMemory();
// Gives the pages of a block about to be freed back to the system a slice at a time: freed at
// once, hundreds of megabytes are unmapped in one call that stalls the process's other threads
// for as long as it takes (some 0.2 ms a megabyte). Only whole pages inside the block go, and
// only from blocks of many slices; what they held is lost.
void GiveBackPagesInSlices(void* block, size_t bytes);
