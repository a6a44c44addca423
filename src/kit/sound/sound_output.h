// Inside the kit: who pulls the mixer's output. With an audio device, the device's thread;
// headless (or with no device), the main thread mixes up to the kit clock before each sound
// call and discards the output; in the test hooks' manual mode, only the test mixes.
#pragma once

// KitInit: opens the audio device unless headless. KitEnd: closes it.
void KitSoundStartOutput(bool headless);
void KitSoundEndOutput();
// True while the audio device pulls the mixer.
bool SoundOutputHasDevice();

// Main thread, before each sound call: mixes up to the kit clock when there is no device, and
// frees what the mixer and the decode thread let go of.
void SoundOutputPump();

// The device's thread: false (and nothing mixed) unless the device is the one pulling.
bool SoundOutputDeviceMix(float* out, int frames);

// The test hooks' manual mode.
void SoundOutputSetManual(bool manual);
bool SoundOutputManualMix(float* out, int frames);

// The SDL front end (src/kit/sdl): the device pulls signed 16-bit stereo at the mixer's rate.
bool OpenSdlAudioOutput();
void CloseSdlAudioOutput();
