/*
 * Runs one effect animation with its sound as a task that deletes itself. The constructor loads
 * the sound and either starts at once or leaves Update to count the delay down to Start. From then
 * on Update moves the effect along its flight and steps the sprite until it stops playing. Effects
 * look at each other's soundFresh flag to avoid doubling a sound, and Draw clears that flag, so
 * the check relies on all updates of a frame coming before its draws.
 */
#include "card/cards/card_effects.h"

#include "card/rules/card_battle_sink.h"
#include "card/rules/card_motion.h"
#include "display/screen_host.h"
#include "io/sound_keeper.h"

CCardEffects::CCardEffects(float atX, float atY, float sx, float sy, int32_t startDelay,
                           const std::string& effect, const std::string& soundName)
    : Task(kPriority),
      x(atX),
      y(atY),
      targetX(atX),
      targetY(atY),
      startX(atX),
      startY(atY),
      scaleX(sx),
      scaleY(sy),
      delay(startDelay),
      effectFile(effect),
      soundFile(soundName) {
  kind = kKind;
  if (!soundFile.empty()) sound.Load(soundFile);
  if (delay <= 0) Start();
}

CCardEffects::~CCardEffects() {
  KeepPlayingToTheEnd(sound);
}

void CCardEffects::Start() {
  sprite.Load(false, false, false, false, true, effectFile);
  // Only the sound is skipped when another effect has just started it; the animation has been
  // loaded by then and plays regardless.
  if (!sound.loaded || SoundStartedThisFrame()) return;
  sound.Play(false, 0, 0, 1);
  soundFresh = true;
}

bool CCardEffects::SoundStartedThisFrame() const {
  bool started = false;
  // Other task classes use the same kind number, so the cast decides whether a task is really an
  // effect. Once a match is found, the remaining tasks are passed over.
  WalkTasks([&](Task* task) {
    if (started || task == this || task->kind != kKind) return;
    const auto* other = dynamic_cast<const CCardEffects*>(task);
    started = other && other->soundFresh && other->soundFile == soundFile;
  });
  return started;
}

float CCardEffects::ScreenX() const {
  int32_t w = 0;
  int32_t h = 0;
  LogicalScreenSize(&w, &h);
  return static_cast<float>(w) / 2.0f + x;
}

float CCardEffects::ScreenY() const {
  int32_t w = 0;
  int32_t h = 0;
  LogicalScreenSize(&w, &h);
  return static_cast<float>(h) / 2.0f + y;
}

void CCardEffects::Update() {
  ++frame;
  if (delay > 0) {
    // The update that starts the effect also returns, so moving and stepping the sprite begin one
    // update later. A flight therefore does not lose frames to the delay.
    if (--delay == 0) Start();
    return;
  }
  // Counting down first means a flight of 10 frames uses 9 down to 0 as the remaining frames. Each
  // position is worked out from the start point, so rounding errors do not add up.
  if (moveRemaining > 0) {
    --moveRemaining;
    const float f = EaseOutFraction(moveRemaining, moveTotal);
    x = startX + (targetX - startX) * f;
    y = startY + (targetY - startY) * f;
  }
  sprite.Update(ScreenX(), ScreenY(), frame, 1.0f, scaleX, scaleY, 0.0f);
  // An effect that never loaded reports not playing: the task ends on this first update.
  if (!sprite.IsPlaying()) delete this;
}

void CCardEffects::Draw() {
  // Every task is drawn after every update of the frame: a sound started since is of this frame.
  soundFresh = false;
  if (delay > 0) return;
  sprite.Draw(frame, static_cast<int32_t>(ScreenX()), static_cast<int32_t>(ScreenY()), 1.0f, scaleX,
              scaleY, 0.0f, 0);
}

CCardEffects* SpawnCardEffect(const CardEffectCall& call) {
  auto* effect =
      new CCardEffects(call.x, call.y, call.scale, call.scale, call.delay, call.effect, call.sound);
  // The constructor has set start and target to the same place, so without flight frames the
  // effect stays still.
  if (effect && call.flightFrames > 0) {
    effect->targetX = call.toX;
    effect->targetY = call.toY;
    effect->moveRemaining = effect->moveTotal = call.flightFrames;
  }
  return effect;
}
