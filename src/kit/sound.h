// Sound handles of the kit: sounds loaded from WAV, Ogg Vorbis or Opus files through the kit's
// file source, mixed at 48 000 Hz stereo and played through the audio device (nowhere when
// headless). Without a device the mixer keeps to the kit clock instead: before each sound call
// it mixes (and discards) the output due since the last, so sounds still end on time. Every call
// on a handle that is not a sound does nothing and returns -1, quietly.
#pragma once

#include <cstdint>

// How later loads keep their data. WAV is always decoded at load; an Ogg Vorbis or Opus sound
// longer than about 87 s is always kept compressed.
enum KitSoundDataType : int {
  DX_SOUNDDATATYPE_MEMNOPRESS = 0,  // decoded whole at load
  DX_SOUNDDATATYPE_MEMPRESS = 2,    // kept compressed in memory and decoded while playing
};

enum KitPlayType : int {
  DX_PLAYTYPE_BACK = 1,  // once, in the background
  DX_PLAYTYPE_LOOP = 3,  // looping
};

int SetCreateSoundDataType(int type);
int GetCreateSoundDataType();
// Loads a sound; the handle or -1. bufferNum and unionHandle are accepted and ignored.
int LoadSoundMem(const char* fileName, int bufferNum = 3, int unionHandle = -1);
// Stops and deletes the sound.
int DeleteSoundMem(int handle);
// Deletes every sound (kit shutdown and test isolation).
void InitSoundMem();
// Starts the sound (from the top when topPositionFlag is not 0, else from where it stopped). The
// handle reads as playing from the moment this returns. A play type other than
// DX_PLAYTYPE_BACK or DX_PLAYTYPE_LOOP gives -1. Played once, a sound ignores its loop points.
int PlaySoundMem(int handle, int playType, int topPositionFlag = 1);
// Stops the sound, fading it out over 2 ms.
int StopSoundMem(int handle);
// 1 playing, 0 not (stopped, or the mixer has passed the end of a sound played once), -1 for a
// bad handle.
int CheckSoundMem(int handle);
// Volume 0..255 (values outside are clamped): the sound's power is proportional to volume / 255.
int ChangeVolumeSoundMem(int volume, int handle);
// Pan -255..255: below 0 lowers the right channel, above 0 the left.
int ChangePanSoundMem(int pan, int handle);
// Loop points in samples of the sound's own rate. The area loops from its end back to its start;
// the loop start alone loops from the end of the sound back to it. Points that leave nothing to
// loop (an end not after the start, points past the end) are refused with a logged error, and
// the whole sound loops (and the call gives -1). Loop points take effect at the next
// PlaySoundMem.
int SetLoopAreaSamplePosSoundMem(int64_t loopStart, int64_t loopEnd, int handle);
int SetLoopSamplePosSoundMem(int64_t loopStart, int handle);
// Length and play position in milliseconds; -1 for a bad handle.
int64_t GetSoundTotalTime(int handle);
int64_t GetSoundCurrentTime(int handle);
