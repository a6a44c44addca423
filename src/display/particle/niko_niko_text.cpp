#include "display/particle/niko_niko_text.h"

#include "base/rand.h"
#include "display/particle/effect_host.h"

namespace {

// The band at the bottom of the screen that a line never starts in.
constexpr int32_t kBottomBand = 256;

}  // namespace

CNikoNikoText::CNikoNikoText(const std::string& line) : Task(kNikoNikoTextPriority) {
  kind = kNikoNikoTextKind;
  text.SetText(line);
  x = static_cast<float>(EffectScreenWidth());
  CRand& rand = EffectRand();
  // A screen no taller than the band puts every line at the top.
  const int32_t room = EffectScreenHeight() - kBottomBand;
  y = room > 0 ? static_cast<float>(rand.Next() % static_cast<uint32_t>(room)) : 0.0f;
  text.size = 32 + static_cast<int32_t>(rand.Next() & 31u);
  text.edgeColor = 0x000000;
  text.edge = true;
  text.SetupFont();
  textWidth = text.GetWidth();
}

void CNikoNikoText::Update() {
  ++frame;
  x += velocityX;
  y += velocityY;
  if (x < static_cast<float>(-2 * textWidth)) delete this;
}

void CNikoNikoText::Draw() {
  text.DrawLines(x, y, 9999, 1.0f, false);
}
