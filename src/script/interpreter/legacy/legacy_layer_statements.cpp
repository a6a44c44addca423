// The layer statements the executor runs itself: a new picture for a slot, fades, eased moves,
// zooms and turns, keyframe paths of position, scale, angle and alpha, and the layer's parent,
// anchor, draw mode, loop, play speed, skin, animations, motion, position and shake. Each names
// its layer by slot number; a slot that holds no layer (or lies outside 0..127) reads the
// arguments and changes nothing. None waits; the token after the last argument stays current.
#include <cstdint>
#include <string>

#include "base/float_to_int.h"
#include "base/log.h"
#include "script/interpreter/legacy/legacy_layer_arguments.h"
#include "script/interpreter/legacy/legacy_statements.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_token.h"

namespace {

using Track = CScriptHost::LayerTrack;
using Value = CScriptHost::LayerValue;
using Pair = CScriptHost::LayerPair;

constexpr int32_t kLoadParts = 4250;
constexpr int32_t kChange = 4251;
constexpr int32_t kType = 4253;
constexpr int32_t kSetLoop = 4263;
constexpr int32_t kSetMother = 4264;
constexpr int32_t kFadeIn = 4265;
constexpr int32_t kFadeOut = 4266;
constexpr int32_t kMove = 4267;
constexpr int32_t kMovePass = 4268;
constexpr int32_t kTimedMove = 4269;
constexpr int32_t kLoopMovePass = 4270;
constexpr int32_t kZoom = 4272;
constexpr int32_t kZoomPass = 4273;
constexpr int32_t kLoopZoomPass = 4274;
constexpr int32_t kScale = 4275;
constexpr int32_t kAngle = 4276;
constexpr int32_t kAnglePass = 4277;
constexpr int32_t kLoopAnglePass = 4278;
constexpr int32_t kMotion = 4279;
constexpr int32_t kSkin = 4280;
constexpr int32_t kAnimation = 4281;
constexpr int32_t kAddAnimation = 4282;
constexpr int32_t kMode = 4283;
constexpr int32_t kAlpha = 4286;
constexpr int32_t kAlphaPass = 4287;
constexpr int32_t kLoopAlphaPass = 4288;
constexpr int32_t kPlaySpeed = 4289;
constexpr int32_t kEffect = 4290;
constexpr int32_t kPosition = 4291;
constexpr int32_t kShake = 4293;

constexpr int32_t kDefaultTween = 2;

void Short(const char* statement) {
  LogWarning("%s: a value is missing; the statement does nothing", statement);
}

// LAYERLOADPARTS n, value, file: read, nothing done.
void LoadParts(CScriptThread& thread) {
  LegacyLayerArguments args(thread);
  double ignored = 0.0;
  args.Number(ignored);
  args.Number(ignored);
  if (args.AtLineEnd()) return;
  thread.NextToken();
  if (thread.token != kTokenString) {
    thread.Error("ファイル名の指定がありません");
    return;
  }
  thread.NextToken();
}

// LAYERCHANGE n, file[, x, y[, scale x %, scale y %[, angle]]].
void Change(CScriptThread& thread) {
  LegacyLayerArguments args(thread);
  int32_t n = 0;
  std::string file;
  if (!args.Integer(n) || !args.String(file)) return;
  CScriptHost& host = thread.host;
  host.ChangeStoryLayer(n, host.ResolveNudeModeFile(file));
  float x = 0.0f, y = 0.0f;
  if (!args.More() || !args.Float(x) || !args.Float(y)) return;
  host.SetStoryLayerPair(n, Pair::kPosition, x, y);
  if (!args.More() || !args.Float(x) || !args.Float(y)) return;
  host.SetStoryLayerPair(n, Pair::kScale, x / 100.0, y / 100.0);
  if (!args.More() || !args.Float(x)) return;
  host.SetStoryLayerValue(n, Value::kAngle, x);
}

// n, v[, further values]: the value of one setting; a statement without v does nothing.
bool SlotAndValue(CScriptThread& thread, const char* statement, int32_t& n, int32_t& v) {
  LegacyLayerArguments args(thread);
  const bool complete = args.Integer(n) && args.Integer(v);
  args.SkipRest();
  if (!complete) Short(statement);
  return complete;
}

void Type(CScriptThread& thread) {
  int32_t n = 0, t = 0;
  if (!SlotAndValue(thread, "LAYERTYPE", n, t)) return;
  if (t >= 0 && t <= 2) thread.host.SetStoryLayerValue(n, Value::kAnchor, t);
}

void SetLoop(CScriptThread& thread) {
  int32_t n = 0, v = 0;
  if (!SlotAndValue(thread, "LAYERSETLOOP", n, v)) return;
  thread.host.SetStoryLayerValue(n, Value::kLoop, v == 0 ? 1.0 : 0.0);
}

void SetMother(CScriptThread& thread) {
  int32_t n = 0, m = 0;
  if (!SlotAndValue(thread, "LAYERSETMOTHER", n, m)) return;
  thread.host.SetStoryLayerValue(n, Value::kParent, m);
}

// LAYERFADEIN / LAYERFADEOUT n, frames.
void Fade(CScriptThread& thread, bool in) {
  LegacyLayerArguments args(thread);
  int32_t n = 0;
  float frames = 0.0f;
  if (!args.Integer(n) || !args.Float(frames)) return Short(in ? "LAYERFADEIN" : "LAYERFADEOUT");
  thread.host.FadeStoryLayerAbove(n, in, frames);
}

// LAYERMOVE, LAYERZOOM, LAYERANGLE: n, frames, the target value(s)[, tween kind = 2].
void Tween(CScriptThread& thread, Track track, const char* statement) {
  LegacyLayerArguments args(thread);
  int32_t n = 0, frames = 0, kind = kDefaultTween;
  float a = 0.0f, b = 0.0f;
  bool complete = args.Integer(n) && args.Integer(frames) && args.Float(a);
  if (complete && track != Track::kRotation) complete = args.Float(b);
  if (complete && args.More()) args.Integer(kind);
  if (!complete) return Short(statement);
  if (track == Track::kScale) {
    a /= 100.0f;
    b /= 100.0f;
  }
  thread.host.TweenStoryLayer(n, track, a, b, frames, kind);
}

// LAYER_SCALE n, frames, x1 %, y1 %, x2 %, y2 %[, value]: at once to the first scale, then eased
// to the second.
void Scale(CScriptThread& thread) {
  LegacyLayerArguments args(thread);
  int32_t n = 0, frames = 0;
  float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
  const bool complete = args.Integer(n) && args.Integer(frames) && args.Float(x1) &&
                        args.Float(y1) && args.Float(x2) && args.Float(y2);
  args.SkipRest();
  if (!complete) return Short("LAYER_SCALE");
  CScriptHost& host = thread.host;
  host.TweenStoryLayer(n, Track::kScale, x1 / 100.0f, y1 / 100.0f, 0, kDefaultTween);
  host.TweenStoryLayer(n, Track::kScale, x2 / 100.0f, y2 / 100.0f, frames, kDefaultTween);
}

// n, kind, then keys of frames and one or two values while a "," follows. The first key, at
// frame 0, stands for what the layer shows now. Percent values become factors.
void Path(CScriptThread& thread, Track track, bool loop, const char* statement) {
  LegacyLayerArguments args(thread);
  int32_t n = 0;
  CScriptHost::LayerPath path;
  path.track = track;
  path.loop = loop;
  if (!args.Integer(n) || !args.Integer(path.kind)) return Short(statement);
  path.keys.push_back({});
  const bool twoValues = track == Track::kPosition || track == Track::kScale;
  const bool percent = track == Track::kScale || track == Track::kAlpha;
  // Only alpha keys may fall between frames.
  const bool wholeFrames = track != Track::kAlpha;
  while (args.More()) {
    CScriptHost::LayerPathKey key;
    if (!args.Float(key.frames) || !args.Float(key.a)) break;
    if (twoValues && !args.Float(key.b)) break;
    if (wholeFrames) key.frames = static_cast<float>(TruncateToInt(key.frames));
    if (percent) {
      key.a /= 100.0f;
      key.b /= 100.0f;
    }
    path.keys.push_back(key);
  }
  thread.host.SetStoryLayerPath(n, path);
}

// LAYER_MOVE n, time (ms), x1, y1, x2, y2, kind: a path of two keys, the second after time / 15
// frames. The first key's place is read but the path starts where the layer is.
void TimedMove(CScriptThread& thread) {
  LegacyLayerArguments args(thread);
  int32_t n = 0;
  float time = 0.0f;
  CScriptHost::LayerPath path;
  CScriptHost::LayerPathKey first, last;
  const bool complete = args.Integer(n) && args.Float(time) && args.Float(first.a) &&
                        args.Float(first.b) && args.Float(last.a) && args.Float(last.b) &&
                        args.Integer(path.kind);
  if (!complete) return Short("LAYER_MOVE");
  last.frames = time / 15.0f;
  path.keys = {first, last};
  thread.host.SetStoryLayerPath(n, path);
}

// n and one value.
void Single(CScriptThread& thread, Value what, double scale, const char* statement) {
  LegacyLayerArguments args(thread);
  int32_t n = 0;
  double v = 0.0;
  if (!args.Integer(n) || !args.Number(v)) return Short(statement);
  thread.host.SetStoryLayerValue(n, what, what == Value::kMotion ? TruncateToInt(v) : v * scale);
}

// LAYERSKIN n, skin; LAYERANIMATION n, name[, once]; LAYERADDANIMATION n, name[, track[, delay]].
// Without a name after n the statement ends there.
void Skin(CScriptThread& thread) {
  LegacyLayerArguments args(thread);
  int32_t n = 0;
  std::string skin;
  if (!args.Integer(n) || !args.String(skin)) return;
  thread.host.SetStoryLayerSkin(n, skin);
}

void Animation(CScriptThread& thread) {
  LegacyLayerArguments args(thread);
  int32_t n = 0, once = 0;
  std::string name;
  if (!args.Integer(n) || !args.String(name)) return;
  if (args.More()) args.Integer(once);
  thread.host.SetStoryLayerAnimation(n, name, once != 0);
}

void AddAnimation(CScriptThread& thread) {
  LegacyLayerArguments args(thread);
  int32_t n = 0, track = 0;
  float delay = 0.0f;
  std::string name;
  if (!args.Integer(n) || !args.String(name)) return;
  if (args.More() && args.Integer(track) && args.More()) args.Float(delay);
  thread.host.AddStoryLayerAnimation(n, name, track, delay);
}

// LAYERMODE n, m: 0, 1, 2 as they are, 3 adds, 4 subtracts; other m change nothing.
void Mode(CScriptThread& thread) {
  LegacyLayerArguments args(thread);
  int32_t n = 0, m = 0;
  if (!args.Integer(n) || !args.Integer(m)) return Short("LAYERMODE");
  static constexpr int32_t kDrawModes[] = {0, 1, 2, 7, 8};
  if (m >= 0 && m <= 4) thread.host.SetStoryLayerDrawMode(n, kDrawModes[m]);
}

void Alpha(CScriptThread& thread) {
  LegacyLayerArguments args(thread);
  int32_t n = 0;
  float alpha = 0.0f;
  if (!args.Integer(n) || !args.Float(alpha)) return Short("LAYERALPHA");
  thread.host.SetStoryLayerAlpha(n, alpha / 100.0f);
}

// LAYEREFFECT n, kind, values: an empty layer for an empty slot; the rest has no effect.
void Effect(CScriptThread& thread) {
  LegacyLayerArguments args(thread);
  int32_t n = 0;
  const bool given = args.Integer(n);
  args.SkipRest();
  if (given && !thread.host.HasStoryLayer(n)) thread.host.MakeStoryLayer(n);
}

// LAYERPOSITION n, x, y[, z][, further values]: with exactly three values the depth too.
void Position(CScriptThread& thread) {
  LegacyLayerArguments args(thread);
  int32_t n = 0;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  if (!args.Integer(n) || !args.Float(x) || !args.Float(y)) {
    args.SkipRest();
    return Short("LAYERPOSITION");
  }
  int32_t count = 2;
  if (args.More() && args.Float(z)) ++count;
  while (args.More()) {
    float ignored = 0.0f;
    if (!args.Float(ignored)) break;
    ++count;
  }
  thread.host.PositionStoryLayer(n, x, y, count == 3, z);
}

void Shake(CScriptThread& thread) {
  LegacyLayerArguments args(thread);
  int32_t n = 0, frames = 0, power = 0;
  if (!args.Integer(n) || !args.Integer(frames) || !args.Integer(power)) return Short("LAYERSHAKE");
  thread.host.SetStoryLayerPair(n, Pair::kShake, frames, power);
}

}  // namespace

bool RunLegacyLayerStatement(CScriptThread& thread, ScriptTurn& turn) {
  switch (thread.token) {
    case kLoadParts:
      LoadParts(thread);
      break;
    case kChange:
      Change(thread);
      break;
    case kType:
      Type(thread);
      break;
    case kSetLoop:
      SetLoop(thread);
      break;
    case kSetMother:
      SetMother(thread);
      break;
    case kFadeIn:
    case kFadeOut:
      Fade(thread, thread.token == kFadeIn);
      break;
    case kMove:
      Tween(thread, Track::kPosition, "LAYERMOVE");
      break;
    case kZoom:
      Tween(thread, Track::kScale, "LAYERZOOM");
      break;
    case kAngle:
      Tween(thread, Track::kRotation, "LAYERANGLE");
      break;
    case kScale:
      Scale(thread);
      break;
    case kMovePass:
    case kLoopMovePass:
      Path(thread, Track::kPosition, thread.token == kLoopMovePass, "LAYERMOVEPASS");
      break;
    case kTimedMove:
      TimedMove(thread);
      break;
    case kZoomPass:
    case kLoopZoomPass:
      Path(thread, Track::kScale, thread.token == kLoopZoomPass, "LAYERZOOMPASS");
      break;
    case kAnglePass:
    case kLoopAnglePass:
      Path(thread, Track::kRotation, thread.token == kLoopAnglePass, "LAYERANGLEPASS");
      break;
    case kAlphaPass:
    case kLoopAlphaPass:
      Path(thread, Track::kAlpha, thread.token == kLoopAlphaPass, "LAYERALPHAPASS");
      break;
    case kMotion:
      Single(thread, Value::kMotion, 1.0, "LAYERMOTION");
      break;
    case kPlaySpeed:
      Single(thread, Value::kPlaySpeed, 0.01, "LAYERPLAYSPEED");
      break;
    case kSkin:
      Skin(thread);
      break;
    case kAnimation:
      Animation(thread);
      break;
    case kAddAnimation:
      AddAnimation(thread);
      break;
    case kMode:
      Mode(thread);
      break;
    case kAlpha:
      Alpha(thread);
      break;
    case kEffect:
      Effect(thread);
      break;
    case kPosition:
      Position(thread);
      break;
    case kShake:
      Shake(thread);
      break;
    default:
      return false;
  }
  turn = ScriptTurn::kNext;
  return true;
}
