// The host's side of the screen statements: the flash, the quake, the screen offset, the
// camera centre, keyframe paths of the screen transform and the camera, and camera shakes.
#include "display/screen_host.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "adv/legacy/screen_links.h"
#include "adv/state/state_main_links.h"
#include "base/float_to_int.h"
#include "base/rand.h"
#include "display/curve_table.h"
#include "display/curve_track.h"

// Every pointer starts out null, so until the links are filled SetScreenPosition writes nothing
// through them and SetScreenPath builds its screen tracks without storing a base.
AdvScreenLinks g_advScreen;

namespace {

// The camera's tracks in the main object's order, and the screen transform's.
enum CameraTrack : size_t {
  // The values are positions in g_advState.cameraTracks, so reordering them would make a path or
  // shake drive another value. The last enumerator is the number of tracks the array must hold.
  kCameraX,
  kCameraY,
  kCameraZoomX,
  kCameraZoomY,
  kCameraAngle,
  kShakeX,
  kShakeY,
  kZoomShakeX,
  kZoomShakeY,
  kCameraTracks
};
enum ScreenTrack : size_t { kScreenX, kScreenY, kScreenZoomX, kScreenZoomY, kScreenTracks };

// Shakes always ease through quadratic Bezier curves; the looping sway through Hermite ones.
constexpr uint32_t kShakeCurveKind = 5;
constexpr uint32_t kSwayCurveKind = 7;
// Added to the shake's length to give the frames the zoom pulse takes to fall back to 0.
constexpr float kZoomPulseTail = 30.0f;
// Random keys of one shake: with the start and end keys the track stays within a curve's keys.
constexpr int32_t kMaxShakeKeys = kMaxCurveKeys - 2;

// An array shorter than the full set of camera tracks gives null for every index, even one it does
// hold, so a path never moves only some of the camera's values.
CurveTrack* CameraTrackAt(size_t index) {
  if (!g_advState.cameraTracks || index >= g_advState.cameraTrackCount ||
      g_advState.cameraTrackCount < kCameraTracks) {
    return nullptr;
  }
  return &g_advState.cameraTracks[index];
}

// Only the array's size is tested, not the index: callers must pass one of the kScreen values
// below kScreenTracks.
CurveTrack* ScreenTrackAt(size_t index) {
  if (!g_advState.screenTracks || g_advState.screenTrackCount < kScreenTracks) return nullptr;
  return &g_advState.screenTracks[index];
}

// The key list emptied down to the starting key (0, 0).
void Restart(CurveTrack* track) {
  if (!track) return;
  track->points.clear();
  track->points.push_back({0.0f, 0.0f});
}

// The frames count from the key before, not from the start of the track: ShakeCamera gives each
// random key the same step. A null track is skipped, so callers need no test of their own.
void AddKey(CurveTrack* track, float frames, float value) {
  if (track) track->points.push_back({frames, value});
}

// Builds the track from the value it drives now; the base it drives (when given) becomes the
// track's last value.
void Build(CurveTrack* track, uint32_t kind, bool loop, float current, float* base) {
  if (!track) return;
  // Build takes no kind, so the track must be given it first.
  track->kind = kind;
  const float last = track->Build(loop, current);
  if (base) *base = last;
}

// Without a generator each draw is 0, which leaves a shake's keys at rest and a sway's random keys
// on the base.
int32_t Random(int32_t first, int32_t last) {
  return g_scriptMain.rand ? g_scriptMain.rand->Range(first, last) : 0;
}

}  // namespace

void CAdvScript::FlashScreen(float speed) {
  if (g_advState.speedFade) g_advState.speedFade(1.0f, speed, 0.0f);
}

// This quake only stores two numbers for the display and touches no track, so it is independent of
// ShakeCamera.
void CAdvScript::SetScreenShake(int32_t frames, int32_t power) {
  if (g_screenHost.quakeFrames) *g_screenHost.quakeFrames = frames;
  if (g_screenHost.quakeAmplitude) *g_screenHost.quakeAmplitude = power;
}

// Paths add their offset to the base, so the offsets are zeroed along with the new base. With x
// 100 and an old path offset of 20 left in place, the screen would stand at 120.
void CAdvScript::SetScreenPosition(float x, float y) {
  if (g_advScreen.screenX) *g_advScreen.screenX = x;
  if (g_advScreen.screenY) *g_advScreen.screenY = y;
  if (g_advScreen.screenPathX) *g_advScreen.screenPathX = 0.0f;
  if (g_advScreen.screenPathY) *g_advScreen.screenPathY = 0.0f;
}

void CAdvScript::SetCameraCenter(int32_t x, int32_t y) {
  if (g_advMain.cameraCentreX) *g_advMain.cameraCentreX = x;
  if (g_advMain.cameraCentreY) *g_advMain.cameraCentreY = y;
}

// Picks the one or two values the path drives, then rebuilds the track of each from the keys. With
// no keys the track is still restarted and built, holding just its starting key.
void CAdvScript::SetScreenPath(ScreenPath path, int32_t kind, const std::vector<PathKey>& keys,
                               bool loop) {
  // Read once before any track is rebuilt, because Build overwrites the bases and the paths must
  // start from the values shown until now.
  const ScreenCamera now = CurrentScreenCamera();
  // One driven value: its track, where it stands now, and the stored base that takes the track's
  // last value.
  struct Target {
    CurveTrack* track;
    float current;
    float* base;
  };
  std::vector<Target> targets;
  switch (path) {
    case ScreenPath::kScreenMove:
      targets = {{ScreenTrackAt(kScreenX), now.screenX, g_advScreen.screenX},
                 {ScreenTrackAt(kScreenY), now.screenY, g_advScreen.screenY}};
      // Screen paths never loop, whatever the caller asks; the camera paths below keep the
      // caller's choice.
      loop = false;
      break;
    case ScreenPath::kScreenZoom:
      targets = {{ScreenTrackAt(kScreenZoomX), now.screenZoomX, g_advScreen.screenZoomX},
                 {ScreenTrackAt(kScreenZoomY), now.screenZoomY, g_advScreen.screenZoomY}};
      loop = false;
      break;
    case ScreenPath::kCameraMove:
      targets = {{CameraTrackAt(kCameraX), now.x, g_advState.cameraScrollX},
                 {CameraTrackAt(kCameraY), now.y, g_advState.cameraScrollY}};
      break;
    case ScreenPath::kCameraZoom:
      targets = {{CameraTrackAt(kCameraZoomX), now.zoomX, g_advState.cameraZoomX},
                 {CameraTrackAt(kCameraZoomY), now.zoomY, g_advState.cameraZoomY}};
      break;
    case ScreenPath::kCameraAngle:
      // The angle is a single value, so the second number of each key goes unused.
      targets = {{CameraTrackAt(kCameraAngle), now.angle, g_advState.cameraAngle}};
      break;
  }
  for (size_t t = 0; t < targets.size(); ++t) {
    Restart(targets[t].track);
    // The first target takes each key's first number and the second target its second. A key of 30
    // frames with 100 and 50 gives x the key (30, 100) and y the key (30, 50).
    for (const PathKey& key : keys)
      AddKey(targets[t].track, key.frames, t == 0 ? key.first : key.second);
    Build(targets[t].track, static_cast<uint32_t>(kind), loop, targets[t].current, targets[t].base);
  }
}

void CAdvScript::ShakeCamera(int32_t total, int32_t step, int32_t ax, int32_t ay, bool loop) {
  const ScreenCamera now = CurrentScreenCamera();
  const float stepFrames = static_cast<float>(step);
  if (loop) {
    // An endless sway of the camera's position around its base.
    CurveTrack* x = CameraTrackAt(kCameraX);
    CurveTrack* y = CameraTrackAt(kCameraY);
    Restart(x);
    Restart(y);
    // Read before Build below writes the track's last value over them.
    const float baseX = g_advState.cameraScrollX ? *g_advState.cameraScrollX : 0.0f;
    const float baseY = g_advState.cameraScrollY ? *g_advState.cameraScrollY : 0.0f;
    // A step of 0 or less gives no random keys and avoids the division. A total of 60 with step 5
    // gives 12 keys, and a total shorter than one step gives none.
    const int32_t n = step > 0 ? std::min(total / step, kMaxShakeKeys) : 0;
    for (int32_t i = 0; i < n; ++i) {
      // The camera's position itself is driven here, so the base is part of each key: base 200
      // with ax 10 gives keys from 190 to 210.
      AddKey(x, stepFrames, static_cast<float>(Random(-ax, ax)) + baseX);
      AddKey(y, stepFrames, static_cast<float>(Random(-ay, ay)) + baseY);
    }
    AddKey(x, stepFrames, 0.0f);
    AddKey(y, stepFrames, 0.0f);
    Build(x, kSwayCurveKind, true, now.x, g_advState.cameraScrollX);
    Build(y, kSwayCurveKind, true, now.y, g_advState.cameraScrollY);
    return;
  }
  // A shake whose amplitude falls toward one pixel step by step, with a zoom pulse.
  CurveTrack* x = CameraTrackAt(kShakeX);
  CurveTrack* y = CameraTrackAt(kShakeY);
  CurveTrack* zoomX = CameraTrackAt(kZoomShakeX);
  CurveTrack* zoomY = CameraTrackAt(kZoomShakeY);
  // Restarted before the step is tested, so even a shake without random keys clears what an
  // earlier one left.
  for (CurveTrack* track : {x, y, zoomX, zoomY}) Restart(track);
  if (step > 0) {
    const int32_t n = std::min(total / step, kMaxShakeKeys);
    for (int32_t i = 0; i < n; ++i) {
      // Runs from 0 to just under 1. When n is 0 the loop does not run, so there is no division by
      // zero.
      const float fraction = static_cast<float>(i) / static_cast<float>(n);
      // Moves from ax toward 1 as the fraction grows. With ax 10 and five keys the amplitudes are
      // 10, 8.2, 6.4, 4.6 and 2.8, which truncate to reaches of 10, 8, 6, 4 and 2. An ax of 0
      // stays below 1 and so gives no movement on that axis.
      const float amplitudeX = static_cast<float>(ax) + (1.0f - static_cast<float>(ax)) * fraction;
      const float amplitudeY = static_cast<float>(ay) + (1.0f - static_cast<float>(ay)) * fraction;
      const int32_t reachX = TruncateToInt(amplitudeX);
      const int32_t reachY = TruncateToInt(amplitudeY);
      AddKey(x, stepFrames, static_cast<float>(Random(-reachX, reachX)));
      AddKey(y, stepFrames, static_cast<float>(Random(-reachY, reachY)));
    }
  }
  // The closing key brings the offset back to 0, so the shake leaves no lasting shift.
  AddKey(x, stepFrames, 0.0f);
  AddKey(y, stepFrames, 0.0f);
  // Starting from the present offset lets a new shake take over from a running one without a jump.
  // A shake has no base to store, hence the null.
  Build(x, kShakeCurveKind, false, now.shakeX, nullptr);
  Build(y, kShakeCurveKind, false, now.shakeY, nullptr);
  int32_t width = 0, height = 0;
  LogicalScreenSize(&width, &height);
  // Twice ax as a share of the screen's width: ax 8 on a width of 1280 gives 0.0125. Both zoom
  // axes use this one value, so ay has no part in the pulse.
  const float pulse = width > 0 ? 2.0f * static_cast<float>(ax) / static_cast<float>(width) : 0.0f;
  for (CurveTrack* track : {zoomX, zoomY}) {
    // The added 1 keeps the rise at one frame or more for short shakes. A total of 60 rises over 7
    // frames, then falls over 90.
    AddKey(track, static_cast<float>(total / 10 + 1), pulse);
    AddKey(track, static_cast<float>(total) + kZoomPulseTail, 0.0f);
  }
  Build(zoomX, kShakeCurveKind, false, now.zoomShakeX, nullptr);
  Build(zoomY, kShakeCurveKind, false, now.zoomShakeY, nullptr);
}
