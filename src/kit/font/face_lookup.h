// Inside the kit: which face a font name stands for.
#pragma once

#include "kit/font/face_library.h"

// The face for a name: a registered font file with that family name (in any language of its
// name table), then the system face of that family, then the alias table (the usual Windows
// Japanese faces become Noto CJK JP faces), then Noto Sans CJK JP, then the system's default
// sans-serif face. The answer is kept per name, and a name answered by a fallback is logged
// once. False when no face at all can be found.
bool ResolveFaceName(const char* name, FaceSource* out);
// Forgets the answers and the registered names read so far.
void ResetFaceLookup();
