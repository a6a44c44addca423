// Sprites: loading by kind, motion selection and ticks, and the per-frame update and draw.
#include "display/sprite.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "base/files/folders.h"
#include "base/files/path_utils.h"
#include "base/files/resource_lookup.h"
#include "base/float_to_int.h"
#include "base/log.h"
#include "base/named_notices.h"
#include "display/effect_runtime.h"
#include "display/motion/sprite_profile.h"
#include "display/spine/spine_object.h"
#include "display/sprite_host.h"
#include "kit/charset.h"
#include "kit/movie.h"

SpriteHost g_spriteHost;

// One list shared by all sprites and made on first use, so a name that fails in several sprites is
// logged once.
NamedNotices& FailedEffectNotices() {
  static NamedNotices notices("effects that did not load");
  return notices;
}

namespace {

// 3.14 / 180 in single precision: rotated single images sit where the games were laid out.
constexpr float kDegreesToRadians = 0.017444445f;

// Without a host setting safe mode is off, whereas axis mode below is on.
bool SafeMode() {
  return g_spriteHost.safeMode && *g_spriteHost.safeMode != 0;
}

bool AxisMode() {
  return !g_spriteHost.axisMode || *g_spriteHost.axisMode != 0;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// In safe mode the small variant of a skeleton is loaded: every "\M\" or "\L\" (any case, either
// separator) becomes "\S\", left to right, replaced text not scanned again.
std::string SafeModeSkeletonPath(const std::string& path) {
  std::string out = path;
  for (std::size_t i = 0; i + 2 < out.size(); ++i) {
    const char c = out[i + 1];
    if (IsSeparator(out[i]) && IsSeparator(out[i + 2]) &&
        (c == 'M' || c == 'm' || c == 'L' || c == 'l')) {
      out[i + 1] = 'S';
      // With the loop's own step this also passes the closing separator, so it cannot open another
      // match: "a\M\L\b" becomes "a\S\L\b".
      i += 2;
    }
  }
  return out;
}

void RemoveDotSeparators(std::string& value) {
  // Removes the pair anywhere in the value, not just at its start, and searches from the beginning
  // each time, so a pair formed by an earlier removal goes too.
  for (std::size_t at; (at = value.find(".\\")) != std::string::npos;) value.erase(at, 2);
}

// Hands `load` the index from 0 and the value (".\" removed) of every numbered entry of a list
// section of the profile; false, logged, when the list holds `limit` entries or more.
template <typename Load>
bool ForEachListEntry(const char* section, int limit, const char* what, const std::string& fileName,
                      Load load) {
  const int count = GetProfileListCount(section);
  // Checked before anything is loaded, so a list that is too long loads none of its entries. The
  // last slot of the array stays unused.
  if (count >= limit) {
    LogError("CSprite:\"%s\" %s SizeOver.", fileName.c_str(), what);
    return false;
  }
  for (int i = 1; i <= count; ++i) {
    // Keys count from 1 and slots from 0: the entry "3" fills slot 2.
    std::string value = GetProfileValue(section, std::to_string(i));
    RemoveDotSeparators(value);
    load(i - 1, value);
  }
  return true;
}

}  // namespace

CSprite::CSprite() = default;

CSprite::~CSprite() {
  Release();
}

void CSprite::Release() {
  for (auto& motion : motions) motion.reset();
  for (auto& source : sources) source.reset();
  spine.reset();
  ReleaseEffect();
  // Comes after ReleaseEffect, which stops a playing effect only while the kind still says it is
  // one.
  kind = kSpriteNone;
  loaded = false;
}

// Can be called repeatedly: the handle becomes -1 after the first release, and -1 is skipped.
void CSprite::ReleaseEffect() {
  if (effect != -1) {
    if (kind == kSpriteEffect) StopEffect(g_effectManager, effect);
    ::ReleaseEffect(g_effectManager, effect);
  }
  effect = -1;
}

// Chooses the loader by extension, in any case; whatever is not efk, atlas or ssf is taken as an
// image. The first three get the lower-cased path with the data folder already added, while an
// image gets the name as given and leaves the prefix to its surface.
bool CSprite::Load(bool bake, bool onSelect, bool loop, bool rightHalfAlpha, bool prefixDataFolder,
                   const std::string& fileName) {
  bakedMotion = -1;
  bakeOnSelect = onSelect;
  std::string path = prefixDataFolder ? WithDataFolder(fileName) : fileName;
  StringToLower(path);
  std::string extension = GetFileExtension(fileName);
  StringToLower(extension);

  if (extension == "efk") return LoadEffect(path);
  if (extension == "atlas") {
    kind = kSpriteSkeleton;
    spine = std::make_unique<CSpine>();
    if (SafeMode()) path = SafeModeSkeletonPath(path);
    if (!spine->Load(path, 1.0f)) {
      LogError("\"%s\"の読み込みに失敗しました ", path.c_str());
      return false;
    }
    // The anchor is the root's position in the setup pose. CSpine::Update changes the root's setup
    // rotation and scales but not this position.
    if (spine->rootBone >= 0) {
      const SpineBoneData& root = spine->skeletonData->bones[spine->rootBone];
      anchorX = TruncateToInt(root.x, kDrawLimit);
      anchorY = TruncateToInt(root.y, kDrawLimit);
    }
    loaded = true;
    return true;
  }
  if (extension == "ssf") return LoadProfile(bake, path, fileName);

  kind = kSpriteImage;
  const bool found = LoadSource(0, loop, rightHalfAlpha, prefixDataFolder, fileName);
  // Can be read even when loading failed, because LoadSource puts a surface in slot 0 either way.
  const int32_t w = sources[0]->width;
  const int32_t h = sources[0]->height;
  hitRectCount = 1;
  // Relative to the centre and covering about the middle two thirds: a width of 300 gives -100 to
  // 100.
  hitRects[0] = {-w / 3, -h / 3, w / 3, h / 3};
  anchorX = w / 2;
  anchorY = h / 2;
  // A missing image is a failure, not an empty sprite that claims to be loaded.
  loaded = found;
  return found;
}

// ReadProfileFile fills a profile that the list and value calls then read without naming it, so
// both lists must be read before FreeProfile. A single image or motion that fails is logged and
// the rest still load; only an unreadable profile or a list that is too long fails the whole
// sprite.
bool CSprite::LoadProfile(bool bake, const std::string& path, const std::string& fileName) {
  kind = kSpriteProfile;
  if (!ReadProfileFile(path)) {
    LogError("CSprite:\"%s\" Profile ReadError.", path.c_str());
    return false;
  }
  const std::string profileFolder = GetFolderName(path);
  // Taken from the name as given, since LoadSource is told below to add the data folder; `path`
  // may have it already.
  const std::string sourceFolder = GetFolderName(fileName);

  const bool listed =
      ForEachListEntry("Source", kSpriteSourceCount, "Image", fileName,
                       [&](int i, const std::string& value) {
                         if (!LoadSource(i, true, false, true, sourceFolder + value)) {
                           LogError("Sprite:\"%s\" Image ReadError.", value.c_str());
                         }
                       }) &&
      ForEachListEntry("Motion", kSpriteMotionCount, "Motion", fileName,
                       [&](int i, const std::string& value) {
                         auto& motion = motions[i];
                         motion = std::make_unique<CSpriteMotion>();
                         if (!motion->Load(bake, bakeOnSelect, profileFolder + value)) {
                           LogError("CSprite:\"%s\" Motion ReadError.", value.c_str());
                         }
                       });
  if (!listed) {
    FreeProfile();
    return false;
  }
  FreeProfile();

  // The first motion is selected here without SetMotion, so bakedMotion must be set along with the
  // bake for a later change to discard the right one.
  if (motions[0]) {
    currentMotion = 0;
    if (bakeOnSelect) {
      motions[0]->Bake();
      bakedMotion = 0;
    }
  }
  loaded = true;
  return true;
}

bool CSprite::LoadSource(int32_t index, bool loop, bool rightHalfAlpha, bool prefixDataFolder,
                         const std::string& fileName) {
  if (index < 0 || index >= kSpriteSourceCount) return false;
  // The surface stays in its slot even if its load fails, so a filled slot does not mean a usable
  // image.
  sources[index] = std::make_unique<CSurface>();
  return sources[index]->Load(rightHalfAlpha, loop, prefixDataFolder, fileName);
}

bool CSprite::LoadEffect(const std::string& given) {
  ReleaseEffect();
  kind = kSpriteEffect;
  // Kept before anything can fail, so that ReloadEffect can try the same name again.
  effectName = given;
  // A name that climbs out of the game folder, or an absolute one outside its data folder, is
  // neither looked up nor handed on. What the lookup returns (the cache folder included) is the
  // engine's own, and its answer is final: a name it finds nowhere, or only behind a link out of
  // the game folder, is not opened as it is.
  const bool refused = LeadsOutOfGameFolder(given);
  const std::string fileName = refused ? std::string() : GetImageCache(given);
  name = fileName.empty() ? given : fileName;
  // Paths reach the kit as UTF-8 everywhere; the runtime takes UTF-16. The names inside the
  // effect are found from its name in the game, wherever the lookup found the file.
  std::u16string wide;
  // An empty name or one that does not convert to UTF-16 skips the runtime and counts as a failed
  // load.
  const int handle = !fileName.empty() && Utf8ToUtf16(fileName, wide)
                         ? ::LoadEffect(g_effectManager, wide, 1.0f, given)
                         : -1;
  if (handle == -1) {
    // A script may load it every frame: said once a name.
    if (FailedEffectNotices().First(name))
      LogError("\"%s\"の読み込みに失敗しました ", name.c_str());
    return false;
  }
  effect = handle;
  loaded = true;
  // Starts at the origin; Update moves it to the sprite's place.
  PlayEffect(g_effectManager, effect, 0.0f, 0.0f, 0.0f);
  return true;
}

bool CSprite::ReloadEffect() {
  if (kind != kSpriteEffect) return false;
  // The old handle is forgotten, not stopped or released: with -1 here, the ReleaseEffect at the
  // start of LoadEffect does nothing.
  effect = -1;
  if (!g_effectManager) return false;
  return LoadEffect(effectName);
}

void CSprite::SetMotion(int32_t index) {
  // An index out of range or an empty slot leaves the current motion playing.
  if (index < 0 || index >= kSpriteMotionCount || !motions[index]) return;
  // With baking on selection, the motion being left gives up its baked data before the new one is
  // baked, so deferred motions do not pile up in memory. Selecting the same motion again bakes
  // nothing.
  if (bakeOnSelect && index != bakedMotion) {
    if (bakedMotion >= 0 && motions[bakedMotion]) {
      CSpriteMotion& previous = *motions[bakedMotion];
      // A deferred motion keeps its raw data and bakes again when selected again.
      if (previous.rawData) {
        previous.data.reset();
        previous.baked = false;
      }
    }
    motions[index]->Bake();
    bakedMotion = index;
  }
  currentMotion = index;
}

CSpriteMotion* CSprite::CurrentMotion() const {
  if (currentMotion < 0 || currentMotion >= kSpriteMotionCount) return nullptr;
  return motions[currentMotion].get();
}

bool CSprite::IsPlaying() const {
  switch (kind) {
    case kSpriteImage:
    case kSpriteProfile:
      // The kit answers 1 for a playing movie, 0 for a stopped one and -1 on error, so only 1
      // counts. For a profile the first source stands for the whole sprite.
      return sources[0] && GetMovieStateToGraph(sources[0]->graph) == 1;
    case kSpriteSkeleton:
      return true;
    case kSpriteEffect:
      return g_effectManager && EffectExists(g_effectManager, effect);
    default:
      return false;
  }
}

// A profile has no speed of its own: its frame follows the tick passed to Update and Draw.
void CSprite::SetPlaySpeed(float rate) {
  if (kind == kSpriteImage && sources[0]) sources[0]->SetMovieSpeed(rate);
  if (kind == kSpriteSkeleton && spine) spine->timeScale = rate;
  if (kind == kSpriteEffect) SetEffectSpeed(g_effectManager, effect, rate);
}

bool CSprite::SetSpineSkin(const std::string& skin) {
  // Any other kind has no skin to change, and that is not reported as a failure.
  if (kind != kSpriteSkeleton) return true;
  return spine && spine->SetSkin(skin);
}

void CSprite::SetSpineAnimation(const std::string& animation, bool once, int32_t track,
                                float delay) {
  if (kind == kSpriteSkeleton && spine) spine->QueueAnimation(animation, once, track, delay);
}

// Maps a running tick to a frame of the motion. Without looping, a tick past the end holds the
// last frame. The sums are in 64 bits so that differences of extreme values cannot overflow.
int32_t CSprite::MotionTick(CSpriteMotion& motion, int32_t tick) {
  const int64_t s = motion.start, e = motion.end, ls = motion.loopStart;
  int64_t t = tick;
  if (motion.loop && t > e) {
    if (ls != s) {
      // Past the end only the part from loopStart repeats: with start 0, end 60 and loopStart 20,
      // tick 65 gives 5 % 40 + 20 = 25. A loopStart equal to the end would divide by zero, so 1 is
      // used and the frame stays there.
      t = (t - e) % (e != ls ? e - ls : 1) + ls;
    } else {
      // When the loop starts at the motion's start the tick wraps by the end value: with end 60,
      // tick 130 gives 10.
      t = e == 0 ? 0 : t % e;
    }
  }
  t = std::max(t, s);
  // Applied last, so the end wins if a motion's start lies beyond it.
  t = std::min(t, e);
  motion.current = static_cast<int32_t>(t);
  return motion.current;
}

// Bit i stands for slot i: sources 0 and 2 give 5.
uint32_t CSprite::SourceBits() const {
  uint32_t bits = 0;
  for (int i = 0; i < kSpriteSourceCount; ++i) {
    if (sources[i]) bits |= 1u << i;
  }
  return bits;
}

void CSprite::Update(float x, float y, int32_t tick, float alpha, float scaleX, float scaleY,
                     float rotation) {
  if (!loaded) return;
  if (kind == kSpriteSkeleton && spine) {
    // A skeleton gets its place, scales and rotation only here, so Update must run before Draw for
    // a move to show.
    spine->x = TruncateToInt(x, kDrawLimit);
    spine->y = TruncateToInt(y, kDrawLimit);
    spine->scaleX = scaleX;
    spine->scaleY = scaleY;
    spine->rotation = rotation;
    // The step is fixed and the tick is not used, so a skeleton's speed follows the number of
    // Update calls and its time scale.
    spine->Update(1.0f);
  } else if (kind == kSpriteProfile) {
    CSpriteMotion* motion = CurrentMotion();
    if (!motion) return;
    MotionTick(*motion, tick);
    // A motion deferred until it is selected has no data before it is baked.
    if (motion->data) DrawMotionFrame(*motion, 0, 0, 0, 1.0f, 1.0f, 1.0f, 1.0f, true);
  } else if (kind == kSpriteEffect) {
    // The screen's y grows downwards and the effect's upwards, hence the sign.
    SetEffectLocation(g_effectManager, effect, x, -y, 0.0f);
    SetEffectScale(g_effectManager, effect, scaleX, scaleY, scaleX);
    SetEffectColor(g_effectManager, effect, 255, 255, 255, TruncateToInt(alpha * 255.0f));
  }
}

void CSprite::Draw(int32_t tick, int32_t x, int32_t y, float alpha, float scaleX, float scaleY,
                   float angle, int32_t blendKind) {
  if (!loaded) return;
  // Nothing this far out is seen; the bound keeps every sum below in range.
  x = std::clamp(x, -kDrawLimit, kDrawLimit);
  y = std::clamp(y, -kDrawLimit, kDrawLimit);
  switch (kind) {
    case kSpriteImage:
      DrawImage(x, y, alpha, scaleX, scaleY, angle, blendKind);
      break;
    case kSpriteProfile:
      if (CSpriteMotion* motion = CurrentMotion()) {
        // Worked out again from Draw's own tick, which need not be the one Update had.
        MotionTick(*motion, tick);
        DrawMotionFrame(*motion, blendKind, x, y, alpha, scaleX, scaleY, angle, false);
      }
      break;
    case kSpriteSkeleton:
      // Position, scales and angle are not passed on: the skeleton is drawn as Update last posed
      // it.
      if (spine) spine->Draw(alpha, blendKind);
      break;
    case kSpriteEffect:
      DrawEffectSprite();
      break;
    default:
      break;
  }
}

void CSprite::DrawImage(int32_t x, int32_t y, float alpha, float scaleX, float scaleY, float angle,
                        int32_t blendKind) {
  CSurface* image = sources[0].get();
  if (!image) return;
  const int32_t w = image->width;
  const int32_t h = image->height;
  const int32_t sw = TruncateToInt(static_cast<float>(w) * scaleX, kDrawLimit);
  const int32_t sh = TruncateToInt(static_cast<float>(h) * scaleY, kDrawLimit);
  SurfaceRect destination{x, y, x + sw, y + sh};
  // The far edge is the near edge plus the full size, so an odd size loses nothing to the halving:
  // 5 wide at x 100 spans 98 to 103.
  if (centred) destination = {x - sw / 2, y - sh / 2, x - sw / 2 + sw, y - sh / 2 + sh};
  const SurfaceRect whole{0, 0, w, h};
  if (angle == 0.0f) {
    image->DrawRect(destination, &whole, alpha, blendKind);
    return;
  }
  const float radians = angle * kDegreesToRadians;
  if (AxisMode()) {
    // Turns about the anchor, which lies at anchor x scale from the image's corner: anchor 50,
    // scale 2 and x 100 put the pivot at 200. Here x and y are the corner even for a centred
    // sprite.
    image->DrawRectRotated(
        TruncateToInt(static_cast<float>(anchorX) * scaleX + static_cast<float>(x), kDrawLimit),
        TruncateToInt(static_cast<float>(anchorY) * scaleY + static_cast<float>(y), kDrawLimit),
        whole, radians, anchorX, anchorY, scaleX, scaleY, alpha, blendKind);
  } else {
    // Without axis mode the image turns about the middle of its destination, so `centred` does
    // count.
    image->DrawRectRotated(destination.x1 + sw / 2,
                           destination.y1 + (destination.y2 - destination.y1) / 2, whole, radians,
                           w / 2, h / 2, scaleX, scaleY, alpha, blendKind);
  }
}

// The effect appears where Update last put it; the runtime's draw has to stand between the begin
// and end calls.
void CSprite::DrawEffectSprite() {
  if (!g_effectManager) return;
  BeginEffectRender(g_effectManager);
  ::DrawEffect(g_effectManager, effect);
  EndEffectRender(g_effectManager);
}

void CSprite::DrawInCamera(float x, float y, int32_t tick, float z, float alpha, float scaleX,
                           float scaleY, float angle, int32_t blendKind) {
  if (!loaded) return;
  const SpriteCamera camera = g_spriteHost.camera ? g_spriteHost.camera() : SpriteCamera();
  const float d = z - camera.z + camera.zOffset;
  // Written as a negation so that a depth that is not a number is rejected along with zero and
  // anything behind the camera, before the division.
  if (!(d > 0.0f)) return;
  // Perspective scale: with a focal length of 512, a depth of 1024 gives 0.5, and a point 200 to
  // the right of the camera lands 100 to the right of the centre.
  const float k = camera.focalLength / d;
  const int32_t sx = TruncateToInt(
      (x - camera.x + camera.xOffset) * k + static_cast<float>(camera.centreX), kDrawLimit);
  const int32_t sy = TruncateToInt(
      (y - camera.y + camera.yOffset) * k + static_cast<float>(camera.centreY), kDrawLimit);
  switch (kind) {
    case kSpriteImage:
      if (CSurface* image = sources[0].get()) {
        const int32_t sw = TruncateToInt(static_cast<float>(image->width) * scaleX, kDrawLimit);
        const int32_t sh = TruncateToInt(static_cast<float>(image->height) * scaleY, kDrawLimit);
        const SurfaceRect destination{sx - sw / 2, sy - sh / 2, sx - sw / 2 + sw, sy - sh / 2 + sh};
        image->DrawRect(destination, nullptr, alpha, blendKind);
      }
      break;
    case kSpriteProfile:
    case kSpriteSkeleton:
      // The perspective scale multiplies the sprite's own, so a profile shrinks with distance.
      Draw(tick, sx, sy, alpha, scaleX * k, scaleY * k, angle, blendKind);
      break;
    case kSpriteEffect:
      DrawEffectSprite();
      break;
    default:
      break;
  }
}
