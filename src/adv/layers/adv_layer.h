// One picture of the running story: an image, movie, profile sprite, skeleton or effect held in
// one of the host's 128 layer slots, placed through its parent, the camera and the screen
// transform, moved by tweens and paths, faded and cross-faded, with counters, pastes, a mask and
// a work surface for filters, and saved into its AdvLayerSaveRecord.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/task.h"
#include "display/curve_track.h"
#include "display/figure/figure.h"
#include "display/mask/mask.h"

class CAdvLayerSub;
class CSprite;
class CSurface;
struct AdvLayerSaveRecord;

inline constexpr int32_t kLayerTaskKind = 53;
inline constexpr float kLayerBasePriority = 3000.0f;
inline constexpr int32_t kLayerSlotCount = 128;
inline constexpr int32_t kLayerPasteCount = 5;
inline constexpr int32_t kLayerCounterCount = 5;
// A pivot still to be computed: the layer was loaded while a scene skip ran.
inline constexpr int32_t kPivotPending = -9999;

// One eased move of the position (two axes), the scale (two) or the rotation (one).
struct LayerTween {
  int32_t kind = 0;
  int32_t length = 1;
  int32_t frame = 0;
  float start[2] = {0.0f, 0.0f};
  float control[2] = {0.0f, 0.0f};
  float end[2] = {0.0f, 0.0f};
};

struct LayerScalePoint {
  int32_t frames;
  float scaleX;
  float scaleY;
};

struct LayerAnglePoint {
  int32_t frames;
  float angle;
};

struct LayerPaste {
  bool used = false;
  std::string fileName;  // at most 127 bytes
  int32_t x = 0;
  int32_t y = 0;
  int32_t kind = 3;
  float alpha = 1.0f;
};

// A number display with the gauge that may go with it. Its position is the figure's offset.
struct LayerCounter {
  LayerCounter() = default;
  ~LayerCounter();
  LayerCounter(const LayerCounter&) = delete;
  LayerCounter& operator=(const LayerCounter&) = delete;

  CSurfaceFigure figure;
  bool fade = false;
  int32_t alphaStep = -12;
  bool gauge = false;
  CSurface* gaugeImage = nullptr;  // owned
  float gaugeX = 0.0f;
  float gaugeY = 0.0f;
};

class CAdvLayer : public Task {
 public:
  CAdvLayer();
  CAdvLayer(bool loop, bool rightHalfAlpha, int32_t loopFrame, const std::string& file);
  // Empties the host slot that still points here (and that record's in-use byte) and detaches
  // the children, which then delete themselves at their next update.
  ~CAdvLayer() override;
  CAdvLayer(const CAdvLayer&) = delete;
  CAdvLayer& operator=(const CAdvLayer&) = delete;

  void Update() override;
  void Draw() override;

  // --- identity and sizes
  std::string GetFileName() const { return fileName; }
  CAdvLayerSub* GetLayerSub() const { return layerSub; }
  bool IsSpine() const;
  bool IsSpritePlaying() const;
  int32_t GetImageWidth() const;
  int32_t GetImageHeight() const;
  int32_t GetX() const;
  // The parent while it is alive; null otherwise.
  CAdvLayer* LivingParent() const;
  // Hangs the layer under `newParent` (null: no parent). A parent that would close a cycle is
  // refused and logged; false then.
  bool SetParent(CAdvLayer* newParent);
  CAdvLayer* GetParent() const { return parent; }

  // --- setters
  void SetPosition(float x, float y);
  void SetScale(float sx, float sy);
  void SetAlpha(float a) { alpha = a; }
  void SetAngle(float degrees) { angle = degrees; }
  void SetCameraEnabled(bool on) { cameraEnabled = on; }
  // Pivot and the sprite's centre.
  void SetPivot(int32_t x, int32_t y);
  void SetMotionIndex(int32_t index);

  // --- image
  bool LoadSprite(bool loop, bool rightHalfAlpha, int32_t loopFrame, bool resetPivot,
                  const std::string& file);
  bool ChangeImage(int32_t newDisplayMode, const std::string& file);
  // Looping off, or on: a movie that never loops (loop frame -1) stays off; one the player does
  // not loop itself returns to its first frame at every end; one that returns to a frame of its
  // own keeps that frame. The script's loop switch and a restored layer both go through here.
  void SetLooping(bool on);
  void FitToScreen();
  bool SetSpineSkin(const std::string& name);
  void SetSpineAnimation(const std::string& name, bool once);
  void EnsureScreenSurface();
  void ResetLayerSub(const std::string& file);
  // Composes the file into a single image's picture and records the paste (the first five only).
  void PasteImage(int32_t x, int32_t y, int32_t kind, const std::string& file, float pasteAlpha);
  // After the graphics device came back: a picture with pastes is read from its file again and
  // the remembered pastes composed into it once more; an effect is loaded and started again on
  // the new effect runtime.
  void RestoreAfterDeviceReset();

  // --- motion
  void MoveTo(float x, float y, int32_t frames, int32_t kind);
  void ScaleTo(float sx, float sy, int32_t frames, int32_t kind);
  void RotateTo(float degrees, int32_t frames, int32_t kind);
  void SetScalePath(bool loop);
  void SetRotationPath(bool loop);
  // Frees both position curves and empties their key lists.
  void ReleaseCurves();
  // Follows the keys of both position tracks, eased by curve `kind`, from the position the
  // layer has now (the first key's value stands for it) to the last key, which becomes the base.
  void StartPositionPath(uint32_t kind, bool loop);
  // Below one frame (or during a scene skip) the layer is deleted at once; true then.
  bool FadeOut(float frames, int32_t delay);
  // Layers fading away at once, at most: past that the one nearest its end, other than the one
  // just asked to fade, goes at once, so what a script that fades layers out faster than they go
  // keeps is bounded.
  static constexpr int32_t kMaxFadingLayers = 128;

  // --- placement
  int32_t GetScreenX(bool relative, bool inner) const;
  int32_t GetScreenY(bool relative, bool inner) const;
  float GetWorldScaleX(bool relative) const;
  float GetWorldScaleY(bool relative) const;
  float GetWorldRotation() const;
  float GetWorldAlpha() const;
  float GetWorldPreviousAlpha() const;

  // --- saving
  void SaveToRecord(AdvLayerSaveRecord& record) const;
  void LoadFromRecord(AdvLayerSaveRecord& record);

  // The sprites (owned).
  CSprite* sprite = nullptr;
  CSprite* seeThroughSprite = nullptr;
  int32_t seeThroughLevel = 0;
  CSprite* previousSprite = nullptr;
  bool spriteLoaded = false;
  int32_t frameCounter = 0;
  int32_t motionIndex = 0;

  // Placement.
  float positionX = 0.0f, positionY = 0.0f;
  float depthZ = 1024.0f;
  float pivotX = 0.0f, pivotY = 0.0f;
  float previousPivotX = 0.0f, previousPivotY = 0.0f;
  float previousScaleX = 1.0f, previousScaleY = 1.0f;
  float baseX = 0.0f, baseY = 0.0f, baseZ = 0.0f;
  float moveOffsetX = 0.0f, moveOffsetY = 0.0f;
  float alpha = 1.0f;
  float fadeFactor = 1.0f;
  float previousFactor = 1.0f;
  float previousFactorBase = 1.0f;
  float alphaOffset = 0.0f;
  float scaleX = 1.0f, scaleY = 1.0f;
  float scaleOffsetX = 0.0f, scaleOffsetY = 0.0f;
  float angle = 0.0f;
  float rotationOffset = 0.0f;

  // Overlap cross-fade counters.
  int32_t fadeInCounter = 0;
  int32_t fadeOutCounter = 0;
  int32_t fadeOutDelay = 0;

  // Modes: display mode 3 cross-fades from the previous image; anchor 1 centres horizontally on
  // the image, 2 follows the mouse; draw mode is the engine blend kind.
  int32_t displayMode = 0;
  int32_t anchorMode = 0;
  int32_t drawMode = 0;
  bool rightHalfAlpha = false;
  // Set for a name with "(l": loopFrame 0 loops in the movie player, above 0 the update jumps
  // back to that frame at every end.
  bool loop = false;
  int32_t loopFrame = 0;
  uint8_t reservedFlag = 0;
  float playSpeed = 1.0f;
  float colourR = 1.0f, colourG = 1.0f, colourB = 1.0f;

  std::string skinName;
  std::string baseAnimation;
  std::string fileName;  // lower case
  std::string displayName;

  int32_t shakeFrames = 0;
  int32_t shakePower = 0;
  // Raised by 10 for each water-gun drop that hits the layer; cools by 1 a frame.
  int32_t hitHeat = 0;

  bool cameraEnabled = true;
  bool depthMode = false;
  bool screenTransform = true;
  bool changed = false;
  // Set by the first update: until then no frame has had the layer on screen (it came with the
  // statements of the frame running now), whether or not the machine found time to draw it.
  bool everUpdated = false;

  // Fade block.
  float fadeFrom = 1.0f, fadeTo = 1.0f;
  float fadeLength = 60.0f, fadeRemaining = 60.0f, fadeDelay = 0.0f;

  LayerTween positionTween;
  LayerTween scaleTween;
  LayerTween rotationTween;

  CurveTrack pathX;
  CurveTrack pathY;
  bool positionPathLoop = false;

  std::vector<LayerScalePoint> scalePoints;
  int32_t scalePathKind = 0;
  bool scalePathLoop = false;
  int32_t scaleSlotX = -1, scaleSlotY = -1;

  std::vector<LayerAnglePoint> anglePoints;
  int32_t rotationPathKind = 0;
  bool rotationPathLoop = false;
  int32_t rotationSlot = -1;

  CurveTrack alphaTrack;

  bool underChara = false;
  bool underCg = false;

  std::array<LayerPaste, kLayerPasteCount> pastes;
  int32_t pasteCount = 0;

  std::array<LayerCounter, kLayerCounterCount> counters;

  CMask mask;
  std::string maskFileName;

  CSurface* workSurface = nullptr;  // owned
  // Bit 0 Gaussian, bit 4 trail, bit 8 monotone.
  int32_t filterBits = 0;
  float gaussStrength = 0.0f;
  float monoCr = 0.0f, monoCb = 0.0f;
  float trailKeep = 0.0f;

 private:
  void InitState();
  // The file composed into a single image's picture; nothing while a scene skip runs.
  void ComposePaste(int32_t x, int32_t y, int32_t kind, const std::string& file, float pasteAlpha);
  bool SceneSkipping() const;
  void ReleaseSprites();
  // Movie loop and motion end; true when the layer deleted itself.
  bool StepMovieEnd();
  // Fade block and overlap counters; true when the layer deleted itself.
  bool StepFades();
  void StepTweens();
  void StepPositionTween();
  void StepScaleTween();
  void StepRotationTween();
  void StepCounters();
  void DrawSprites(int32_t x, int32_t y, int32_t blendKind);
  void DrawCounters(int32_t x, int32_t y, float sx, float sy, float a);
  void DrawFilters();
  void DrawDebugLabel();
  float SumX() const { return baseX + positionX + moveOffsetX; }
  float SumY() const { return baseY + positionY + moveOffsetY; }

  CAdvLayer* parent = nullptr;
  // Set when the parent died: the layer deletes itself at its next update.
  bool parentLost = false;
  CAdvLayerSub* layerSub = nullptr;

  // Every layer alive, so that a dying parent finds its children.
  CAdvLayer* prevLayer = nullptr;
  CAdvLayer* nextLayer = nullptr;
  static CAdvLayer* firstLayer;
};

// One step of a keyframe track around `base`: the track's value goes to `offset` while it runs;
// at its end a looping track is built again from the value shown (base moves there), another
// one leaves offset 0. `freeAtEnd` frees a finished track's curve slot. True while it has a slot.
bool StepLayerTrack(CurveTrack& track, float& base, float& offset, bool freeAtEnd);

// The offset of an eased tween of `kind` at frame c of length L, between start, control and end.
float EvaluateLayerTween(int32_t kind, int32_t c, int32_t length, float start, float control,
                         float end);
