// Fonts of the kit: private registration of font files from memory.
#pragma once

#include <cstddef>
#include <vector>

// Registers a font file's bytes as a private font of the process, for faces made later by name.
// The kit keeps its own copy. False for an empty buffer.
bool AddFontMemResource(const void* data, size_t size);

// The registered font files, in registration order; they stay until the program ends.
const std::vector<std::vector<unsigned char>>& GetRegisteredFontFiles();
