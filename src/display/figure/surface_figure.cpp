/*
 * Draws a number from the cells of one image, held by a sprite borrowed from the shared cache.
 * Load takes the sprite and works out the cell size; ReleaseSprite gives it back before another
 * load and on destruction. CountTo goes through SetValue and then sets countDown, which Draw adds
 * to value and shrinks, while rolling makes Draw put a new number in value each time. Draw returns
 * before touching either when it has nothing to draw, so a hidden figure neither counts nor rolls.
 */
#include "base/log.h"
#include "base/rand.h"
#include "display/blend_mode.h"
#include "display/figure/digit_walk.h"
#include "display/figure/figure.h"
#include "display/sprite.h"
#include "display/sprite_host.h"

CSurfaceFigure::~CSurfaceFigure() {
  ReleaseSprite();
}

void CSurfaceFigure::ReleaseSprite() {
  // Without a cache the main object is gone, and its cache took every sprite with it.
  if (sprite && g_spriteHost.cache) g_spriteHost.cache->Release(sprite);
  sprite = nullptr;
}

bool CSurfaceFigure::Load(int32_t cells, const std::string& spriteName) {
  // The old sprite goes first, so a failure below leaves the figure empty instead of showing the
  // previous picture.
  ReleaseSprite();
  loaded = false;
  name.clear();
  if (cells <= 0) {
    LogError("CSurfaceFigure:\"%s\" cell count %d is not positive", spriteName.c_str(), cells);
    return false;
  }
  cellCount = cells;
  CSpriteHandler* cache = g_spriteHost.cache;
  if (!cache) {
    LogError("CSurfaceFigure:\"%s\" no sprite cache to load from", spriteName.c_str());
    return false;
  }
  const int32_t slot = cache->Acquire(true, false, true, spriteName);
  if (slot < 0) {
    LogError("CSurfaceFigure:\"%s\" the sprite cache is full", spriteName.c_str());
    return false;
  }
  CSprite* acquired = cache->Get(slot);
  // The cache keeps a sprite that failed to load in its slot; it is as missing as no sprite.
  if (!acquired || !acquired->loaded) {
    // Given back here because the sprite field is not set yet, so ReleaseSprite would not reach
    // this one.
    if (acquired) cache->Release(acquired);
    return false;
  }
  sprite = acquired;

  const CSurface* image = sprite->sources[0].get();
  const int32_t w = image ? image->width : 1;
  int32_t h = 1;
  if (sprite->kind == kSpriteImage) {
    h = image ? image->height : 1;
  } else if (sprite->kind == kSpriteSkeleton) {
    h = sprite->anchorY * 2;
  }
  // A 160 x 20 image with 10 cells gives cells of 16 x 20, and a square one is split as a column.
  // The division drops any remainder.
  if (h < w) {
    cellWidth = w / cellCount;
    cellHeight = h;
  } else {
    cellWidth = w;
    cellHeight = h / cellCount;
  }

  // Each successful load resets these three, so an owner sets padding and grouping after it.
  zeroWidth = 0;
  groupSize = 3;
  groupGap = 0;
  loaded = true;
  name = spriteName;
  return true;
}

void CSurfaceFigure::CountTo(int64_t newValue) {
  // Worked out before SetValue, which overwrites value and clears countDown.
  const float fromOld = noCounting ? 0.0f : CountDownFrom(value, newValue, true);
  SetValue(newValue);
  countDown = fromOld;
}

void CSurfaceFigure::SetValue(int64_t newValue) {
  // No count at all: a count-down of -1 would show value - 1 for one draw.
  countDown = 0.0f;
  value = newValue;
  digitString = FigureText(newValue, zeroWidth);
  rolling = false;
}

void CSurfaceFigure::Draw(float x, float y, float alphaFactor, float fx, float fy) {
  if (!visible || !sprite || !sprite->sources[0]) return;
  CSurface& image = *sprite->sources[0];
  SetBlendMode(0, 255);
  if (countDown != 0.0f) digitString = FigureText(TakeCountStep(value, countDown), zeroWidth);

  const float sx = scale * fx;
  const float sy = scale * fy;
  if (rolling) {
    // The rolled number overwrites value, so a later CountTo starts from the last number shown.
    value = g_spriteHost.rand ? g_spriteHost.rand->Range(rollMinimum, rollMaximum) : rollMinimum;
    digitString = FigureText(value, zeroWidth);
  }

  float cx = 0.0f;
  float cy = 0.0f;
  if (centred) {
    const float n = static_cast<float>(digitString.size());
    const float edges = digitString.size() > 1 ? 2.0f * static_cast<float>(cellWidth) : 0.0f;
    cx = -(static_cast<float>(spacing + cellWidth) * n - edges) * sx * 0.5f;
    cy = -static_cast<float>(cellHeight) * sy * 0.5f;
  }

  const bool row = image.width > image.height;
  const float drawAlpha = static_cast<float>(alpha) * alphaFactor / 255.0f;
  const float left = static_cast<float>(offsetX) + x + cx;
  const float top = static_cast<float>(offsetY + rise) + y + cy;
  const DigitLayout layout{sx, spacing, groupSize, groupGap, false};
  WalkDigits(digitString, static_cast<float>(startX), layout, [&](const DigitGlyph& glyph) {
    int32_t cell = glyph.symbol;
    if (glyph.symbol == kFigureMinus) cell = minusCell;
    if (glyph.symbol == kFigurePlus) cell = plusCell;
    // A cell outside the range draws nothing, but cellWidth is still returned, so its place stays
    // blank.
    if (cell >= 0 && cell < cellCount) {
      image.DrawCell(left + glyph.cursor, top, row ? cell : 0, row ? 0 : cell, row ? cellCount : 1,
                     row ? 1 : cellCount, drawAlpha, sx, sy);
    }
    return cellWidth;
  });
}
