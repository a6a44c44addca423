// Reading how a node draws: the renderer-common values with their UV records, alpha cutoff and
// falloff, the renderer block of its kind, its sound and its GPU particle block.
#include <cstdint>

#include "kit/effect/read/effect_reader_context.h"

namespace {

// Caps the textures, uniforms and gradients of a material block separately; ReadCount also refuses
// a count whose items could not fit in the bytes left.
constexpr int32_t kMaxMaterialEntries = 1024;
// Segments of a ring and subdivisions of a strip become vertices: beyond these a flat player would
// build meshes no editor setting asks for.
constexpr int32_t kMaxRingVertices = 4096;
constexpr int32_t kMaxSplineDivision = 1024;

// Each kind has its own record length, so the kind must be known before anything after it can be
// read; kind 0 stores nothing more. `slot` matters only to the flipbook.
void ReadUV(EffectReadContext& c, int slot, EffectUV* uv) {
  uv->kind = ReadEnum(c, "UV kind", 0, 4);
  switch (uv->kind) {
    case 1:
      for (float& v : uv->rect) v = c.in.F32();
      break;
    case 2:
      for (float& v : uv->rect) v = c.in.F32();
      uv->frameLength = c.in.I32();
      uv->cellsX = c.in.I32();
      uv->cellsY = c.in.I32();
      // All three must be at least 1. The ok() test keeps a read that has already failed from
      // being reported as a bad flipbook.
      if (c.ok() && (uv->frameLength < 1 || uv->cellsX < 1 || uv->cellsY < 1)) {
        c.in.Fail("flipbook of %d x %d cells, %d frames a cell", uv->cellsX, uv->cellsY,
                  uv->frameLength);
      }
      uv->loop = ReadEnum(c, "flipbook loop", 0, 2);
      if (c.From(10)) uv->startCell = ReadRandIAsFloat(c);
      // Only the record of slot 0 carries this value. Reading it for the blend slots would shift
      // every field after it by four bytes.
      if (slot == 0 && c.From(1600)) uv->interpolation = ReadEnum(c, "flipbook blend", 0, 1);
      break;
    case 3:
      if (c.From(10)) {
        uv->scrollPosition = ReadRandV2(c);
        uv->scrollSize = ReadRandV2(c);
        uv->scrollSpeed = ReadRandV2(c);
      } else {
        // Before 10 a scroll is one rectangle and one speed, no ranges.
        const EffectVec2 position = ReadVec2(c), size = ReadVec2(c), speed = ReadVec2(c);
        // Both ends of each range get the one stored value, so a speed of (0.5, 0) becomes a range
        // from (0.5, 0) to (0.5, 0). The declarators above are evaluated left to right, which
        // keeps the reads in file order.
        uv->scrollPosition = {position, position};
        uv->scrollSize = {size, size};
        uv->scrollSpeed = {speed, speed};
      }
      break;
    case 4:
      ReadCurve(c, 2, c.From(15), &uv->curvePosition);
      ReadCurve(c, 2, c.From(15), &uv->curveSize);
      break;
  }
}

// The values handed to a material file's shader: walked, not kept.
void ReadCustomData(EffectReadContext& c) {
  // The kind is the only clue to how many bytes follow, so an unknown kind has to fail the walk:
  // there is no way to find where the next field starts.
  const int32_t kind = c.in.I32();
  // Scratch space: the curve kinds are decoded only to move the reader past them.
  EffectCurve curve;
  switch (kind) {
    case 0:
    case 60:
      break;
    case 20:
      c.in.Skip(8);
      break;
    case 21:
    case 40:
      c.in.Skip(16);
      break;
    case 22:
      c.in.Skip(44);
      break;
    case 23:
      ReadCurve(c, 2, true, &curve);
      break;
    case 53:
      ReadCurve(c, 4, true, &curve);
      break;
    default:
      if (c.ok()) c.in.Fail("custom data kind %d is unknown", kind);
  }
}

// A material file's textures, uniforms and gradients; a flat player draws the node with the
// first colour texture it names.
void ReadMaterialBlock(EffectReadContext& c, EffectRendererCommon* r) {
  r->materialIndex = ReadIndex(c, "material", c.data.materials.size(), "materials");
  // An entry is two i32, the table and the index, hence at least 8 bytes each.
  const int32_t textures = ReadCount(c, "material textures", kMaxMaterialEntries, 8);
  for (int32_t i = 0; i < textures && c.ok(); ++i) {
    const int32_t table = ReadEnum(c, "material texture table", 0, 1);
    const int32_t index = table == 0 ? ReadIndex(c, "material colour texture",
                                                 c.data.colorTextures.size(), "colour textures")
                                     : ReadIndex(c, "material normal texture",
                                                 c.data.normalTextures.size(), "normal textures");
    // Keeps the first usable colour index while the slot still holds -1. Entries (1, 0), (0, -1),
    // (0, 3), (0, 5) leave 3: the first names the normal table, the second is empty, and the last
    // comes after the slot is filled.
    if (table == 0 && index >= 0 && r->texture[0] == -1) r->texture[0] = index;
  }
  const int32_t uniforms = ReadCount(c, "material uniforms", kMaxMaterialEntries, 16);
  // The count is at most 1024 and its bytes were checked against what is left, so the product
  // stays small; after a failed count it is 0.
  c.in.Skip(static_cast<size_t>(uniforms) * 16);
  if (!c.From(1703)) return;
  const int32_t gradients = ReadCount(c, "material gradients", kMaxMaterialEntries, 8);
  for (int32_t i = 0; i < gradients && c.ok(); ++i) {
    // Gradients vary in what they store, so each is decoded to get past it and then dropped.
    EffectGradient gradient;
    ReadGradient(c, &gradient);
  }
}

void ReadFilterWrap(EffectReadContext& c, EffectRendererCommon* r, int slot) {
  r->filter[slot] = ReadEnum(c, "texture filter", 0, 1);
  r->wrap[slot] = ReadEnum(c, "texture wrap", 0, 2);
}

// Kind 0 is followed by no frames and no curve. `lastKind` differs by caller: fade-in allows 0..1,
// fade-out 0..2.
void ReadFade(EffectReadContext& c, const char* what, int32_t lastKind, EffectFade* fade) {
  fade->kind = ReadEnum(c, what, 0, lastKind);
  if (fade->kind == 0) return;
  fade->frames = c.in.F32();
  fade->curve = ReadCubic(c);
}

// Versions 15 to 1599 store two indices, later ones the remaining slots too. They are not checked
// here: CheckTextures does that at the end of ReadRendererParts, when the material that picks the
// colour slot's table is settled.
void ReadTextureSlots(EffectReadContext& c, EffectRendererCommon* r) {
  if (c.From(15)) {
    r->texture[kEffectSlotColor] = c.in.I32();
    r->texture[kEffectSlotNormal] = c.in.I32();
  }
  if (c.From(1600)) {
    for (int slot = kEffectSlotAlpha; slot < kEffectSlotCount; ++slot)
      r->texture[slot] = c.in.I32();
  }
}

// Slots 1..6 share the colour slot's sampling in files that did not store their own.
void ReadSampling(EffectReadContext& c, EffectRendererCommon* r) {
  // The colour slot must be read first, because the loop copies from it for slots the file does
  // not store. Version 1500, for instance, stores pairs for colour and normal, and the others take
  // the colour pair.
  ReadFilterWrap(c, r, kEffectSlotColor);
  for (int slot = 1; slot < kEffectSlotCount; ++slot) {
    const bool stored = slot == kEffectSlotNormal ? c.From(15) : c.From(1600);
    if (stored) {
      ReadFilterWrap(c, r, slot);
    } else {
      r->filter[slot] = r->filter[kEffectSlotColor];
      r->wrap[slot] = r->wrap[kEffectSlotColor];
    }
  }
}

// The two intensities and the blend mode sit between the UV records, so these calls must keep this
// order. Slot 0's record is read earlier, by ReadRendererCommon.
void ReadBlendUVs(EffectReadContext& c, EffectRendererCommon* r) {
  ReadUV(c, 1, &r->uv[1]);
  ReadUV(c, 2, &r->uv[2]);
  r->uvDistortionIntensity = c.in.F32();
  ReadUV(c, 3, &r->uv[3]);
  r->textureBlend = ReadEnum(c, "texture blend", -1, 3);
  ReadUV(c, 4, &r->uv[4]);
  ReadUV(c, 5, &r->uv[5]);
  r->blendUVDistortionIntensity = c.in.F32();
}

// `distortion` receives the older files' distortion flag (the material is set from it later).
void ReadRendererCommon(EffectReadContext& c, EffectRendererCommon* r, bool* distortion) {
  if (c.From(15)) {
    r->material = c.in.I32();
    // The material decides which fields come next, so an unknown one is refused at once. Files
    // before 15 store none; ReadRendererParts derives it for them.
    if (c.ok() && r->material != 0 && r->material != 6 && r->material != 7 && r->material != 128) {
      c.in.Fail("material %d is unknown", r->material);
    }
  }
  // The scale is stored only for materials 0 and 7; for 6 and 128 the next bytes already belong to
  // the textures or the material block.
  if (c.From(1600) && (r->material == 0 || r->material == 7)) r->emissiveScale = c.in.F32();
  if (r->material == 128) {
    ReadMaterialBlock(c, r);
  } else {
    ReadTextureSlots(c, r);
  }
  // Versions 3 to 14 keep a single colour texture here. ReadTextureSlots read nothing for them, so
  // the index is not stored twice.
  if (c.From(3) && !c.From(15)) r->texture[kEffectSlotColor] = c.in.I32();
  r->blend = ReadEnum(c, "blend", 0, 4);
  ReadSampling(c, r);
  if (c.From(5)) {
    r->zTest = c.in.I32() > 0;
    r->zWrite = c.in.I32() > 0;
  }
  ReadFade(c, "fade-in kind", 1, &r->fadeIn);
  ReadFade(c, "fade-out kind", 2, &r->fadeOut);
  ReadUV(c, 0, &r->uv[0]);
  if (c.From(1600)) ReadBlendUVs(c, r);
  if (c.From(1801)) r->flipProbability = ReadEnum(c, "flip probability", 0, 100);
  if (c.From(10)) r->colorBind = ReadEnum(c, "colour inheritance", 0, 3);
  if (c.From(9) && !c.earlyNine) {
    // Versions 9 to 14 store the flag and then the intensity; from 15 only the intensity remains,
    // as the material itself says whether the node distorts.
    if (!c.From(15)) *distortion = c.in.I32() > 0;
    r->distortionIntensity = c.in.F32();
  }
  // Two blocks follow one another, each with its own kind, and both must be walked to reach the
  // alpha cutoff or renderer block behind them.
  if (c.From(15)) {
    ReadCustomData(c);
    ReadCustomData(c);
  }
}

// Runs inside ReadSized, so each case must use exactly the bytes the size field announced. The
// kind has already been checked to be within 0..3.
void ReadAlphaCutoffBody(EffectReadContext& c, EffectAlphaCutoff* out) {
  switch (out->kind) {
    case 0:
      out->refFixed = ReadRef(c);
      out->fixed = c.in.F32();
      break;
    case 1:
      out->fourBegin = ReadRandF(c);
      out->fourFrames1 = ReadRandIAsFloat(c);
      out->fourSecond = ReadRandF(c);
      out->fourThird = ReadRandF(c);
      out->fourFrames2 = ReadRandIAsFloat(c);
      out->fourEnd = ReadRandF(c);
      break;
    case 2:
      // A cutoff is read only from version 1600, so both version thresholds passed here are
      // already reached.
      out->easing = ReadEasing(c, 1, 1600, 1600);
      break;
    case 3:
      ReadCurve(c, 1, true, &out->curve);
      break;
  }
}

void ReadAlphaCutoff(EffectReadContext& c, EffectAlphaCutoff* out) {
  // Versions 1600 to 1604 have no presence flag and always store the cutoff. From 1605 any flag
  // other than 1 means that nothing more of it follows.
  out->present = c.From(1605) ? c.in.I32() == 1 : true;
  if (!out->present) return;
  out->kind = ReadEnum(c, "alpha cutoff kind", 0, 3);
  ReadSized(c, "alpha cutoff", [&] { ReadAlphaCutoffBody(c, out); });
  out->edgeThreshold = c.in.F32();
  out->edgeColor = ReadColor(c);
  // Before 1606 the scale is a whole number, so a stored 2 becomes 2.0.
  out->edgeColorScale = c.From(1606) ? c.in.F32() : static_cast<float>(c.in.I32());
}

// A rim colour by view angle; only whether it is on is kept.
bool ReadFalloff(EffectReadContext& c) {
  // Only exactly 1 turns it on; otherwise the blend and the 12 bytes after it are absent.
  const bool on = c.in.I32() == 1;
  if (!on) return false;
  ReadEnum(c, "falloff blend", 0, 2);
  c.in.Skip(12);  // begin and end colours, power
  return true;
}

void ReadStripUV(EffectReadContext& c, EffectStripUV* uv) {
  // Mode 0 has no further fields. The time source is left to the callers because ribbons and
  // tracks store it in different places.
  uv->mode = ReadEnum(c, "strip UV mode", 0, 2);
  if (uv->mode == 1) {
    uv->headTiles = c.in.I32();
    uv->tailTiles = c.in.I32();
    uv->loopBegin = c.in.F32();
    uv->loopEnd = c.in.F32();
  } else if (uv->mode == 2) {
    uv->tileLength = c.in.F32();
  }
}

int32_t ReadSplineDivision(EffectReadContext& c) {
  return ReadEnum(c, "spline division", 0, kMaxSplineDivision);
}

// Blend and colour texture sat in the sprite, ribbon and ring blocks of the first files.
void ReadOldBlend(EffectReadContext& c, EffectNode* node) {
  // This must be called where the block stored the blend, near its start; the matching texture
  // comes at the block's end. From version 3 ReadRendererCommon has set both, and these calls read
  // nothing.
  if (!c.From(3)) node->renderer.blend = ReadEnum(c, "blend", 0, 4);
}
void ReadOldTexture(EffectReadContext& c, EffectNode* node) {
  if (!c.From(3)) node->renderer.texture[kEffectSlotColor] = c.in.I32();
}

void ReadSprite(EffectReadContext& c, EffectNode* node) {
  EffectSpriteParams& s = node->sprite;
  s.drawOrder = ReadEnum(c, "draw order", 0, 1);
  ReadOldBlend(c, node);
  s.billboard = ReadEnum(c, "billboard", 0, 4);
  ReadColorParam(c, &s.color);
  s.cornerColors = ReadEnum(c, "corner colour kind", 0, 1) == 1;
  if (s.cornerColors) {
    for (EffectColor& color : s.cornerColor) color = ReadColor(c);
  }
  const int32_t positions = ReadEnum(c, "corner position kind", 0, 1);
  // From version 8 the positions are stored whatever the kind says; before that only kind 1 has
  // them. So kind 0 is followed by positions in version 8 but not in version 7.
  s.cornerPositionsStored = positions == 1 || c.From(8);
  if (s.cornerPositionsStored) {
    for (EffectVec2& p : s.cornerPosition) p = ReadVec2(c);
  }
  ReadOldTexture(c, node);
}

void ReadRibbon(EffectReadContext& c, EffectNode* node) {
  EffectRibbonParams& r = node->ribbon;
  if (c.From(15)) ReadStripUV(c, &r.uv);
  // Follows the strip UV directly here, whereas a track stores it after its spline division and
  // smoothing.
  if (c.From(1700)) r.uv.timeSource = ReadEnum(c, "strip time source", 0, 1);
  ReadOldBlend(c, node);
  r.viewpointDependent = c.in.I32() > 0;
  ReadColorParam(c, &r.color);
  r.edgeColors = ReadEnum(c, "edge colour kind", 0, 1) == 1;
  if (r.edgeColors) {
    for (EffectColor& color : r.edgeColor) color = ReadColor(c);
  }
  const int32_t positions = ReadEnum(c, "edge position kind", 0, 1);
  r.edgePositionsStored = positions == 1 || c.From(8);
  if (r.edgePositionsStored) {
    for (float& p : r.edgePosition) p = c.in.F32();
  }
  if (c.From(13)) r.splineDivision = ReadSplineDivision(c);
  ReadOldTexture(c, node);
}

// `plainEasing` forces the 28-byte easing form even in files from 1608 on; it has no effect on the
// fixed and random kinds.
void ReadRingValue(EffectReadContext& c, EffectRingValue* v, bool plainEasing = false) {
  v->kind = ReadEnum(c, "ring value kind", 0, 2);
  if (v->kind == 0) {
    v->fixed = c.in.F32();
  } else if (v->kind == 1) {
    v->random = ReadRandF(c);
  } else {
    v->easing = ReadSwitchedScalarEasing(c, plainEasing);
  }
}

void ReadRingPlace(EffectReadContext& c, EffectRingPlace* p) {
  p->kind = ReadEnum(c, "ring place kind", 0, 2);
  if (p->kind == 0) {
    p->fixed = ReadVec2(c);
  } else if (p->kind == 1) {
    p->position = ReadRandV2(c);
    p->velocity = ReadRandV2(c);
    p->acceleration = ReadRandV2(c);
  } else {
    p->start = ReadRandV2(c);
    p->end = ReadRandV2(c);
    p->ease = ReadCubic(c);
  }
}

void ReadRing(EffectReadContext& c, EffectNode* node) {
  EffectRingParams& r = node->ring;
  r.drawOrder = ReadEnum(c, "draw order", 0, 1);
  ReadOldBlend(c, node);
  r.billboard = ReadEnum(c, "billboard", 0, 4);
  if (c.From(15)) {
    r.shape = ReadEnum(c, "ring shape", 0, 1);
    // Shape 0 stores no fades or angles, so the vertex count follows it directly.
    if (r.shape == 1) {
      r.startingFade = c.in.F32();
      r.endingFade = c.in.F32();
      ReadRingValue(c, &r.startingAngle);
      ReadRingValue(c, &r.endingAngle);
    }
  }
  r.vertexCount = ReadEnum(c, "ring vertex count", 0, kMaxRingVertices);
  // The viewing angle keeps its first easing layout in every version.
  ReadRingValue(c, &r.viewingAngle, true);
  ReadRingPlace(c, &r.outer);
  ReadRingPlace(c, &r.inner);
  ReadRingValue(c, &r.centerRatio);
  // Colours are stored outer, centre, inner, while the places above are outer, inner and then the
  // centre ratio.
  ReadColorParam(c, &r.outerColor);
  ReadColorParam(c, &r.centerColor);
  ReadColorParam(c, &r.innerColor);
  ReadOldTexture(c, node);
}

void ReadModel(EffectReadContext& c, EffectNode* node) {
  EffectModelParams& m = node->model;
  if (c.From(1602)) m.reference = ReadEnum(c, "model reference", 0, 2);
  // Read only to step over its four bytes.
  if (m.reference == 0 && c.From(7)) c.in.F32();  // a magnification nothing uses
  // Reference 2 stores an index only from 1802; references 0 and 1 have one in every version. The
  // index is then checked against the table its reference names.
  if (m.reference != 2 || c.From(1802)) m.modelIndex = c.in.I32();
  if (m.reference == 0) {
    CheckIndex(c, "model", m.modelIndex, c.data.models.size(), "models");
  } else if (m.reference == 1) {
    CheckIndex(c, "model", m.modelIndex, c.data.proceduralModelCount, "procedural models");
  }
  // Before 15 the model block is the only place a normal texture is stored, so nothing read
  // earlier is overwritten.
  if (m.reference == 0 && !c.From(15)) node->renderer.texture[kEffectSlotNormal] = c.in.I32();
  // Files before 12 store no billboard setting and get the fixed value 2.
  m.billboard = c.From(12) ? ReadEnum(c, "billboard", 0, 4) : 2;
  if (!c.From(15)) m.lighting = c.in.I32() > 0;
  m.culling = ReadEnum(c, "face culling", 0, 2);
  ReadColorParam(c, &m.color);
  // Versions 1600 and 1601 keep the falloff at the end of the model block. From 1602
  // ReadRendererParts reads it for every node kind, ahead of the block, so exactly one of the two
  // places applies.
  if (c.From(1600) && !c.From(1602)) node->falloff = ReadFalloff(c);
}

void ReadTrack(EffectReadContext& c, EffectNode* node) {
  EffectTrackParams& t = node->track;
  if (c.From(15)) ReadStripUV(c, &t.uv);
  for (float* size : {&t.sizeFront, &t.sizeMiddle, &t.sizeBack}) {
    // The only width kind accepted is 0, which is followed by one float; any other kind fails the
    // walk.
    ReadEnum(c, "track width kind", 0, 0);
    *size = c.in.F32();
  }
  if (c.From(13)) t.splineDivision = ReadSplineDivision(c);
  if (c.From(1700)) {
    t.smoothing = c.in.I32() > 0;
    t.uv.timeSource = ReadEnum(c, "strip time source", 0, 1);
  }
  for (EffectColorParam& color : t.colors) ReadColorParam(c, &color);
}

void ReadRendererBlock(EffectReadContext& c, EffectNode* node) {
  const int32_t kind = c.in.I32();
  // The block repeats the node's kind, so a mismatch shows that the walk has lost its place or the
  // file is inconsistent. Node kinds without a case below store only this number.
  if (c.ok() && kind != node->kind) {
    c.in.Fail("renderer block of kind %d in a node of kind %d", kind, node->kind);
  }
  switch (node->kind) {
    case kEffectNodeSprite:
      return ReadSprite(c, node);
    case kEffectNodeRibbon:
      return ReadRibbon(c, node);
    case kEffectNodeRing:
      return ReadRing(c, node);
    case kEffectNodeModel:
      return ReadModel(c, node);
    case kEffectNodeTrack:
      return ReadTrack(c, node);
  }
}

void ReadSound(EffectReadContext& c, EffectSoundParams* s) {
  if (!c.From(1)) return;
  s->kind = ReadEnum(c, "sound kind", 0, 1);
  // A silent node ends at its kind; the wave index, ranges and pan are stored only for kind 1.
  if (s->kind == 0) return;
  s->wave = ReadIndex(c, "sound", c.data.sounds.size(), "sounds");
  s->volume = ReadRandF(c);
  s->pitch = ReadRandF(c);
  s->panKind = ReadEnum(c, "sound pan kind", 0, 1);
  s->pan = ReadRandF(c);
  s->distance = c.in.F32();
  s->delay = ReadRandIAsFloat(c);
}

// A byte within 0..last; 0 after a failure.
uint8_t ReadByteEnum(EffectReadContext& c, const char* what, uint8_t last) {
  const uint8_t v = c.in.U8();
  if (c.ok() && v > last) c.in.Fail("%s %u is not one of 0..%u", what, v, last);
  return c.ok() ? v : 0;
}

void SkipGpuEmitShape(EffectReadContext& c) {
  // Shape 0 adds nothing after the rotation byte.
  const uint8_t shape = ReadByteEnum(c, "GPU emit shape", 4);
  c.in.U8();  // rotation applied
  switch (shape) {
    case 1:
      c.in.Skip(28);  // line start, end, width
      break;
    case 2:
      c.in.Skip(20);  // circle axis, inner, outer
      break;
    case 3:
      c.in.Skip(4);  // sphere radius
      break;
    case 4:
      ReadIndex(c, "GPU emit model", c.data.models.size(), "models");
      c.in.Skip(4);
      break;
  }
}

void SkipGpuColour(EffectReadContext& c) {
  const uint8_t kind = ReadByteEnum(c, "GPU colour kind", 4);
  ReadByteEnum(c, "GPU colour space", 1);
  static constexpr size_t kColourBytes[] = {4, 8, 28, 128, 128};
  // The kind is within 0..4 even after a failure, so it can index the five sizes directly; kind 2,
  // for example, skips 28 bytes.
  c.in.Skip(kColourBytes[kind]);
}

// The particles a GPU simulates: walked and checked, never played flat.
void SkipGpuParticles(EffectReadContext& c) {
  c.in.Skip(20);  // emit count, per frame, offset, life
  SkipGpuEmitShape(c);
  c.in.Skip(80);  // direction, spread, speed, damping, angle, angular velocity
  const uint8_t scale = c.in.U8();
  if (c.ok() && scale != 0 && scale != 2) c.in.Fail("GPU scale kind %u is unknown", scale);
  // The scale kind sets the length: 32 bytes for kind 0 and 76 for kind 2. A wrong size here would
  // misplace every check that follows.
  c.in.Skip(scale == 0 ? 32 : 76);
  c.in.Skip(60);  // gravity, vortex, turbulence
  ReadByteEnum(c, "GPU blend", 4);
  c.in.Skip(2);  // z write, z test
  ReadByteEnum(c, "GPU render shape", 2);
  c.in.Skip(8);  // shape data, size
  c.in.U8();     // colour inheritance
  SkipGpuColour(c);
  c.in.Skip(12);  // emissive, fades
  ReadByteEnum(c, "GPU material", 1);
  ReadIndex(c, "GPU colour texture", c.data.colorTextures.size(), "colour textures");
  ReadIndex(c, "GPU normal texture", c.data.normalTextures.size(), "normal textures");
  for (int i = 0; i < 2; ++i) {
    ReadIndex(c, "GPU texture", c.data.colorTextures.size(), "colour textures");
  }
  c.in.Skip(8);  // filters, wraps
}

// Files up to 8 answer every texture look-up from the colour table.
size_t TableSize(EffectReadContext& c, const std::vector<std::u16string>& table) {
  // An early version 9 counts as older here too, since it lacks both tables. With three colour
  // textures, its normal index 2 passes and 3 is refused.
  return c.From(9) && !c.earlyNine ? table.size() : c.data.colorTextures.size();
}

void CheckTextures(EffectReadContext& c, const EffectRendererCommon& r) {
  static constexpr const char* kSlotNames[kEffectSlotCount] = {
      "colour", "normal", "alpha", "UV distortion", "blend", "blend alpha", "blend UV distortion"};
  for (int slot = 0; slot < kEffectSlotCount; ++slot) {
    const char* what = kSlotNames[slot];
    // Material 6 takes its colour slot from the distortion table, so the same index may be valid
    // for one material and out of range for another.
    if (slot == kEffectSlotColor && r.material == 6) {
      CheckIndex(c, "distortion texture", r.texture[slot], TableSize(c, c.data.distortionTextures),
                 "distortion textures");
    } else if (slot == kEffectSlotNormal) {
      CheckIndex(c, "normal texture", r.texture[slot], TableSize(c, c.data.normalTextures),
                 "normal textures");
    } else {
      CheckIndex(c, what, r.texture[slot], c.data.colorTextures.size(), "colour textures");
    }
  }
}

}  // namespace

void ReadRendererParts(EffectReadContext& c, EffectNode* node) {
  bool distortion = false;
  // Files before 3 have no common block; their blend and colour texture come from the renderer
  // block instead.
  if (c.From(3)) ReadRendererCommon(c, &node->renderer, &distortion);
  if (c.From(1600)) ReadAlphaCutoff(c, &node->cutoff);
  if (c.From(1602)) node->falloff = ReadFalloff(c);
  if (c.From(1603)) c.in.Skip(4);  // soft particle far
  if (c.From(1604)) c.in.Skip(8);  // soft particle near, near offset
  ReadRendererBlock(c, node);
  ReadSound(c, &node->sound);
  // The version test must come first: older files have no such flag, and reading it would consume
  // bytes of whatever follows.
  if (c.From(1800) && c.in.I32() != 0) {
    node->gpuParticles = true;
    SkipGpuParticles(c);
  }
  // Has to come after ReadRendererBlock, which reads the old lighting flag. Distortion outranks
  // lighting, so a node with both gets 6. From 15 the material is stored and lighting is derived
  // from it, so both generations end up with the two in agreement.
  if (!c.From(15)) {
    node->renderer.material = distortion ? 6 : node->model.lighting ? 7 : 0;
  } else {
    node->model.lighting = node->renderer.material == 7;
  }
  // Last, because the material picks the table for the colour slot and older renderer blocks may
  // still have filled in a texture.
  CheckTextures(c, node->renderer);
}
