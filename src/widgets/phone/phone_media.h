// The phone's and the item panel's pictures and sounds: a missing one is reported once per name,
// however often the widgets are made, and then simply not drawn or heard.
#pragma once

#include <string>

class CSound;
class CSurface;

// Loads the picture (a name under the data folder) into the surface; false when it is missing or
// cannot be loaded.
bool LoadPhonePicture(CSurface& surface, const std::string& name);
// Loads the sound (a name under the data folder); false when it is missing or cannot be loaded.
bool LoadPhoneSound(CSound& sound, const std::string& name);
