// How the process's allocator gives memory back.
#pragma once

// Sets the process's allocator up to give large freed blocks back to the system at once; called
// first thing by the program.
void SetUpProcessMemory();
