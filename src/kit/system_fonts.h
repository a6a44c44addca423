// Font files installed on the system.
#pragma once

#include <string>

// The file of the face the system's font configuration picks for the family (its best match,
// which may be another family); empty when there is none.
std::string FindSystemFontFile(const char* family);
// The file of a face of exactly this family (letter case aside) that FreeType and ImGui can both
// read (TrueType or OpenType, not a web font); empty when the system has none.
std::string FindSystemFontFileOfFamily(const char* family);
