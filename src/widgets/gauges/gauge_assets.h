// The pictures, digits, sprites and sounds the money panels, life bars and their popups load. A
// file that cannot be found is logged the first time it is asked for and then skipped quietly:
// the widget draws nothing in its place (or stays silent) and works on.
#pragma once

#include <string>

class CFigure;
class CSound;
class CSprite;
class CSurface;

// Loads the picture (relative to the data folder); false when it is missing.
bool LoadGaugePicture(CSurface& surface, const std::string& name);
// Loads the digits <folder>0.png .. <folder>9.png into the figure and marks it loaded.
void LoadGaugeDigits(CFigure& figure, const std::string& folder);
// Loads the sound (relative to the data folder); a missing one stays silent.
void LoadGaugeSound(CSound& sound, const std::string& name);
// A reference to the picture as a sprite shared through the main object's sprite cache
// (relative to the data folder when `inDataFolder`); null when it is missing, the cache is full
// or there is no cache. Each sprite given is handed back with ReleaseGaugeSprite.
CSprite* AcquireGaugeSprite(const std::string& name, bool inDataFolder);
void ReleaseGaugeSprite(CSprite* sprite);
// True while a system screen holds the widgets still.
bool GaugesFrozen();
