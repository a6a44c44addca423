// Reading the effect body's shared value shapes: easing records, curves, colours and gradients.
#include <climits>
#include <cstdint>

#include "kit/effect/read/effect_reader_context.h"

namespace {

// A curve may hold a key per frame over a long life; the bytes left bound it first.
constexpr int32_t kMaxCurveKeys = 1 << 20;
// Bounds the colour keys and the alpha keys separately, as each list has its own count.
constexpr int32_t kMaxGradientKeys = 8;

// Besides 0 and 1, a kind is a tens digit of 1 to 6 with a units digit of 0 to 2: 10, 11, 12, 20
// and so on up to 62. 13 is refused, since 13 % 10 is 3.
bool IsEasingKind(int32_t kind) {
  if (kind == 0 || kind == 1) return true;
  return kind >= 10 && kind <= 62 && kind % 10 <= 2;
}

int32_t ReadEasingKind(EffectReadContext& c) {
  const int32_t kind = c.in.I32();
  if (c.ok() && !IsEasingKind(kind)) c.in.Fail("easing kind %d is unknown", kind);
  return c.ok() ? kind : 0;
}

// A scalar range fills x of both ends; a vector range all three.
EffectRangeV3 ReadEasingRange(EffectReadContext& c, int elements) {
  if (elements == 3) return ReadRandV3(c);
  const EffectRangeF f = ReadRandF(c);
  EffectRangeV3 r;
  r.max.x = f.max;
  r.min.x = f.min;
  return r;
}

// One equation pair names the whole start (or end, or middle): each element takes its own
// component of the result.
void SetRefs(EffectRefRange (&refs)[3], int elements, EffectRefRange r) {
  for (int k = 0; k < elements; ++k) refs[k] = r;
}

// Each element takes one byte of the map, lowest byte first: 0x00020100 gives elements 0, 1 and 2
// the channels 0, 1 and 2. Bytes beyond `elements` are ignored.
void ReadChannelMap(EffectReadContext& c, EffectEasing* e) {
  const uint32_t map = c.in.U32();
  for (int k = 0; k < e->elements && c.ok(); ++k) {
    const uint32_t channel = map >> (8 * k) & 0xFF;
    if (channel > 2) c.in.Fail("easing channel %u of element %d is not 0..2", channel, k);
    e->channel[k] = static_cast<uint8_t>(channel);
  }
}

}  // namespace

// `refsFrom` and `extendedFrom` are the first versions that carry the equation references and the
// extension (middle, kind, channel map, per-axis kinds). They are parameters because the callers'
// records gained these parts at different versions.
EffectEasing ReadEasing(EffectReadContext& c, int elements, int32_t refsFrom,
                        int32_t extendedFrom) {
  EffectEasing e;
  e.elements = elements;
  if (c.From(refsFrom)) {
    // Both references come before both value ranges in the file, so these reads can't be paired up
    // with their values.
    SetRefs(e.refStart, elements, ReadRefRange(c));
    SetRefs(e.refEnd, elements, ReadRefRange(c));
  }
  e.start = ReadEasingRange(c, elements);
  e.end = ReadEasingRange(c, elements);
  const bool extended = c.From(extendedFrom);
  if (extended) {
    e.hasMiddle = c.in.I32() > 0;
    if (e.hasMiddle) {
      SetRefs(e.refMiddle, elements, ReadRefRange(c));
      e.middle = ReadEasingRange(c, elements);
    }
    e.kind = ReadEasingKind(c);
  }
  // The cubic's parameters are in the file only when there is no extension to name a kind, or when
  // the named kind is 0. Reading them for another kind would shift the channel map and all that
  // follows.
  if (!extended || e.kind == 0) e.cubic = ReadCubic(c);
  if (extended) {
    ReadChannelMap(c, &e);
    e.perAxis = c.in.I32() > 0;
    for (int k = 0; k < elements && e.perAxis; ++k) e.axisKind[k] = ReadEasingKind(c);
  }
  return e;
}

EffectEasing ReadSwitchedScalarEasing(EffectReadContext& c, bool plainForm) {
  // From 1608 the easing is wrapped in a sized record; the plain form and older files hold it
  // bare.
  if (plainForm || !c.From(1608)) {
    // The plain form: no equations and no extension, whatever the version says.
    return ReadEasing(c, 1, INT32_MAX, INT32_MAX);
  }
  EffectEasing e;
  ReadSized(c, "scalar easing", [&] { e = ReadEasing(c, 1, 1608, 1608); });
  return e;
}

// `timeline` tells whether the file has the timeline field at all, not its value; without it the
// default stays. The caller decides, because the version that brought the field differs between
// uses.
void ReadCurve(EffectReadContext& c, int channels, bool timeline, EffectCurve* out) {
  if (timeline) out->timeline = ReadEnum(c, "curve timeline", 0, 1);
  out->channels.resize(channels);
  for (EffectCurveChannel& ch : out->channels) {
    ch.startEdge = ReadEnum(c, "curve start edge", 0, 2);
    ch.endEdge = ReadEnum(c, "curve end edge", 0, 2);
    ch.offsetValue = ReadRandF(c);
    ch.offset = c.in.I32();
    ch.length = c.in.I32();
    ch.step = c.in.I32();
    if (c.ok() && (ch.length < 0 || ch.step < 0)) {
      c.in.Fail("curve length %d or step %d is negative", ch.length, ch.step);
    }
    const int32_t keys = ReadCount(c, "curve keys", kMaxCurveKeys, 4);
    ch.keys.resize(keys);
    for (float& key : ch.keys) key = c.in.F32();
    // Stops at the first broken channel; the channels after it keep their defaults.
    if (!c.ok()) return;
  }
}

EffectRandomColor ReadRandomColor(EffectReadContext& c) {
  EffectRandomColor color;
  // Files before version 4 have no mode, so the default stays. Later ones spend two bytes on it,
  // the second being the padding that must still be consumed.
  if (c.From(4)) {
    color.mode = c.in.U8();
    c.in.U8();  // padding
    if (c.ok() && color.mode > 1) c.in.Fail("colour mode %d is not RGBA or HSVA", color.mode);
  }
  color.max = ReadColor(c);
  color.min = ReadColor(c);
  return color;
}

void ReadGradient(EffectReadContext& c, EffectGradient* out) {
  // 20 bytes a key: position, three colour channels and intensity, four bytes each.
  out->colors.resize(ReadCount(c, "gradient colour keys", kMaxGradientKeys, 20));
  for (EffectGradient::ColorKey& key : out->colors) {
    key.position = c.in.F32();
    for (float& channel : key.rgb) channel = c.in.F32();
    key.intensity = c.in.F32();
  }
  out->alphas.resize(ReadCount(c, "gradient alpha keys", kMaxGradientKeys, 8));
  for (EffectGradient::AlphaKey& key : out->alphas) {
    key.position = c.in.F32();
    key.alpha = c.in.F32();
  }
}

// Only the fields of the chosen kind are filled; the others keep their defaults. In kind 2 the
// start and end colours each carry their own mode, ahead of the shared cubic.
void ReadColorParam(EffectReadContext& c, EffectColorParam* out) {
  out->kind = ReadEnum(c, "colour kind", 0, 4);
  switch (out->kind) {
    case 0:
      out->fixed = ReadColor(c);
      break;
    case 1:
      out->random = ReadRandomColor(c);
      break;
    case 2:
      out->easeStart = ReadRandomColor(c);
      out->easeEnd = ReadRandomColor(c);
      out->ease = ReadCubic(c);
      break;
    case 3:
      ReadCurve(c, 4, c.From(15), &out->curve);
      break;
    case 4:
      ReadGradient(c, &out->gradient);
      break;
  }
}
