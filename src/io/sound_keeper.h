// A short interface sound outlives the screen that played it: the click that closes a dialog is
// heard to its end instead of being cut off as the dialog goes.
#pragma once

#include "io/sound.h"

// When the sound is playing, its kit handle moves into a task of its own that deletes it once it
// has stopped; the sound is left unloaded. A sound that is not playing is left as it is.
void KeepPlayingToTheEnd(CSystemSound& sound);
// The same for a sound effect, which keeps the sound-effect options' volume meanwhile.
void KeepPlayingToTheEnd(CSE& sound);
