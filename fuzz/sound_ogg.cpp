// Arbitrary bytes as an Ogg Vorbis file (see sound_harness.h for what is done with them).
#include "sound_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return sound_fuzz::Run(data, size);
}
