// The screen statements the executor runs itself: flashes and timed fades of the whole screen,
// its tint, screen filters among the layers, the quake, keyframe paths of the screen transform
// and the camera, camera shakes and scrolling comment lines. None waits. Statements that take
// several values read them as one list of at most 20, so a short line never reads into the next.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/float_to_int.h"
#include "base/task.h"
#include "display/filter/screen_filter.h"
#include "display/particle/niko_niko_text.h"
#include "script/interpreter/legacy/legacy_statements.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_token.h"
#include "settings/save/game_data.h"

namespace {

constexpr int32_t kFlash = 4358;
constexpr int32_t kScreenColor = 4359;
constexpr int32_t kFilterMono = 4361;
constexpr int32_t kFilterGauss = 4362;
constexpr int32_t kFilterGaussFast = 4363;
constexpr int32_t kFilterHsb = 4364;
constexpr int32_t kFilterRgb = 4365;
constexpr int32_t kFilterRemove = 4366;
constexpr int32_t kFilterMotionBlur = 4367;
constexpr int32_t kScreenFlash = 4372;
constexpr int32_t kScreenVibration = 4373;
constexpr int32_t kWhiteInMs = 4374;
constexpr int32_t kWhiteOutMs = 4375;
constexpr int32_t kBlackInMs = 4376;
constexpr int32_t kBlackOutMs = 4377;
constexpr int32_t kFlashMs = 4378;
constexpr int32_t kVibrationMs = 4379;
constexpr int32_t kScreenPosition = 4380;
constexpr int32_t kScreenMovePass = 4381;
constexpr int32_t kScreenZoomPass = 4383;
constexpr int32_t kCameraMovePass = 4385;
constexpr int32_t kCameraLoopMovePass = 4386;
constexpr int32_t kCameraZoomPass = 4387;
constexpr int32_t kCameraLoopZoomPass = 4388;
constexpr int32_t kCameraShake = 4389;
constexpr int32_t kCameraLoopShake = 4390;
constexpr int32_t kCameraAnglePass = 4391;
constexpr int32_t kCameraLoopAnglePass = 4392;
constexpr int32_t kSetCameraCenter = 4393;
constexpr int32_t kShake = 4394;
constexpr int32_t kNText = 4395;
constexpr int32_t kClearNText = 4396;

// Capacity of the ValueList array. ReadValues tests the count against it before each store, so a
// longer line can't write past the end.
constexpr size_t kMaxValues = 20;
// Fade levels lie on one signed scale with the clear screen in the middle, so a single number
// gives both the colour and its strength to the fade hooks.
constexpr float kWhite = 1.0f;
constexpr float kClear = 0.0f;
constexpr float kBlack = -1.0f;
// Filters sit among the layers: slot n's layer lies at 3000 + n.
constexpr float kFilterBasePriority = 3000.0f;
// Used when the flash keyword has no number literal after it, or a 0. It equals a written 5, since
// Flash divides by 100.
constexpr float kDefaultFlashSpeed = 0.05f;
constexpr int32_t kDefaultShakeFrames = 60;
constexpr int32_t kShakePower = 8;
constexpr int32_t kFilterBlurWidth = 8;
constexpr int32_t kHsbHueType = 1;

// Values given after the keyword, separated by ","; a missing one reads 0.
struct ValueList {
  // Zeroed at the start, but a stored 0 and a missing value are told apart only by count, which
  // AlphaAt relies on.
  std::array<double, kMaxValues> value{};
  size_t count = 0;
  // The test against count also covers indexes past the array, so callers may ask for any position
  // without checking the list's length first.
  double operator[](size_t i) const { return i < count ? value[i] : 0.0; }
  float Float(size_t i) const { return static_cast<float>((*this)[i]); }
  int32_t Int(size_t i) const { return TruncateToInt((*this)[i]); }
};

// The first value and every one after a ","; the 21st and later are read and dropped. The
// token after the last value stays current.
ValueList ReadValues(CScriptThread& thread) {
  // The body runs before the test, so the first NextToken steps over the keyword and later ones
  // over a ",". At least one expression is therefore evaluated, and count is never 0 on return.
  ValueList list;
  do {
    thread.NextToken();
    const double value = thread.EvalExpression();
    // Values past the limit are still evaluated above, because the loop has to reach the real end
    // of the list for the next statement to start at the right token.
    if (list.count < kMaxValues) list.value[list.count++] = value;
  } while (thread.token == ',');
  return list;
}

// Milliseconds become frames by whole fifteenths.
int32_t MsToFrames(double ms) {
  // The fraction is cut before and after the division: 100 ms gives 6 frames, and anything under
  // 15 ms gives 0.
  return TruncateToInt(ms) / 15;
}

void FadeTo(float level, int32_t frames) {
  // The hook may be unset; the fade request is then dropped while the statement still completes.
  if (g_scriptMain.fadeScreenTo) g_scriptMain.fadeScreenTo(level, frames);
}

void SetFade(float level) {
  if (g_scriptMain.setScreenFade) g_scriptMain.setScreenFade(level);
}

// A number literal right after the keyword is taken (and consumed); anything else stays.
bool ReadLiteral(CScriptThread& thread, double& value) {
  // On false the token after the keyword is left current and value is untouched, so the statement
  // needs no argument and the caller's default stands.
  thread.NextToken();
  if (thread.token != kTokenNumber) return false;
  value = thread.tokenNumber;
  thread.NextToken();
  return true;
}

// The percentage at `i` as a fraction; 100 % when the list ends before it.
float AlphaAt(const ValueList& list, size_t i) {
  // Tests count instead of the value, so a written 0 stays 0.0 while an omitted percentage gives
  // 1.0.
  return i < list.count ? list.Float(i) / 100.0f : 1.0f;
}

void PlaceFilter(CScreenFilter* filter, float depth) {
  if (filter) filter->SetPriority(kFilterBasePriority + depth);
}

// The first value is the depth, cut to a whole number for all but the motion blur: 2.7 places the
// filter at 3002. The new filters aren't kept here, as kFilterRemove finds them by task kind.
void Filter(CScriptThread& thread, int32_t code) {
  const ValueList v = ReadValues(thread);
  const float depth = static_cast<float>(v.Int(0));
  switch (code) {
    case kFilterMono:
      PlaceFilter(new CScreenFilterMono(v.Float(1) / 100.0f, v.Float(2) / 100.0f, AlphaAt(v, 3)),
                  depth);
      break;
    case kFilterGauss:
      PlaceFilter(new CScreenFilterGauss(kFilterBlurWidth, v.Int(1), AlphaAt(v, 2)), depth);
      break;
    case kFilterGaussFast:
      PlaceFilter(new CScreenFilterGaussFast(kFilterBlurWidth, v.Int(1), AlphaAt(v, 2)), depth);
      break;
    case kFilterHsb:
    case kFilterRgb:
      PlaceFilter(new CScreenFilterHSB(kHsbHueType, v.Float(1) / 100.0f, v.Float(2) / 100.0f,
                                       v.Float(3) / 100.0f, v.Float(4) / 100.0f,
                                       v.Float(5) / 100.0f, AlphaAt(v, 6)),
                  depth);
      break;
    case kFilterMotionBlur:
      // The depth is taken as written, fractions included.
      PlaceFilter(new CScreenFilterMotionBlur(v.Int(1), v.Float(2)), v.Float(0));
      break;
  }
}

// kind, then keys of frames and one value per track.
void KeyPath(CScriptThread& thread, CScriptHost::ScreenPath path, bool loop) {
  using Kind = CScriptHost::ScreenPath;
  const ValueList v = ReadValues(thread);
  const bool oneTrack = path == Kind::kCameraAngle;
  const bool scaled = path == Kind::kScreenZoom || path == Kind::kCameraZoom;
  // Zoom values are written in percent, so 150 becomes 1.5. The frames of a key are never scaled.
  const float unit = scaled ? 100.0f : 1.0f;
  // Values per key: frames plus one or two tracks. With the 20-value limit and the leading kind, a
  // path holds at most six two-track keys or nine angle keys.
  const size_t width = oneTrack ? 2 : 3;
  std::vector<CScriptHost::PathKey> keys;
  // A key cut short by the end of the list is left out.
  for (size_t i = 1; i + width <= v.count; i += width) {
    // For a move path written 0, 30, 100, 50, 60, 200 the count is 6: i = 1 gives the key 30, 100,
    // 50, and at i = 4 the test 7 <= 6 fails, so the last two values make no key.
    CScriptHost::PathKey key;
    key.frames = v.Float(i);
    key.first = v.Float(i + 1) / unit;
    if (!oneTrack) key.second = v.Float(i + 2) / unit;
    keys.push_back(key);
  }
  thread.host.SetScreenPath(path, v.Int(0), keys, loop);
}

void ScreenColor(CScriptThread& thread) {
  // Read before the game data is tested, so the arguments are consumed even when there is nowhere
  // to store the tint.
  const ValueList v = ReadValues(thread);
  if (g_gameData) {
    g_gameData->SetScreenColor(v.Float(0) / 100.0f, v.Float(1) / 100.0f, v.Float(2) / 100.0f);
  }
}

void Flash(CScriptThread& thread) {
  double n = 0.0;
  float speed = kDefaultFlashSpeed;
  // A missing literal and a 0 both keep the default; a written 10 gives 0.1.
  if (ReadLiteral(thread, n) && n != 0.0) speed = static_cast<float>(n / 100.0);
  thread.host.FlashScreen(speed);
}

void Shake(CScriptThread& thread) {
  double n = 0.0;
  int32_t frames = kDefaultShakeFrames;
  if (ReadLiteral(thread, n) && n != 0.0) frames = TruncateToInt(n);
  thread.host.SetScreenShake(frames, kShakePower);
}

void NText(CScriptThread& thread) {
  thread.NextToken();
  // The pointer isn't kept; kClearNText later deletes the lines by their task kind. A token that
  // is no string is stepped over without creating one.
  if (thread.token == kTokenString) new CNikoNikoText(thread.tokenText);
  thread.NextToken();
}

void Fade(CScriptThread& thread, int32_t code) {
  const ValueList v = ReadValues(thread);
  const int32_t frames = MsToFrames(v[0]);
  switch (code) {
    case kWhiteInMs:
      // The level is set at once before the fade to clear is asked for; without this the fade
      // would not be told to begin from white. The out forms set no start level.
      SetFade(kWhite);
      FadeTo(kClear, frames);
      break;
    case kWhiteOutMs:
      FadeTo(kWhite, frames);
      break;
    case kBlackInMs:
      SetFade(kBlack);
      FadeTo(kClear, frames);
      break;
    case kBlackOutMs:
      FadeTo(kBlack, frames);
      break;
    case kFlashMs:
      FadeTo(kWhite, 0);
      FadeTo(kClear, frames);
      break;
    case kScreenFlash:
      FadeTo(kWhite, 0);
      // This form takes its length directly in frames, unlike the millisecond forms, which use the
      // converted count.
      FadeTo(kClear, v.Int(0));
      break;
  }
}

}  // namespace

// A token that isn't handled here returns false with turn and the thread unchanged, so the caller
// can tell that nothing was consumed.
bool RunLegacyScreenStatement(CScriptThread& thread, ScriptTurn& turn) {
  using Kind = CScriptHost::ScreenPath;
  CScriptHost& host = thread.host;
  // Copied because the handlers move thread.token on while reading arguments; comparisons made
  // after ReadValues, such as those for the shakes, still need the keyword.
  const int32_t code = thread.token;
  switch (code) {
    case kFlash:
      Flash(thread);
      break;
    case kScreenColor:
      ScreenColor(thread);
      break;
    case kFilterMono:
    case kFilterGauss:
    case kFilterGaussFast:
    case kFilterHsb:
    case kFilterRgb:
    case kFilterMotionBlur:
      Filter(thread, code);
      break;
    case kFilterRemove:
      // Takes no depth: the filters go by task kind, whatever layer each one was placed at.
      DeleteTasksOfKind(kScreenFilterKind);
      thread.NextToken();
      break;
    case kScreenFlash:
    case kWhiteInMs:
    case kWhiteOutMs:
    case kBlackInMs:
    case kBlackOutMs:
    case kFlashMs:
      Fade(thread, code);
      break;
    case kScreenVibration:
    case kVibrationMs: {
      const ValueList v = ReadValues(thread);
      // Only the first value depends on the keyword, being milliseconds or frames. The second is
      // the power, for which kShake passes a fixed 8.
      host.SetScreenShake(code == kVibrationMs ? MsToFrames(v[0]) : v.Int(0), v.Int(1));
      break;
    }
    case kShake:
      Shake(thread);
      break;
    case kScreenPosition: {
      const ValueList v = ReadValues(thread);
      host.SetScreenPosition(v.Float(0), v.Float(1));
      break;
    }
    case kSetCameraCenter: {
      const ValueList v = ReadValues(thread);
      // The centre is cut to whole numbers, while the screen position above keeps its fractions.
      host.SetCameraCenter(v.Int(0), v.Int(1));
      break;
    }
    case kScreenMovePass:
      KeyPath(thread, Kind::kScreenMove, false);
      break;
    case kScreenZoomPass:
      KeyPath(thread, Kind::kScreenZoom, false);
      break;
    case kCameraMovePass:
    case kCameraLoopMovePass:
      KeyPath(thread, Kind::kCameraMove, code == kCameraLoopMovePass);
      break;
    case kCameraZoomPass:
    case kCameraLoopZoomPass:
      KeyPath(thread, Kind::kCameraZoom, code == kCameraLoopZoomPass);
      break;
    case kCameraAnglePass:
    case kCameraLoopAnglePass:
      KeyPath(thread, Kind::kCameraAngle, code == kCameraLoopAnglePass);
      break;
    case kCameraShake:
    case kCameraLoopShake: {
      const ValueList v = ReadValues(thread);
      host.ShakeCamera(v.Int(0), v.Int(1), v.Int(2), v.Int(3), code == kCameraLoopShake);
      break;
    }
    case kNText:
      NText(thread);
      break;
    case kClearNText:
      thread.NextToken();
      DeleteTasksOfKind(kNikoNikoTextKind);
      break;
    default:
      return false;
  }
  turn = ScriptTurn::kNext;
  return true;
}
