// The camera and the screen transform back to their defaults with their curve tracks stopped.
#include "adv/state/state_main_links.h"
#include "display/curve_table.h"
#include "display/curve_track.h"

AdvStateLinks g_advState;

namespace {

void StopTracks(CurveTrack* tracks, size_t count) {
  if (!tracks) return;
  for (size_t i = 0; i < count; ++i) {
    if (tracks[i].slot != -1) {
      FreeCurveSlot(tracks[i].slot);
      tracks[i].slot = -1;
    }
    tracks[i].points.clear();
  }
}

}  // namespace

void ResetCameraAndTracks() {
  StopTracks(g_advState.cameraTracks, g_advState.cameraTrackCount);
  if (g_advState.resetCamera) g_advState.resetCamera();
}

void ResetScreenAndTracks() {
  StopTracks(g_advState.screenTracks, g_advState.screenTrackCount);
  if (g_advState.resetScreen) g_advState.resetScreen();
}
