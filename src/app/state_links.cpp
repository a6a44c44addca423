/*
 * Gives the saving, loading and screen-statement code its way into the main object through the
 * globals g_advState and g_advScreen. The callbacks look g_main up when they run and do nothing
 * while it is null. The pointers lead straight into the CMain that was passed in.
 */
#include "app/state_links.h"

#include "adv/legacy/screen_links.h"
#include "adv/state/state_main_links.h"
#include "app/main_object.h"
#include "kit/sound.h"

// The stored pointers aim at members of `main`, so UnlinkAdventureState must run before it is
// destroyed.
void LinkAdventureState(CMain& main) {
  AdvStateLinks& links = g_advState;
  links.fadeOutBlocking = [] {
    if (g_main) g_main->FadeOutBlocking();
  };
  links.frameWithoutUpdate = [] {
    if (g_main) g_main->Frame(false);
  };
  links.speedFade = [](float level, float speed, float target) {
    if (!g_main) return;
    // Set first, so that the fade starts from `level`; speedFadeFromHere starts from the level
    // already there.
    g_main->fadeLevel = level;
    g_main->StartSpeedFade(target, speed);
  };
  links.speedFadeFromHere = [](float speed, float target) {
    if (g_main) g_main->StartSpeedFade(target, speed);
  };
  links.cameraScrollX = &main.cameraX.base;
  links.cameraScrollY = &main.cameraY.base;
  links.cameraZoomX = &main.cameraZoomX.base;
  links.cameraZoomY = &main.cameraZoomY.base;
  links.cameraAngle = &main.cameraAngle.base;
  links.cameraTracks = main.cameraTracks.data();
  links.cameraTrackCount = main.cameraTracks.size();
  links.screenTracks = main.screenTracks.data();
  links.screenTrackCount = main.screenTracks.size();
  links.resetCamera = [] {
    if (g_main) g_main->ResetCamera();
  };
  links.resetScreen = [] {
    if (g_main) g_main->ResetScreen();
  };
  links.stopMusic = [] {
    if (!g_main) return;
    g_main->bgm.name.clear();
    CSound& current = g_main->bgm.Current();
    // Handle -1 stands for no sound.
    if (current.loaded && current.handle != -1) StopSoundMem(current.handle);
  };
  // The screen statements' reach into the screen transform.
  g_advScreen.screenX = &main.screenX.base;
  g_advScreen.screenY = &main.screenY.base;
  g_advScreen.screenZoomX = &main.screenZoomX.base;
  g_advScreen.screenZoomY = &main.screenZoomY.base;
  g_advScreen.screenPathX = &main.screenX.curve;
  g_advScreen.screenPathY = &main.screenY.curve;
}

// Assigning fresh objects drops every callback and pointer at once.
void UnlinkAdventureState() {
  g_advState = AdvStateLinks();
  g_advScreen = AdvScreenLinks();
}
