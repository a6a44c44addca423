#include "widgets/watergun/water_gun.h"

#include "base/rand.h"
#include "display/particle/effect_host.h"
#include "io/button_host.h"
#include "io/input.h"
#include "settings/global_config.h"
#include "widgets/watergun/water_proof.h"
#include "widgets/widget_host.h"

namespace {

constexpr float kWaterGunPriority = 4500.0f;
constexpr int32_t kConsumeFrames = 30;
constexpr int32_t kLayerSlots = 128;
constexpr char kScopeImage[] = "dlc\\dlc002\\scope.png";

}  // namespace

CWaterGun* CWaterGun::current_ = nullptr;

CWaterGun::CWaterGun(float aimX, float aimY, const std::string& scopeImage)
    : Task(kWaterGunPriority),
      aimX(aimX),
      aimY(aimY),
      assets(std::make_shared<WaterGunAssets>(scopeImage)) {
  kind = kKind;
  current_ = this;
}

CWaterGun::~CWaterGun() {
  if (current_ == this) current_ = nullptr;
}

void CWaterGun::Offer() {
  if (g_globalConfig) g_globalConfig->waterGunAvailable = true;
  // One gun at most: a second would double every shot.
  if (!current_) new CWaterGun(0.0f, 0.0f, kScopeImage);
}

void CWaterGun::Withdraw() {
  // Its drops and drips share its pictures and sounds, and play out.
  delete current_;
}

bool CWaterGun::Active() {
  if (!g_globalConfig || !g_globalConfig->waterGunEnabled) return false;
  const CWidgetHost* story = WidgetStory();
  return story && story->AdvMenusEnabled();
}

void CWaterGun::Update() {
  if (WaterGunHeld()) return;
  // Put away when it stops showing (the option switched off, the ADV menus closed): an armed
  // gun coming back would take the mouse from the text before the player armed it there.
  if (!Active()) {
    mode = kDisarmed;
    return;
  }
  CInput* input = g_buttonHost.input;
  if (!input) return;
  const int32_t mouseX = input->GetMouseX();
  const int32_t mouseY = input->GetMouseY();
  int32_t width = 1, height = 1;
  WaterGunSpriteSize(assets->iconSprites[0], &width, &height);
  const float mx = static_cast<float>(mouseX);
  const float my = static_cast<float>(mouseY);
  const bool over = mx > iconX && my > iconY && mx < iconX + static_cast<float>(width) &&
                    my < iconY + static_cast<float>(height);

  if (over && input->IsDecidePressed()) {
    assets->onSound.Play(false, 0, 0, 1);
    // The click is the icon's: nothing else sees it, and it shoots nothing.
    input->BlockInput(kConsumeFrames);
    if (mode == kArmed) {
      mode = kDisarmed;
    } else {
      mode = kArmed;
      // Holding the button to shoot must not skip text.
      if (g_globalConfig) g_globalConfig->enableLongPressSkip = false;
    }
  }
  iconIndex = over ? 1 : 0;
  if (mode == kArmed) {
    iconIndex = 1;
    aimX = mx;
    aimY = my;
    // The decide button held: a key or pad button, or the left mouse button, which the input
    // turns into a decision only when it is let go.
    const bool held =
        (input->buttons & InputDecide) != 0 || (input->mouseButtons & InputMouseLeft) != 0;
    if (held && cooldown == 0) {
      assets->shotSound.Play(false, 0, 0, 1);
      Fire();
      cooldown = kShotInterval;
    }
  }
  if (cooldown > 0) --cooldown;
}

void CWaterGun::Fire() {
  auto* drop = new CWaterProof(assets);
  if (!drop) return;  // no task heap, or it is full
  CRand& rand = EffectRand();
  const uint32_t r1 = rand.Next();
  const uint32_t r2 = rand.Next();
  const uint32_t r3 = rand.Next();
  const int32_t tx = static_cast<int32_t>(aimX);
  const int32_t ty = static_cast<int32_t>(aimY);
  drop->splashSprite = &assets->splashSprites[r1 % 3];
  drop->crashSprite = &assets->crashSprites[r2 % 3];
  drop->startX = drop->targetX = static_cast<float>(tx);
  drop->targetY = static_cast<float>(ty);
  drop->startY = static_cast<float>(EffectScreenHeight());
  drop->controlY = static_cast<float>(ty - static_cast<int32_t>(r3 % 192 + 64));
  drop->x = drop->startX;
  drop->y = drop->startY;

  // The topmost layer the drop lands on; slot 0 is never hit.
  CWidgetHost* story = WidgetStory();
  if (!story) return;
  for (int32_t slot = kLayerSlots - 1; slot >= 1; --slot) {
    WaterGunLayerView view;
    if (!story->WaterGunLayer(slot, &view)) continue;
    bool hit = false;
    if (view.characterImage && !view.workSurface) {
      // Shown before the switch came on: it renders its picture into a work surface from this
      // frame on, so the next shots can tell where it is.
      story->GiveLayerWorkSurface(slot);
    } else if (view.characterImage) {
      // Only where the picture's rendered dot has some red.
      hit = story->LayerSurfaceRed(slot, tx, ty) != 0;
    } else {
      hit = view.eventCg;
    }
    if (hit) {
      drop->hit = true;
      drop->layerIndex = slot;
      drop->duration = CWaterProof::kHitFrames;
      break;
    }
  }
}

void CWaterGun::Draw() {
  if (!Active()) return;
  const CWidgetHost* story = WidgetStory();
  // The icon follows the message window when it slides away; its click area stays put.
  const int32_t slide = story ? static_cast<int32_t>(story->MessageWindowSlide()) : 0;
  assets->iconSprites[static_cast<size_t>(iconIndex)].Draw(0, static_cast<int32_t>(iconX),
                                                           static_cast<int32_t>(iconY) + slide,
                                                           1.0f, 1.0f, 1.0f, 0.0f, 0);
  if (mode == kArmed) {
    assets->scopeSprite.Draw(0, static_cast<int32_t>(aimX), static_cast<int32_t>(aimY), 1.0f, 1.0f,
                             1.0f, 0.0f, 0);
  }
}
