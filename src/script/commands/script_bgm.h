// Music started by scripts and by the text object's music tags.
#pragma once

#include <cstdint>
#include <string>

// Plays the named music (lower-cased) on the main object's BGM channel, with the loop points when
// looping, and records the name and the two levels in the game state. While the game state's BGM
// mark is set and the call is not forced, the name stored there is played instead.
void PlayScriptBgm(bool loop, int32_t loopStart, int32_t loopEnd, bool forced, float gain,
                   float level, const std::string& name);
