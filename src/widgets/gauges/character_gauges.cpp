/*
 * Watches two script variables per character and turns their changes into a sliding panel and
 * sparkles. Load builds the character list and its pictures; Track then runs once a frame,
 * compares fresh readings with the stored ones, restarts timers and places the panels. DrawPanels
 * only paints what Track left in the timers, positions and values, so no panel shows before Track
 * has run. Index 0 is the K gauge, drawn on the right, and index 1 the J gauge, drawn on the left.
 * Without game data the variables read as 0.
 */
#include "widgets/gauges/character_gauges.h"

#include <algorithm>

#include "base/files/folders.h"
#include "base/float_to_int.h"
#include "base/rand.h"
#include "display/particle/effect_host.h"
#include "settings/save/game_data.h"
#include "widgets/gauges/gauge_characters.h"
#include "widgets/popups/star_effect2.h"

namespace {

constexpr int32_t kPanelY = 350;
constexpr int32_t kRightGaugeX = 100;
constexpr char kSparkleSprite[] = "updates\\bar\\sparkle.png";

double Variable(const std::string& name) {
  return g_gameData ? g_gameData->GetVariableValue(name) : 0.0;
}

// Dividing by 50 here and by 40 in GaugeOf makes the first Track see a difference: a variable of
// 20 starts at 0.4 and is then read as 0.5. Not-a-number fails v == v and becomes 0, which is also
// GaugeOf's answer for it, so it opens no panel.
float StartValue(double value) {
  const float v = static_cast<float>(value / 50.0);
  return v == v ? v : 0.0f;
}

// The panel's slide: in from the right over its first 60 frames, out over its last 60.
int32_t PanelOffset(int32_t t) {
  // The timer runs down from 320. The slide follows triangular numbers, with 1830 = 60 * 61 / 2 as
  // the whole way: t = 320 gives 240, t = 290 gives 60, and 260 down to 60 gives 0; then t = 30
  // gives 60 and t = 0 gives 240 again.
  if (t > 260)
    return static_cast<int32_t>(240.0f -
                                static_cast<float>((t - 199) * (320 - t) / 2) * 240.0f / 1830.0f);
  if (t < 60)
    return static_cast<int32_t>(static_cast<float>((61 - t) * (60 - t) / 2) * 240.0f / 1830.0f);
  return 0;
}

void LoadGaugePicture(CSurface& surface, const char* name) {
  surface.Load(false, false, true, std::string(kGaugeFolder) + name);
}

}  // namespace

float GaugeOf(double value) {
  const double v = value / 40.0;
  // The test is negated because not-a-number fails every comparison and has to leave here, before
  // the cast.
  if (!(v > 0.0)) return 0.0f;
  return v >= 1.0 ? 1.0f : static_cast<float>(v);
}

void CharacterGauges::Load(bool withPanels) {
  characters.clear();
  for (const GaugeCharacter& row : ReadGaugeCharacters(WithDataFolder(kGaugeCharacterTable))) {
    Character& character = characters.emplace_back();
    character.kVariable = "K_" + row.key;
    character.jVariable = "J_" + row.key;
    character.values = {StartValue(Variable(character.kVariable)),
                        StartValue(Variable(character.jVariable))};
    if (withPanels && !row.icon.empty()) {
      character.icon.Load(false, false, true, kGaugeFolder + row.icon);
    }
  }
  // Without characters there is no panel to draw.
  if (!withPanels || characters.empty()) return;
  LoadGaugePicture(leftEmpty, "otomebar_min_left.png");
  LoadGaugePicture(rightEmpty, "otomebar_min_right.png");
  LoadGaugePicture(leftFull, "otomebar_max_left.png");
  LoadGaugePicture(rightFull, "otomebar_max_right.png");
  LoadGaugePicture(frameIcon, "otomebar_icon.png");
}

void CharacterGauges::Track(float originX, int32_t frameCount, float sparklePriority) {
  for (Character& character : characters) {
    // Timers count down before the comparison below, so a change found this frame keeps its full
    // 320 or 240 frames.
    if (character.panelTimer > 0) --character.panelTimer;
    for (int32_t& timer : character.sparkleTimers) {
      if (timer > 0) --timer;
    }
    const std::array<float, 2> now = {GaugeOf(Variable(character.kVariable)),
                                      GaugeOf(Variable(character.jVariable))};
    for (size_t gauge = 0; gauge < now.size(); ++gauge) {
      // The held values are compared, so a move from 45 to 60 is no change: both read 1. A change
      // while the panel is up restarts the timer, and the panel slides in again from the right.
      if (now[gauge] == character.values[gauge]) continue;
      character.panelTimer = kGaugePanelFrames;
      character.sparkleTimers[gauge] = kGaugeSparkleFrames;
      character.values[gauge] = now[gauge];
    }
    character.panelY = kPanelY;
    character.panelX = TruncateToInt(originX, kDrawLimit) - 64 + PanelOffset(character.panelTimer);
    if (frameCount % 4 != 0) continue;
    for (int32_t gauge = 0; gauge < 2; ++gauge) {
      if (character.sparkleTimers[static_cast<size_t>(gauge)] > 0) {
        Sparkle(character, gauge, sparklePriority);
      }
    }
  }
}

// Around the middle of the gauge, within half of its size.
void CharacterGauges::Sparkle(const Character& character, int32_t gauge, float priority) const {
  const CSurface& picture = gauge == 0 ? rightEmpty : leftEmpty;
  // The lower bounds keep the modulo below from dividing by zero. With a width of 100 the star's x
  // falls 25 to 74 pixels from the gauge's left edge.
  const int32_t w = std::max(picture.width, 1);
  const int32_t h = std::max(picture.height, 1);
  const int32_t left = character.panelX + (gauge == 0 ? kRightGaugeX : 0);
  CRand& rand = EffectRand();
  const int32_t dx = static_cast<int32_t>(rand.Next() % static_cast<uint32_t>(std::max(w / 2, 1)));
  const int32_t dy = static_cast<int32_t>(rand.Next() % static_cast<uint32_t>(std::max(h / 2, 1)));
  auto* star = new CStarEffect2(priority, kSparkleSprite, true);
  if (!star) return;
  star->x = static_cast<float>(left + w / 4 + dx);
  star->y = static_cast<float>(character.panelY + h / 4 + dy);
}

void CharacterGauges::DrawPanels() {
  for (Character& character : characters) {
    // Only Track starts this timer, and it stores both readings in the same pass, so the values
    // used below are within 0..1 and a fill is no wider than its picture.
    if (character.panelTimer <= 0) continue;
    const int32_t x = character.panelX;
    const int32_t y = character.panelY;
    // The left gauge fills from its right edge by J, the right one from its left edge by K.
    leftEmpty.Draw(x, y, 0, 255);
    // For a picture 200 wide and a gauge of 0.25 the fill is 50: source columns 150 to 200, drawn
    // at the same columns of the panel.
    const int32_t leftFill =
        static_cast<int32_t>(static_cast<float>(leftFull.width) * character.values[1]);
    if (leftFill > 0) {
      const SurfaceRect source{leftFull.width - leftFill, 0, leftFull.width, leftFull.height};
      const SurfaceRect to{x + source.x1, y, x + source.x2, y + leftFull.height};
      leftFull.DrawRect(to, &source, 1.0f, 0);
    }
    rightEmpty.Draw(x + kRightGaugeX, y, 0, 255);
    const int32_t rightFill =
        static_cast<int32_t>(static_cast<float>(rightFull.width) * character.values[0]);
    if (rightFill > 0) {
      const SurfaceRect source{0, 0, rightFill, rightFull.height};
      const SurfaceRect to{x + kRightGaugeX, y, x + kRightGaugeX + rightFill, y + rightFull.height};
      rightFull.DrawRect(to, &source, 1.0f, 0);
    }
    character.icon.Draw(x + 70, y - 12, 0, 255);
    frameIcon.Draw(x - 16, y - 16, 0, 255);
  }
}
