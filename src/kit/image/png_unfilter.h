// Inside the kit's PNG reader: one row's filter undone.
#pragma once

#include <cstddef>
#include <cstdint>

// `filter` 0-4; `src` the filtered bytes, `prev` the row above unfiltered (zeros for the first
// row), `out` the row unfiltered; `bytes` long each, `bpp` 1-4 bytes a pixel.
void UnfilterPngRow(uint8_t filter, const uint8_t* src, const uint8_t* prev, uint8_t* out,
                    size_t bytes, int bpp);
