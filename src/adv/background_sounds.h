// The stop of the two background sounds, shared by the script's stop commands and the text's stop
// tags: recorded as stopped in the game state and faded out over 120 frames. Without a game state
// or a channel the missing part is left out.
#pragma once

void StopBackgroundSeSound();
void StopBackgroundHseSound();
