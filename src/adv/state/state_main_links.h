// What saving, loading and the scene replay reach of the main object beyond the adventure
// host's own links: the blocking fade, frames run without updates, the speed fade, the camera's
// base values and curve tracks, and the music. The main object fills it when it is made and
// empties it when it goes; a null entry is skipped.
#pragma once

#include <cstddef>
#include <cstdint>

struct CurveTrack;

struct AdvStateLinks {
  // The screen fades to black over paced frames, then fades back within the frame loop.
  void (*fadeOutBlocking)() = nullptr;
  // One frame in which no script, input or task update runs; the fade moves and the screen
  // draws.
  void (*frameWithoutUpdate)() = nullptr;
  // The fade level set outright, then moved toward `target` by `speed` a frame.
  void (*speedFade)(float level, float speed, float target) = nullptr;
  // The fade moved toward `target` by `speed` a frame from where it stands.
  void (*speedFadeFromHere)(float speed, float target) = nullptr;
  // The camera's base values (the curve tracks add to them).
  float* cameraScrollX = nullptr;
  float* cameraScrollY = nullptr;
  float* cameraZoomX = nullptr;
  float* cameraZoomY = nullptr;
  float* cameraAngle = nullptr;
  // The camera's nine and the screen transform's four curve tracks, and the resets of their
  // values.
  CurveTrack* cameraTracks = nullptr;
  size_t cameraTrackCount = 0;
  CurveTrack* screenTracks = nullptr;
  size_t screenTrackCount = 0;
  void (*resetCamera)() = nullptr;
  void (*resetScreen)() = nullptr;
  // The music's current name emptied and the music now playing stopped.
  void (*stopMusic)() = nullptr;
};

extern AdvStateLinks g_advState;

// The camera's nine curve tracks freed and emptied, then the camera back at its defaults; the
// same for the screen transform's four.
void ResetCameraAndTracks();
void ResetScreenAndTracks();
