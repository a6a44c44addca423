// The button's life: construction and images, the per-frame animation, hit tests and presses.
#include "io/button.h"

#include <imgui.h>

#include <algorithm>

#include "display/sprite.h"
#include "display/sprite_host.h"
#include "io/button_host.h"
#include "io/mouse_cursor.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "settings/global_config.h"

ButtonHost g_buttonHost;

CButton::CButton(float xArg, float yArg, ButtonOwner* ownerArg)
    : Task(kPriority), x(xArg), y(yArg), owner(ownerArg) {
  kind = kKind;
}

CButton::~CButton() {
  for (CSprite** image : {&normalImage, &overImage, &pressedImage, &disabledImage, &hoverImage,
                          &overlayImage, &fillImage, &markSprite}) {
    ReleaseImage(*image);
  }
  for (ImageDecoration& d : imageDecorations) ReleaseImage(d.sprite);
  for (RectDecoration& d : rectDecorations) ReleaseImage(d.sprite);
}

// A missing image, another sprite kind or an empty source counts as 1 pixel, so a size is never 0
// for want of a picture.
int32_t CButton::ImageWidth(const CSprite* sprite) {
  if (sprite == nullptr || sprite->kind != kSpriteImage || !sprite->sources[0]) return 1;
  return sprite->sources[0]->width;
}

int32_t CButton::ImageHeight(const CSprite* sprite) {
  if (sprite == nullptr || sprite->kind != kSpriteImage || !sprite->sources[0]) return 1;
  return sprite->sources[0]->height;
}

CSurface* CButton::LoadedSurface(const CSprite* sprite) {
  if (sprite == nullptr || sprite->kind != kSpriteImage || !sprite->sources[0]) return nullptr;
  CSurface* surface = sprite->sources[0].get();
  return surface->loaded && surface->graph != -1 ? surface : nullptr;
}

// The pointer is cleared through the reference, so a second release of the same member does
// nothing.
void CButton::ReleaseImage(CSprite*& sprite) {
  if (sprite != nullptr && g_spriteHost.cache != nullptr) g_spriteHost.cache->Release(sprite);
  sprite = nullptr;
}

CSprite* CButton::AcquireImage(const std::string& name) {
  if (name.empty() || g_spriteHost.cache == nullptr) return nullptr;
  const int32_t slot = g_spriteHost.cache->Acquire(true, false, true, name);
  return slot < 0 ? nullptr : g_spriteHost.cache->Get(slot);
}

void CButton::SetImages(const std::string& normal, const std::string& over,
                        const std::string& pressed, const std::string& disabled) {
  const std::pair<const std::string*, CSprite**> images[] = {{&normal, &normalImage},
                                                             {&over, &overImage},
                                                             {&pressed, &pressedImage},
                                                             {&disabled, &disabledImage}};
  for (const auto& [name, image] : images) {
    // An empty name keeps the picture that is there, whereas SetImage and SetOverlayImage drop
    // theirs on an empty name.
    if (name->empty()) continue;
    ReleaseImage(*image);
    *image = AcquireImage(*name);
  }
}

void CButton::SetImage(const std::string& name) {
  ReleaseImage(normalImage);
  normalImage = AcquireImage(name);
}

void CButton::SetOverlayImage(const std::string& name, int32_t imageX, int32_t imageY) {
  ReleaseImage(overlayImage);
  overlayImage = AcquireImage(name);
  overlayX = imageX;
  overlayY = imageY;
}

void CButton::ReleasePanel() {
  ReleaseImage(panelSprite);
}

float CButton::OwnerX(bool ignoreScroll) const {
  return owner->offsetX + owner->shiftX - (ignoreScroll ? 0.0f : owner->scrollX);
}

float CButton::OwnerY(bool ignoreScroll) const {
  return owner->offsetY + owner->shiftY - (ignoreScroll ? 0.0f : owner->scrollY);
}

float CButton::GetX() {
  float value = x + slideX + OwnerX(fixed) - liftX + offsetX;
  if (centered) value -= ImageWidth(normalImage) / 2;
  return value;
}

float CButton::GetY() {
  float value = y + OwnerY(fixed) - liftY + offsetY;
  if (centered) value -= ImageHeight(normalImage) / 2;
  return value;
}

float CButton::GetWidth() {
  return static_cast<float>(ImageWidth(normalImage));
}

float CButton::GetHeight() {
  return static_cast<float>(ImageHeight(normalImage));
}

bool CButton::Chosen() const {
  return (boundFlag != nullptr && *boundFlag == boundValue) || selected;
}

void CButton::ClipToOwner() const {
  if (owner->clip) {
    SetDrawArea(owner->clipLeft, owner->clipTop, owner->clipRight, owner->clipBottom);
  }
}

// Takes the size of the current draw target, not of the screen, so it also fits while drawing into
// an off-screen picture.
void CButton::ResetClip() {
  int width = 0, height = 0;
  GetGraphSize(GetDrawScreen(), &width, &height);
  SetDrawArea(0, 0, width, height);
}

void CButton::Press() {
  // A button already in state 2 ignores further presses, or a toggle would flip back.
  if (state == 2) return;
  stateTime = 0;
  state = 2;
  if (boundFlag == nullptr) return;
  // Toggling wins over pair mode. A pair button writes the opposite of its own value: with
  // boundValue true the flag becomes false, and HitTest then refuses the button until the flag
  // returns.
  if (toggles) {
    *boundFlag = !*boundFlag;
  } else {
    *boundFlag = pairMode ? !boundValue : boundValue;
  }
}

void CButton::Update() {
  if (deleteMe) {
    delete this;
    return;
  }
  if (owner->suspended || !active) return;
  // Compares with the last value seen, so a flag changed elsewhere starts the wipe as well.
  if (pairMode && boundFlag != nullptr && *boundFlag != lastBound) {
    lastBound = *boundFlag;
    wipeTimer = wipeLength;
  }
  CountFrame(stateTime);
  CountFrame(appearTime);
  if (wipeTimer > 0) --wipeTimer;
  UpdateTyping();
  UpdateAppearance();
  // Loses 0.05 a frame, about 20 frames from full to none. State 1 is tested after the decay, so
  // it holds the value at exactly 1.
  if (highlight > 0.0f) highlight = std::max(0.0f, highlight - 0.05f);
  if (state == 1) highlight = 1.0f;
  if (state == 2 && pairMode) wipeTimer = wipeLength;
  UpdateBounce();
  CountFrame(panelTimer);
}

void CButton::UpdateTyping() {
  if (!typingActive) return;
  const int32_t speed = g_globalConfig ? g_globalConfig->messageSpeed : 50;
  // Speed 50 adds one character a frame and 25 adds half of one; above 97 the whole text is due at
  // once. Once the text has been shown in full, it starts over.
  typingChars += speed / 50.0f;
  if (typingChars >= 9999.0f || speed > 97) typingChars = 9999.0f;
  if (typingText.allShown || typingText.readPosition >= typingText.textLength) {
    typingChars = 0.0f;
    typingText.SetText(typingSource);
  }
  typingText.edge = g_globalConfig ? g_globalConfig->enableFontEdge : true;
  typingText.shadow = g_globalConfig ? g_globalConfig->enableFontShadow : false;
  typingText.bold = g_globalConfig ? g_globalConfig->enableFontBold : true;
}

void CButton::UpdateAppearance() {
  if (!appearing) return;
  const int32_t t = appearTime;
  if (appearKind == 1) {
    alpha = std::min(t, 15) / 15.0f;
    if (t >= 15) appearing = false;
  } else if (appearKind == 2) {
    // Slides in from 128 to the left, slowing down: the steps are 30, 29, 28 and so on, and their
    // sum reaches 465 at t = 30. At t = 10 the sum is 255, which gives 70.2 - 128, about -57.8.
    const int32_t s = (61 - t) * t / 2;
    slideX = s * 128 / 465.0f - 128.0f;
    alpha = std::min(t, 30) / 30.0f;
    if (t >= 30) {
      appearing = false;
      slideX = 0.0f;
    }
  } else {
    appearing = false;
  }
}

void CButton::UpdateBounce() {
  const int64_t length = bounceLength;
  const int64_t total = EasedTotal(length);
  // The total is a divisor below, so a total of 0 ends the bounce just as a spent count does.
  if (bounceRemaining < 1 || total <= 0) {
    bounceX = bounceY = 0.0f;
    return;
  }
  --bounceRemaining;
  const float left = 1.0f - static_cast<float>(EasedSteps(length, length - bounceRemaining)) /
                                static_cast<float>(total);
  bounceX = bounceStartX * left;
  bounceY = bounceStartY * left;
}

bool CButton::HitTest(int32_t px, int32_t py) {
  // Cleared first, so each early return below leaves the button unhovered.
  hovered = false;
  if (!clickable || !active || owner->locked) return false;
  if (!fixed && owner->clip &&
      !(owner->clipLeft < px && px < owner->clipRight && owner->clipTop < py &&
        py < owner->clipBottom)) {
    return false;
  }
  // The mouse belongs to an ImGui window under it or to an ImGui item in use. The context is
  // tested first because these calls need one.
  if (ImGui::GetCurrentContext() != nullptr &&
      (ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow) || ImGui::IsAnyItemActive())) {
    return false;
  }
  if (pairMode && ((boundFlag != nullptr && *boundFlag != boundValue) || selected)) return false;
  int32_t w = hitWidth > 0 ? hitWidth : ImageWidth(normalImage);
  const int32_t h = hitHeight > 0 ? hitHeight : ImageHeight(normalImage);
  // Only one cell's share of the image width counts: 300 wide with 3 cells gives 100. A width set
  // by hitWidth is taken as it is.
  if (cellCount > 0 && hitWidth <= 0) w /= cellCount;
  // Wide, as screens may give any inset.
  int64_t left = hitInset, top = hitInset, right = int64_t{w} - hitInset,
          bottom = int64_t{h} - hitInset;
  // Centred buttons take half the size on each side and ignore hitInset.
  if (centered) {
    left = -(w / 2);
    right = w / 2;
    top = -(h / 2);
    bottom = h / 2;
  }
  // The same terms as GetX and GetY without the lift, so a lifted button keeps its hit area in
  // place.
  const float bx = x + slideX + offsetX + OwnerX(fixed);
  const float by = y + offsetY + OwnerY(fixed);
  const bool hit = bx + static_cast<float>(left) < px && px < bx + static_cast<float>(right) &&
                   by + static_cast<float>(top) < py && py < by + static_cast<float>(bottom);
  if (!hit) return false;
  hovered = true;
  if (g_buttonHost.mouseCursor != nullptr) g_buttonHost.mouseCursor->Request(CMouseCursor::kHand);
  return true;
}
