// The script music: played, recorded in the game state for a restored game, and faded out.
#pragma once

#include <cstdint>
#include <string>

// Records the named music (lower-cased) in the game state and plays it on the main object's BGM
// channel (cross-fading from other music; not while the scene skip runs). The current music
// object then takes the volume factor and fades to `fadeTarget` within one frame. `restoring`
// marks a call that plays a restored game's music again; it changes nothing.
void PlayScriptBgm(bool loop, int32_t loopStart, int32_t loopEnd, bool restoring, float volume,
                   float fadeTarget, const std::string& name);
// Marks the game state's music as playing and stores these values (the name lower-cased).
void RecordBgmState(const std::string& name, bool loop, int32_t loopStart, int32_t loopEnd,
                    float volume, float fadeTarget);
// Whether the music the script waits for still sounds: the current object is heard, or it was
// started again under its own name and rises from level 0 in its first frame step.
bool IsScriptBgmSounding();
// Forgets the music in the game state and the channel, and fades the current object out over
// the frames (a fade needs at least one).
void FadeOutScriptBgm(float frames);
