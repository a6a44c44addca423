// Loading the calendar widgets' pictures: a missing picture leaves its sprite or surface empty,
// so nothing is drawn for it, and is logged the first time it is asked for.
#pragma once

#include <string>

class CSprite;
class CSurface;

// False when the picture is missing or cannot be loaded; the sprite is then empty.
bool LoadCalendarPicture(CSprite& sprite, const std::string& fileName);
bool LoadCalendarPicture(CSurface& surface, const std::string& fileName);
