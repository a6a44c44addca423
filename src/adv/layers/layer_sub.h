// A layer's sub-image block: up to 16 plain images with a base placement, five families of
// keyframe paths (move, scale, alpha, angle and a fifth that only keeps time) and 16 frame
// animation lists, driven by the older layer statements. The owning layer runs Update at the
// start of its own update and Draw before its own sprite.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class CAdvLayer;
class CAdvLayerSub;
class CSurface;

inline constexpr int32_t kLayerSubImages = 16;
inline constexpr int32_t kLayerSubPaths = 16;       // entries per family, and its queue length
inline constexpr int32_t kLayerSubPathPoints = 32;  // point 0 is the start point
inline constexpr int32_t kLayerSubAnimations = 16;
inline constexpr int32_t kLayerSubAnimationQueue = 8;
inline constexpr int32_t kLayerSubFrames = 32;

// What the block needs of the game around its layer. The owning layer only hands itself over;
// everything else is reached through g_layerSubContext, which the adventure host fills. A null
// member means: no layer has a block, no voice speaks, the pointer is where the effect host
// (display/particle/effect_host.h) says, or at (0, 0) without one.
struct LayerSubContext {
  // The block of the layer in slot 0..127; null for an empty slot or a layer without a block.
  const CAdvLayerSub* (*findLayerSub)(int32_t slot) = nullptr;
  // True while the current voice channel has a volume above 0, a sound handle, and plays.
  bool (*voiceSpeaking)() = nullptr;
  // The pointer in screen coordinates.
  void (*mousePosition)(int32_t* x, int32_t* y) = nullptr;
};

extern LayerSubContext g_layerSubContext;

// What a linked block adds to its own placement.
struct LayerSubLink {
  int32_t x = 0;
  int32_t y = -16;  // also without a link: every block is drawn 16 dots above its placement
  float scaleX = 0.0f;
  float scaleY = 0.0f;
  float angle = 0.0f;
};

enum class LayerSubFamily : int32_t { kMove = 0, kScale = 1, kAlpha = 2, kAngle = 3, kFifth = 4 };
inline constexpr int32_t kLayerSubFamilies = 5;

struct LayerSubPoint {
  float duration = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
};

// Mode 0 idle, 1 play once and hand over to the next queued path, any other value plays on
// (evaluation wraps the time at the total).
struct LayerSubPath {
  int32_t mode = 0;
  int32_t pointCount = 0;  // points added after the start point
  int32_t kind = 7;        // interpolation kind of the curve table
  float time = 0.0f;
  float total = 0.0f;  // the sum of the added points' durations
  std::array<LayerSubPoint, kLayerSubPathPoints> points{};
};

// Queue element 0 names the current path. The alpha and angle families use only the x curves.
struct LayerSubPathFamily {
  std::array<int32_t, kLayerSubPaths> queue{};
  std::array<LayerSubPath, kLayerSubPaths> paths{};
  std::array<int32_t, kLayerSubPaths> curveX{};
  std::array<int32_t, kLayerSubPaths> curveY{};
};

struct LayerSubFrame {
  float start = 0.0f;
  float end = 0.0f;
  float duration = 0.0f;
  int32_t image = 0;
};

// State 0 shows every image, 1 plays once and hands over to the next queued list, 2 loops.
struct LayerSubAnimation {
  int32_t state = 0;
  int32_t frameCount = 0;
  float time = 0.0f;
  uint8_t voiceSync = 0;  // advances only while a voice speaks
  std::array<LayerSubFrame, kLayerSubFrames> frames{};
};

struct LayerSubImageRecord {
  bool loaded = false;
  std::string fileName;
};

class CAdvLayerSub {
 public:
  CAdvLayerSub();
  virtual ~CAdvLayerSub();
  CAdvLayerSub(const CAdvLayerSub&) = delete;
  CAdvLayerSub& operator=(const CAdvLayerSub&) = delete;

  // The owning layer's calls, once per frame.
  void Update(CAdvLayer& layer);
  void Draw(CAdvLayer& layer);
  // The same with the context given.
  void Update(const LayerSubContext& context);
  void Draw(const LayerSubContext& context);

  // Images. Slots outside 0..15 are refused (false) and change nothing.
  bool LoadImage(int32_t slot, const std::string& file);
  void ReleaseImage(int32_t slot);
  // Composes the file into image 0 at (x, y) with the compose kind (3 draw, 4 blend, 5 multiply;
  // others compose nothing); the paste is not remembered. Nothing without image 0.
  void PasteImage(int32_t x, int32_t y, int32_t kind, const std::string& file);
  CSurface* Image(int32_t slot) const;

  void SetBasePosition(float x, float y) {
    baseX = x;
    baseY = y;
  }

  // Paths. Path numbers outside 0..15 are refused with a logged error.
  // Appends a point to path k and rebuilds its curves from (0, 0); its time restarts. At most 31
  // points: more are refused with a logged error.
  void AddPathPoint(LayerSubFamily family, int32_t k, float duration, float x, float y);
  // Rebuilds path k's two curves from the start point through its added points; nothing for a
  // path without points. A full curve table leaves it without curves (its values are 0).
  void RebuildPathCurves(LayerSubFamily family, int32_t k, float startX, float startY);
  // Queues path k in front of the current one, starting from the point the current one reached.
  void PushPath(LayerSubFamily family, int32_t k, int32_t mode);
  void PushMovePath(int32_t k, int32_t mode) { PushPath(LayerSubFamily::kMove, k, mode); }
  void PushScalePath(int32_t k, int32_t mode) { PushPath(LayerSubFamily::kScale, k, mode); }
  // The current path's value on one axis (0 x, 1 y) at its time; 0 without points or curve, and
  // for the angle family while that path is idle.
  float PathValue(LayerSubFamily family, int32_t axis) const;
  LayerSubPath* Path(LayerSubFamily family, int32_t k);

  // Animation lists. List numbers outside 0..15 are refused with a logged error.
  // Appends a frame to list k, which then loops from its start. At most 32 frames: more are
  // refused with a logged error.
  void AddAnimationFrame(float duration, int32_t k, int32_t image);
  // Queues list k in front of the current one with the state, from its start.
  void PushAnimation(int32_t k, int32_t state);
  LayerSubAnimation* Animation(int32_t k);
  // The list the queue front names.
  const LayerSubAnimation& CurrentAnimation() const;

  // The alpha to draw with, 0..255.
  int32_t GetAlpha() const;
  // The alpha of image 0 at a screen point, 0 without an image or outside it.
  int32_t HitTest(int32_t x, int32_t y) const;
  // What a block linked to this one adds to its placement.
  LayerSubLink LinkValues() const;
  // The link of `linkLayer` through the context; the no-link values for -1, an empty slot or a
  // layer without a block.
  static LayerSubLink ResolveLink(int32_t linkLayer, const LayerSubContext& context);

  bool lastLoad = false;  // the latest image load succeeded; animations run and draw only then
  std::array<LayerSubImageRecord, kLayerSubImages> imageRecords{};
  bool followMouse = false;
  double followDistance = 2.0;
  int32_t blendKind = 0;
  float baseX = 0.0f;
  float baseY = 0.0f;
  float baseAngle = 0.0f;     // degrees
  float baseScaleX = 100.0f;  // percent
  float baseScaleY = 100.0f;
  int32_t baseAlpha = 255;
  double pathSpeed = 1.0;  // added to the time of the move, scale and alpha paths each update
  int32_t linkLayer = -1;
  std::array<LayerSubPathFamily, kLayerSubFamilies> families{};
  std::array<int32_t, kLayerSubAnimationQueue> animationQueue{};
  std::array<LayerSubAnimation, kLayerSubAnimations> animations{};

 private:
  LayerSubPathFamily& Family(LayerSubFamily family) {
    return families[static_cast<size_t>(family)];
  }
  const LayerSubPathFamily& Family(LayerSubFamily family) const {
    return families[static_cast<size_t>(family)];
  }
  size_t CurrentAnimationIndex() const;
  void UpdatePaths();
  void UpdateAnimation(const LayerSubContext& context);
  void DrawImages(int32_t x, int32_t y, float scaleX, float scaleY, float angle, int32_t alpha);

  std::array<CSurface*, kLayerSubImages> images_{};
};
