// A layer in its save record and back. Names are cut to their fields without splitting a
// character, and read back only within their fields, whatever a damaged save holds there.
#include <cmath>
#include <cstring>

#include "adv/layers/adv_layer.h"
#include "base/float_to_int.h"
#include "display/sprite.h"
#include "display/surface.h"
#include "settings/save/game_save_record.h"

namespace {

// One byte is kept for the terminator. In a field of 8, six letters and a three-byte character are
// first cut at 7, inside the character, then backed off to 6, which leaves the letters alone.
template <size_t N>
void StoreName(char (&field)[N], const std::string& name) {
  size_t length = name.size() < N - 1 ? name.size() : N - 1;
  // Back off a cut that would fall inside a UTF-8 sequence.
  if (length < name.size()) {
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
  }
  // Clearing the whole field ends the name with a zero and removes the tail of a longer name
  // stored there before.
  std::memset(field, 0, N);
  std::memcpy(field, name.data(), length);
}

// strnlen stops at N, so a field with no terminator gives N characters and no read beyond it.
template <size_t N>
std::string ReadName(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// NaN compares false with every number, so it could not be sorted; infinities are replaced as
// well.
float Finite(float value, float otherwise) {
  return std::isfinite(value) ? value : otherwise;
}

}  // namespace

// Stores base values without the tween offsets, so a layer saved in mid-move comes back at its
// target: position 300 with offset -200 shows 100 but restores at 300.
void CAdvLayer::SaveToRecord(AdvLayerSaveRecord& record) const {
  record.inUse = 1;
  StoreName(record.fileName, fileName);
  record.drawMode = drawMode;
  record.anchorMode = anchorMode;
  record.motionIndex = motionIndex;
  record.priority = priority;
  record.positionX = positionX;
  record.positionY = positionY;
  record.depthZ = depthZ;
  StoreName(record.maskFileName, maskFileName);
  record.maskX = mask.positionX;
  record.maskY = mask.positionY;
  record.maskColour = mask.invert;
  record.maskBackgroundColour = mask.fillBorder;
  record.pivotX = TruncateToInt(pivotX);
  record.pivotY = TruncateToInt(pivotY);
  record.baseX = baseX;
  record.baseY = baseY;
  record.baseZ = baseZ;
  record.angle = angle;
  record.scaleX = scaleX;
  record.scaleY = scaleY;
  record.alpha = alpha;
  record.colour[0] = colourR;
  record.colour[1] = colourG;
  record.colour[2] = colourB;
  record.loop = loop ? 1 : 0;
  record.reservedFlag = reservedFlag;
  record.rightHalfAlpha = rightHalfAlpha ? 1 : 0;
  StoreName(record.skinName, skinName);
  StoreName(record.baseAnimation, baseAnimation);
  record.playSpeed = playSpeed;
  record.cameraEnabled = cameraEnabled ? 1 : 0;
  record.depthMode = depthMode ? 1 : 0;
  record.screenTransform = screenTransform ? 1 : 0;

  for (int k = 0; k < kLayerCounterCount; ++k) {
    const CSurfaceFigure& figure = counters[k].figure;
    AdvLayerCounterRecord& entry = record.counters[k];
    // An unused entry gets only its flag, and its other fields keep whatever the record held. A
    // reader must test the flag first, as LoadFromRecord does; the pastes below follow the same
    // rule.
    entry.inUse = figure.loaded ? 1 : 0;
    if (!figure.loaded) continue;
    StoreName(entry.imageName, figure.name);
    entry.plusCell = figure.plusCell;
    entry.minusCell = figure.minusCell;
    entry.x = figure.offsetX;
    entry.y = figure.offsetY;
    entry.cellCount = figure.cellCount;
    entry.value = figure.value;
    entry.cellWidth = figure.cellWidth;
    entry.zeroFillWidth = figure.zeroWidth;
    entry.rollSwitch = figure.rolling ? 1 : 0;
    entry.rollLow = figure.rollMinimum;
    entry.rollHigh = figure.rollMaximum;
    entry.groupSize = figure.groupSize;
    entry.groupGap = figure.groupGap;
  }
  for (int k = 0; k < kLayerPasteCount; ++k) {
    const LayerPaste& paste = pastes[k];
    AdvLayerPasteRecord& entry = record.pastes[k];
    entry.used = paste.used ? 1 : 0;
    if (!paste.used) continue;
    StoreName(entry.fileName, paste.fileName);
    entry.x = paste.x;
    entry.y = paste.y;
    entry.kind = paste.kind;
    entry.alpha = paste.alpha;
  }
}

// Expects a layer already made with its image: the file name is not read here, while the skin, the
// animation and a pending pivot all depend on the sprite. The record is not const because a
// pending pivot is resolved inside it.
void CAdvLayer::LoadFromRecord(AdvLayerSaveRecord& record) {
  positionX = record.positionX;
  positionY = record.positionY;
  depthZ = record.depthZ;
  baseX = record.baseX;
  baseY = record.baseY;
  baseZ = record.baseZ;
  drawMode = record.drawMode;
  anchorMode = record.anchorMode;
  SetMotionIndex(record.motionIndex);
  scaleX = record.scaleX;
  scaleY = record.scaleY;
  alpha = record.alpha;
  angle = record.angle;
  // A damaged priority must not unsettle the task order.
  SetPriority(Finite(record.priority, kLayerBasePriority));

  // The loop frame comes from the name, which the layer was made from: a "(lN)" movie keeps
  // returning to frame N after a restore, and one the script set looping loops again.
  SetLooping(record.loop != 0);

  reservedFlag = record.reservedFlag;
  rightHalfAlpha = record.rightHalfAlpha != 0;
  colourR = record.colour[0];
  colourG = record.colour[1];
  colourB = record.colour[2];

  const std::string skin = ReadName(record.skinName);
  // The name is kept only when the skeleton accepts it, so skinName does not name a skin that
  // failed to apply.
  if (IsSpine() && sprite->SetSpineSkin(skin)) skinName = skin;
  const std::string animation = ReadName(record.baseAnimation);
  if (!animation.empty()) {
    // Passing false plays it as a loop and makes it the base animation, unless the skeleton lacks
    // the name.
    SetSpineAnimation(animation, false);
  } else if (sprite) {
    baseAnimation.clear();
  }

  playSpeed = record.playSpeed;
  if (sprite) sprite->SetPlaySpeed(playSpeed);
  cameraEnabled = record.cameraEnabled != 0;
  screenTransform = record.screenTransform != 0;

  // LoadSprite leaves the pivot pending when a scene skip keeps the image from loading, and it may
  // be saved that way. It then becomes the image centre in whole pixels: a width of 301 gives 150.
  if (sprite && record.pivotX == kPivotPending && record.pivotY == kPivotPending) {
    record.pivotX = GetImageWidth() / 2;
    record.pivotY = GetImageHeight() / 2;
  }
  SetPivot(record.pivotX, record.pivotY);
  depthMode = record.depthMode != 0;

  const std::string maskName = ReadName(record.maskFileName);
  // An empty name means no mask was saved, and the layer's present mask is left untouched.
  if (!maskName.empty()) {
    EnsureScreenSurface();
    mask.Load(maskName);
    mask.SetPosition(record.maskX, record.maskY);
    maskFileName = maskName;
    mask.invert = record.maskColour;
    mask.fillBorder = record.maskBackgroundColour;
  }

  for (int k = 0; k < kLayerCounterCount; ++k) {
    const AdvLayerCounterRecord& entry = record.counters[k];
    // A slot saved as unused leaves the layer's own counter as it is; it does not clear it.
    if (!entry.inUse) continue;
    CSurfaceFigure& figure = counters[k].figure;
    figure.Load(entry.cellCount, ReadName(entry.imageName));
    figure.offsetX = entry.x;
    figure.offsetY = entry.y;
    figure.plusCell = entry.plusCell;
    figure.minusCell = entry.minusCell;
    figure.SetValue(entry.value);
    figure.groupSize = entry.groupSize;
    figure.groupGap = entry.groupGap;
    figure.zeroWidth = entry.zeroFillWidth;
    figure.cellWidth = entry.cellWidth;
  }
  for (int k = 0; k < kLayerPasteCount; ++k) {
    const AdvLayerPasteRecord& entry = record.pastes[k];
    if (!entry.used) continue;
    // Goes through PasteImage so that each paste is both drawn and listed again for a device
    // reset. It appends at pasteCount, so gaps close up: saved slots 0 and 2 become 0 and 1 on a
    // layer without pastes. During a scene skip it is listed but not drawn.
    PasteImage(entry.x, entry.y, entry.kind, ReadName(entry.fileName), entry.alpha);
  }
}
