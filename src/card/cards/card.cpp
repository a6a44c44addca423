// The card's making, the announcements it shows and its per-frame update; its drawing is in
// card_draw.cpp.
#include "card/cards/card.h"

#include <unordered_map>

#include "base/log.h"
#include "card/card_live_handle.h"
#include "card/card_master.h"
#include "card/cards/card_desc.h"
#include "card/cards/card_effects.h"
#include "card/cards/card_figure_effect.h"
#include "card/cards/card_image_path.h"
#include "card/rules/card_random.h"
#include "display/screen_host.h"
#include "display/sprite.h"
#include "io/button_host.h"
#include "io/input.h"
#include "io/sound_channels.h"

namespace {

constexpr const char* kBackImage = "card\\card_back1.png";
constexpr const char* kFigureImage = "card\\card_figure.png";
constexpr const char* kEcstasyEffect = "card\\effect\\lumora\\Ecstasy.efk";
constexpr const char* kEcstasySound = "card\\se\\powerPlayer.WAV";
constexpr int32_t kFigureCells = 12;

// The card task of each state a card holds.
std::unordered_map<const CardBattleState*, CCard*>& CardOfState() {
  // Created on first use. Place adds the entry and the destructor removes it, so a state's address
  // leads to a card that still exists.
  static std::unordered_map<const CardBattleState*, CCard*> cards;
  return cards;
}

const char* StarImage(int32_t rarity) {
  switch (rarity) {
    case kCardRarityRare:
      return "card\\star_02.png";
    case kCardRarityOriginRare:
      return "card\\star_03.png";
    case kCardRaritySpecialRare:
      return "card\\star_04.png";
    default:
      return "card\\star_01.png";
  }
}

void LoadFigure(CSurfaceFigure& figure) {
  figure.Load(kFigureCells, kFigureImage);
  figure.noCounting = true;
  figure.centred = true;
  // Plus and minus take the last two of the kFigureCells cells; a figure image laid out otherwise
  // needs all three numbers changed.
  figure.plusCell = 10;
  figure.minusCell = 11;
}

// A place relative to the screen centre, on the screen through the camera.
void ThroughCamera(const ScreenCamera& camera, float x, float y, float* toX, float* toY) {
  *toX = (x - camera.x) * camera.zoomX + static_cast<float>(camera.centreX);
  *toY = (y - camera.y) * camera.zoomY + static_cast<float>(camera.centreY);
}

}  // namespace

// The parts every card shares, each held in its member.
struct CCard::CardPart {
  // A pointer to member, so one table row gives both the picture's name and the member that holds
  // it. A new row is then picked up by LoadSprites and PicturesOf alike.
  SharedSprite CCard::*sprite;
  const char* name;
};

const CCard::CardPart CCard::kCardParts[] = {
    {&CCard::shadow, "card\\shadow.png"},
    {&CCard::costIcon, "card\\cost.png"},
    {&CCard::attackIcon, "card\\attack.png"},
    {&CCard::hitpointIcon, "card\\hitpoint.png"},
    {&CCard::attackReadyIcon, "card\\icon\\cardicon_003_attackOK.png"},
    {&CCard::blockReadyIcon, "card\\icon\\cardicon_004_defenseOK.png"},
    {&CCard::hasteIcon, "card\\icon\\cardicon_0002_keikai.png"},
    {&CCard::chargeIcon, "card\\icon\\cardicon_0004_sensei.png"},
    {&CCard::stopIcon, "card\\icon\\cardicon_0003_teishi.png"},
    {&CCard::slowIcon, "card\\icon\\cardicon_0001_donjyu.png"},
    {&CCard::shadowAssaultIcon1, "card\\icon\\cardicon_0005_Sassault01.png"},
    {&CCard::shadowAssaultIcon2, "card\\icon\\cardicon_0005_Sassault02.png"},
    {&CCard::absorbIcon, "card\\icon\\cardicon_0006_absorb.png"},
};

// Gives names without loading anything. It has to stay in step with what the record constructor,
// LoadSprites and LoadFigure use.
std::vector<std::string> CCard::PicturesOf(const CardData& record) {
  std::vector<std::string> names = {GetCardImagePath(record), StarImage(record.rarity), kBackImage};
  for (const CardPart& part : kCardParts) names.emplace_back(part.name);
  names.emplace_back(kFigureImage);
  return names;
}

CCard::CCard(float x, float y, const CardData& record, float scaleX, float scaleY)
    : Task(kPriority), liveSerial(RegisterLiveObject(this)) {
  // Place comes first, so that the state has its sink and random source before the record and the
  // voice are handled.
  Place(x, y, scaleX, scaleY);
  state.InitFromRecord(&record);
  imageName = GetCardImagePath(record);
  LoadSprites(imageName, kBackImage);
  star.Acquire(StarImage(record.rarity), true);
  state.PlayVoice(kCardVoiceBattleStart);
}

// Makes a card from picture names alone: no record is passed to the state, no star is loaded and
// no starting voice is asked for.
CCard::CCard(float x, float y, float scaleX, float scaleY, const std::string& front,
             const std::string& backImage)
    : Task(kPriority), liveSerial(RegisterLiveObject(this)) {
  Place(x, y, scaleX, scaleY);
  imageName = front;
  LoadSprites(front, backImage);
}

void CCard::Place(float x, float y, float scaleX, float scaleY) {
  kind = kKind;
  CardOfState()[&state] = this;
  state.sink = this;
  state.rand = &MainCardRandomSource();
  CardMotion& motion = state.motion;
  // Start and target equal the current place, so no movement is pending. The cast drops the
  // fraction: 99.7 becomes 99.
  motion.x = motion.startX = motion.targetX = static_cast<int32_t>(x);
  motion.y = motion.startY = motion.targetY = static_cast<int32_t>(y);
  motion.scaleX = motion.startScaleX = motion.targetScaleX = scaleX;
  motion.scaleY = motion.startScaleY = motion.targetScaleY = scaleY;
}

CCard::~CCard() {
  // Deleting null does nothing, so this also holds when no description window is open.
  delete descWindow.Get();
  descWindow.Reset();
  // Without this, Owning could return a pointer to a deleted card for a state at the same address.
  CardOfState().erase(&state);
  ForgetLiveObject(liveSerial);
}

CCard* CCard::Owning(const CardBattleState* cardState) {
  const auto it = CardOfState().find(cardState);
  return it == CardOfState().end() ? nullptr : it->second;
}

void CCard::LoadSprites(const std::string& front, const std::string& backImage) {
  face.Acquire(front, true);
  // Logged once, here: a card without its picture draws nothing for its face.
  if (!face.Get() || !face.Get()->loaded) {
    LogError("CARD画像データが見つかりません{%s]", front.c_str());
  }
  back.Acquire(backImage, true);
  for (const CardPart& part : kCardParts) (this->*part.sprite).Acquire(part.name, true);
  LoadFigure(costFigure);
  LoadFigure(powerFigure);
  LoadFigure(toughnessFigure);
}

void CCard::PlayEcstasy() {
  // The flag sits in the state and is set before the effect is spawned, so further calls do
  // nothing until it is cleared.
  if (state.ecstasyShown) return;
  state.ecstasyShown = true;
  state.SpawnEffect(0, kEcstasyEffect, kEcstasySound);
}

void CCard::SetCountLabel(int32_t n) {
  // The font is set up at the first label, so a card that shows no count does not need one.
  if (!labelFontSet) {
    label.SetupFont();
    labelFontSet = true;
  }
  labelCount = n;
  label.SetText("x" + std::to_string(n));
  labelShown = true;
}

bool CCard::IsClicked() const {
  // Before the first layout the edges that PointInside compares with have not been worked out, so
  // no click counts.
  if (!state.clickable || !laidOut) return false;
  const CInput* input = g_buttonHost.input;
  if (!input || !PointInside(input->GetMouseX(), input->GetMouseY())) return false;
  return input->IsDecidePressed() || input->IsAltDecidePressed();
}

bool CCard::PointInside(int32_t x, int32_t y) const {
  const float px = static_cast<float>(x);
  const float py = static_cast<float>(y);
  // Uses the full height on both sides, whatever the edge factors do to the drawn shape. The
  // comparisons are strict, so a point exactly on the border is outside, and so is any point when
  // the width is 0.
  return px > quadLeft && px < quadRight && py > screenY - height / 2.0f &&
         py < screenY + height / 2.0f;
}

void CCard::OnEffect(const CardEffectCall& call) {
  SpawnCardEffect(call);
}

void CCard::OnFigurePopup(const CardBattleState&, int value, CardFigureImage image) {
  // Just the coordinates are filled in; laidOut stays false, so clicks still wait for a real
  // layout.
  if (!laidOut) {
    // Not yet updated: the state's place through the camera.
    ThroughCamera(CurrentScreenCamera(), static_cast<float>(state.motion.x),
                  static_cast<float>(state.motion.y), &screenX, &screenY);
  }
  ShowCardFigure(screenX, screenY, value, CardFigureImageFile(image));
}

void CCard::OnVoice(const CardBattleState&, int, const std::string& line) {
  // Made at the first line and then reused. Stopping it before playing means a new line cuts off
  // the card's previous one.
  if (!voice) voice = std::make_unique<CVoice>();
  voice->Stop();
  voice->Play(false, 0, CardTextToUtf8(line), 1.0f);
}

void CCard::Update() {
  // Without stepsState this method neither advances the state nor deletes the card; a state marked
  // deleted then merely skips the layout.
  if (stepsState) {
    // Read before Step, so a card that was waiting as the frame began skips its layout even if
    // Step ends the wait.
    const bool waiting = state.waitFrames > 0;
    state.Step();
    if (state.deleted) {
      // No member may be touched after this, hence the return right behind it. A card that does
      // not delete itself stays allocated for its owner.
      if (deletesItself) delete this;
      return;
    }
    if (waiting) return;
    // A fade-in ends fully opaque (its last step alone would leave it a step short).
    CardMotion& motion = state.motion;
    // A fade without a length (fadeTotal 0) is left out, so its alpha is not forced to 1.
    if (motion.fadeMode == 1 && motion.fadeTotal > 0 && motion.fadeRemaining == 0) {
      motion.alpha = 1.0f;
    }
  } else if (state.deleted) {
    return;
  }
  // Has to be chosen before StepLayout, which takes the card's size from this picture.
  shown = state.motion.side == 1 ? back.Get() : face.Get();
  StepLayout();
  StepDescription();
}

void CCard::StepLayout() {
  const CInput* input = g_buttonHost.input;
  const int32_t mouseX = input ? input->GetMouseX() : 0;
  const int32_t mouseY = input ? input->GetMouseY() : 0;
  const CardMotion& motion = state.motion;

  // mouseInside is still the last frame's value, since it depends on the size worked out below;
  // the zoom follows the mouse one frame late.
  hoverScale = state.hoverZoom && mouseInside ? kHoverScale : 1.0f;
  // Without a loaded picture the card counts as 1 by 1 pixel, so the layout still runs and gives a
  // place.
  int32_t imageWidth = 1;
  int32_t imageHeight = 1;
  if (shown && shown->sources[0]) {
    imageWidth = shown->sources[0]->width;
    imageHeight = shown->sources[0]->height;
  }
  width = static_cast<float>(imageWidth) * motion.widthFactor * motion.scaleX * hoverScale;
  height = static_cast<float>(imageHeight) * motion.heightFactor * motion.scaleY * hoverScale;

  const ScreenCamera camera = CurrentScreenCamera();
  // `clicked` is also from the last frame. Start is moved along with the current place; with
  // centreX 512 a mouse at 700 gives 188.
  if (clicked && state.draggable && input) {
    state.motion.x = state.motion.startX = mouseX - camera.centreX;
    state.motion.y = state.motion.startY = mouseY - camera.centreY;
    // Enlarged before the edges are computed, so the drawn shape and the clickable area grow
    // together.
    width *= 1.2f;
    height *= 1.2f;
    // Set just when it is 0, so holding the drag does not restart the count.
    if (dragMarker == 0) dragMarker = 30;
  }

  // `motion` refers to state.motion, so a place changed by the drag above is already used here.
  const float x = static_cast<float>(motion.x + offsetX + state.shakeX);
  const float y = static_cast<float>(motion.y + offsetY + state.shakeY);
  ThroughCamera(camera, x, y, &screenX, &screenY);

  quadLeft = screenX - width / 2.0f;
  quadRight = screenX + width / 2.0f;
  // The edge factors let the left and right sides differ in height. With screenY 400, height 300
  // and a left factor of 0.8 the left side runs from 280 to 520.
  leftTop = screenY - height * motion.leftEdgeFactor / 2.0f;
  leftBottom = screenY + height * motion.leftEdgeFactor / 2.0f;
  rightTop = screenY - height * motion.rightEdgeFactor / 2.0f;
  rightBottom = screenY + height * motion.rightEdgeFactor / 2.0f;
  laidOut = true;

  // The mouse tests need this frame's edges and laidOut set, so they come last; IsClicked repeats
  // the test and adds the button.
  mouseInside = input != nullptr && PointInside(mouseX, mouseY);
  hovered = state.clickable && mouseInside ? 1 : 0;
  clicked = IsClicked() ? 1 : 0;
  state.hovered = hovered != 0;
  state.clicked = clicked != 0;
}

void CCard::StepDescription() {
  if (!mouseInside) {
    delete descWindow.Get();
    descWindow.Reset();
    return;
  }
  // An open window is kept while the mouse stays inside, so it is not rebuilt every frame. A card
  // without a record has nothing to describe.
  if (!state.hasDescription || descWindow.Get() || !state.record) return;
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
  LogicalScreenSize(&screenWidth, &screenHeight);
  // Puts the window on the other side from the card: on a screen 1024 wide a card at 300 is left
  // of 512, so the window goes to 800.
  const float x = screenX < static_cast<float>(screenWidth) / 2.0f ? 800.0f : 200.0f;
  descWindow = LiveHandle<CCardDesc>(new CCardDesc(x, 130.0f, *state.record));
}
