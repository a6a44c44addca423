// One card on screen: a task around the card's battle state (values, statuses, meters, queued
// hits and heals, motion) that draws the face or back as a quad that flips, moves, scales,
// shakes, fades, glows and reacts to the mouse, with its cost, power and toughness as digit
// figures. It shows what the state announces: effects, rising numbers and the card's voice.
// Positions are relative to the centre of the screen and reach it through the main object's
// camera.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/task.h"
#include "card/card_live_handle.h"
#include "card/rules/card_battle_sink.h"
#include "card/rules/card_battle_state.h"
#include "display/figure/figure.h"
#include "display/text/text.h"
#include "widgets/popups/shared_sprite.h"

class CCardDesc;
class CSprite;
class CVoice;
struct CardData;

class CCard : public Task, public CardBattleSink {
 public:
  static constexpr int32_t kKind = 68;
  static constexpr float kPriority = 3152.0f;
  static constexpr float kZoomedPriority = 3153.0f;
  static constexpr float kHoverScale = 1.5f;

  // The card of a record: face from GetCardImagePath, back "card\card_back1.png", its numbers,
  // star, description and meter rates; plays its battle-start voice.
  CCard(float x, float y, const CardData& record, float scaleX, float scaleY);
  // A card of two pictures, without record: no voices, description or numbers.
  CCard(float x, float y, float scaleX, float scaleY, const std::string& front,
        const std::string& back);
  ~CCard() override;
  CCard(const CCard&) = delete;
  CCard& operator=(const CCard&) = delete;

  int32_t GetSize() override { return static_cast<int32_t>(sizeof(*this)); }
  void Update() override;
  void Draw() override;

  // The pictures a card of this record decodes when it is made: its face and star, then the
  // parts every card shares (back, shadow, badges, status icons, digits). A scene decodes them
  // ahead of time through the sprite cache, so that making the card finds them there.
  static std::vector<std::string> PicturesOf(const CardData& record);

  // The card task that holds the state, or null (a state of the rules' own, or a card gone).
  static CCard* Owning(const CardBattleState& state) { return Owning(&state); }
  // By address only: the state of a card task that is gone is never read.
  static CCard* Owning(const CardBattleState* state);

  // Motion (CardMotion): eased moves and scales (0 frames: at once), flips, fades.
  void MoveTo(int32_t frames, int32_t x, int32_t y) { state.motion.MoveTo(frames, x, y); }
  void ScaleTo(float x, float y, int32_t frames) { state.motion.ScaleTo(x, y, frames); }
  void Flip(int32_t frames) { state.motion.Flip(frames); }
  void ShowFront(int32_t frames) { state.motion.ShowFront(frames); }
  void ShowBack(int32_t frames) { state.motion.ShowBack(frames); }
  void FadeIn(int32_t frames) { state.motion.FadeIn(frames); }
  void FadeOut(int32_t frames) { state.motion.FadeOut(frames); }
  // The card deletes itself on the (frames + 1)-th update from now.
  void DeleteAfter(int32_t frames) { state.motion.ArmAutoDelete(frames); }

  // Values (clamped 0..99, icon on) and the battle operations, announced through this card.
  void SetCost(int32_t value) { state.SetCost(value); }
  void SetPower(int32_t value) { state.SetPower(value); }
  void SetToughness(int32_t value) { state.SetToughness(value); }
  bool TakeDamage(int32_t amount, int32_t delay) { return state.TakeDamage(amount, delay); }
  void ApplyDamage(int32_t amount) { state.ApplyDamage(amount); }
  void ChangeToughness(int32_t delta, bool mayDestroy) { state.ChangeToughness(delta, mayDestroy); }
  void ChangePower(int32_t delta) { state.ChangePower(delta); }
  void LowerCost() { state.LowerCost(); }
  bool PlayVoice(int32_t kind) { return state.PlayVoice(kind); }
  // The ecstasy flourish, once per card.
  void PlayEcstasy();

  // The label "x%d" at (-16, -16) from the top-right corner.
  void SetCountLabel(int32_t n);
  void HideCountLabel() { labelShown = false; }
  int32_t CountLabel() const { return labelCount; }
  // The card takes a click: clickable, the mouse strictly inside, and the decide button went
  // down (or the alternate decide changed to down) this frame.
  bool IsClicked() const;
  bool IsFaceUp() const { return state.motion.side == 0; }
  const CardData* Record() const { return state.record; }
  int32_t CardId() const { return state.Id(); }
  bool MouseInside() const { return mouseInside; }
  float ScreenX() const { return screenX; }
  float ScreenY() const { return screenY; }
  float DrawnWidth() const { return width; }
  float DrawnHeight() const { return height; }
  bool HasDescriptionWindow() const { return descWindow.Get() != nullptr; }

  // What the state announces, shown by this card.
  void OnEffect(const CardEffectCall& call) override;
  void OnFigurePopup(const CardBattleState& card, int value, CardFigureImage image) override;
  void OnVoice(const CardBattleState& card, int kind, const std::string& line) override;

  CardBattleState state;
  // Where the card stands in the drawing order; one step above it while zoomed.
  float basePriority = kPriority;
  // Cleared by an owner that steps the state itself; the task then only lays out, takes the
  // mouse and draws.
  bool stepsState = true;
  // Cleared by an owner that frees the card itself once its state has ended (a battle, whose
  // boards must forget an ended card before it goes); the ended card then only stops drawing.
  bool deletesItself = true;
  uint8_t dim = 0;
  uint8_t hovered = 0;
  uint8_t clicked = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  // The card's entry in the table of live objects (card_live_handle.h).
  const uint64_t liveSerial;

 private:
  // Kind, state links, and the place and scale the motion starts from.
  void Place(float x, float y, float scaleX, float scaleY);
  void LoadSprites(const std::string& front, const std::string& backImage);
  bool PointInside(int32_t x, int32_t y) const;
  // Size, drag, screen position, quad, hover and click.
  void StepLayout();
  void StepDescription();
  void SyncFigures();
  void DrawMeters() const;
  void DrawQuad(int32_t graph, float drawAlpha, int32_t blendKind) const;
  void DrawFront(bool attackFull, bool blockFull);
  void DrawIcon(const SharedSprite& icon, float x, float y, float drawAlpha,
                int32_t blendKind) const;
  float Pulse() const;

  struct CardPart;
  static const CardPart kCardParts[13];

  std::string imageName;
  SharedSprite face;
  SharedSprite back;
  SharedSprite shadow;
  SharedSprite costIcon;
  SharedSprite attackIcon;
  SharedSprite hitpointIcon;
  SharedSprite star;
  SharedSprite attackReadyIcon;
  SharedSprite blockReadyIcon;
  SharedSprite hasteIcon;
  SharedSprite chargeIcon;
  SharedSprite stopIcon;
  SharedSprite slowIcon;
  SharedSprite shadowAssaultIcon1;
  SharedSprite shadowAssaultIcon2;
  SharedSprite absorbIcon;
  CSurfaceFigure costFigure;
  CSurfaceFigure powerFigure;
  CSurfaceFigure toughnessFigure;
  CText label;
  bool labelShown = false;
  bool labelFontSet = false;
  int32_t labelCount = 0;

  float hoverScale = 1.0f;
  int32_t dragMarker = 0;
  // This frame's drawn size, centre and quad corners, in screen dots.
  float width = 0.0f;
  float height = 0.0f;
  float screenX = 0.0f;
  float screenY = 0.0f;
  float quadLeft = 0.0f, quadRight = 0.0f;
  float leftTop = 0.0f, leftBottom = 0.0f, rightTop = 0.0f, rightBottom = 0.0f;
  bool mouseInside = false;
  bool laidOut = false;
  CSprite* shown = nullptr;
  // The window may be deleted behind the card (every card task deleted at once).
  LiveHandle<CCardDesc> descWindow;
  std::unique_ptr<CVoice> voice;
};
