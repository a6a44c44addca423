// Test hooks of the effect runtime: what the last draw of an effect put on the screen.
#include "kit/effect/effect_manager.h"
#include "kit/testing.h"

void KitTestRecordEffectDraws(EffectManager* manager, int handle, bool record) {
  RecordEffectDraws(manager, handle, record);
}

std::vector<KitTestEffectInstance> KitTestLastEffectDraw(EffectManager* manager, int handle) {
  std::vector<KitTestEffectInstance> out;
  for (const EffectDrawnInstance& d : LastEffectDraw(manager, handle)) {
    KitTestEffectInstance t;
    t.node = d.node;
    t.kind = d.kind;
    t.x = d.x;
    t.y = d.y;
    t.width = d.width;
    t.height = d.height;
    t.angle = d.angle;
    t.r = d.color.r;
    t.g = d.color.g;
    t.b = d.color.b;
    t.a = d.color.a;
    for (int k = 0; k < 4; ++k) t.uv[k] = d.uv[k];
    out.push_back(t);
  }
  return out;
}
