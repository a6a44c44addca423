// The effect file readers: bodies of every era, containers, the older layouts that need a second
// look, damaged files, model and curve files, equations, and the resources an effect names.
#include "kit/effect/read/effect_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "effect_builder.h"
#include "effect_file_writer.h"
#include "kit/effect/load/effect_resource_cache.h"
#include "kit/effect/load/effect_resources.h"
#include "kit/effect/load/effect_texture_job.h"
#include "kit/file.h"
#include "kit/graph.h"
#include "kit/system.h"
#include "kit/testing.h"
#include "support/jpeg_writing.h"
#include "support/plain_source.h"
#include "support/temp_folder.h"

namespace {

// Little-endian fields appended in file order.
struct Out {
  std::vector<uint8_t> bytes;
  Out& Tag(const char* tag) {
    bytes.insert(bytes.end(), tag, tag + 4);
    return *this;
  }
  Out& U8(uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  Out& I32(int32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(uint32_t(v) >> (8 * i)));
    return *this;
  }
  Out& F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return I32(static_cast<int32_t>(bits));
  }
  Out& F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return I32(static_cast<int32_t>(bits)).I32(static_cast<int32_t>(bits >> 32));
  }
  Out& Str(const std::u16string& s) {
    I32(static_cast<int32_t>(s.size() + 1));
    for (char16_t c : s) U8(static_cast<uint8_t>(c)).U8(static_cast<uint8_t>(c >> 8));
    return U8(0).U8(0);
  }
  Out& Zeros(size_t n) {
    bytes.insert(bytes.end(), n, 0);
    return *this;
  }
  Out& Sized(const Out& body) {
    I32(static_cast<int32_t>(body.bytes.size()));
    bytes.insert(bytes.end(), body.bytes.begin(), body.bytes.end());
    return *this;
  }
};

// What the hand-built body below says; tests change one value to break it.
struct SpriteKnobs {
  int32_t version = 1610;
  int32_t textureCount = 1;
  int32_t texture = 0;
  int32_t blend = 2;
  int32_t commonSize = -1;  // -1: the right one for the version
  bool earlyNine = false;   // a version 9 without the normal and distortion tables
  bool lodBlock = false;    // LOD distances whatever the version
  int32_t rootMarker = -1;
  size_t trailing = 0;
  std::vector<float> inputs;
  std::vector<std::vector<uint8_t>> scripts;
  int32_t rotationRef = -1;
};

void Common(Out& o, const SpriteKnobs& k) {
  const int32_t v = k.version;
  Out c;
  if (v >= 1802) {
    c.I32(-1).I32(-1).I32(-1).I32(-1).I32(-1).I32(-1).I32(-1).I32(-1).I32(-1);
    c.I32(30).I32(2).I32(1).I32(0).I32(0).I32(1);  // max, binds, generation, removal
    c.I32(70).I32(50).F32(2).F32(1).F32(4).F32(3).I32(1).I32(1).I32(0).I32(0);
  } else {
    if (v >= 14) c.I32(-1).I32(-1).I32(-1).I32(-1).I32(-1).I32(-1).I32(-1);
    c.I32(30).I32(2).I32(1).I32(0).I32(1).I32(0).I32(0).I32(70).I32(50);
    if (v >= 9 && !k.earlyNine) {
      c.F32(2).F32(1).F32(4).F32(3);
    } else {
      c.F32(2).F32(4);
    }
  }
  if (k.commonSize >= 0) c.bytes.resize(k.commonSize);
  o.Sized(c);
}

void RendererCommon(Out& o, const SpriteKnobs& k) {
  const int32_t v = k.version;
  if (v < 3) return;
  if (v >= 15) o.I32(0);
  if (v >= 1600) o.F32(1);
  if (v >= 15) o.I32(k.texture).I32(-1);
  if (v >= 1600) o.I32(-1).I32(-1).I32(-1).I32(-1).I32(-1);
  if (v < 15) o.I32(k.texture);
  o.I32(k.blend).I32(1).I32(0);
  if (v >= 15) o.I32(1).I32(0);
  if (v >= 1600) o.Zeros(5 * 8);
  if (v >= 5) o.I32(1).I32(0);
  o.I32(1).F32(10).F32(0).F32(0).F32(1);  // fade in over 10 frames, linear
  o.I32(0).I32(0);                        // no fade out, whole texture
  if (v >= 1600) o.I32(0).I32(0).F32(0).I32(0).I32(-1).I32(0).I32(0).F32(0);
  if (v >= 1801) o.I32(0);
  if (v >= 10) o.I32(0);
  if (v >= 9 && v < 15 && !k.earlyNine) o.I32(0);
  if (v >= 9 && !k.earlyNine) o.F32(0);
  if (v >= 15) o.I32(0).I32(0);
}

void SpriteNode(Out& o, const SpriteKnobs& k) {
  const int32_t v = k.version;
  o.I32(2);
  if (v >= 10) o.I32(1);
  if (v >= 13) o.I32(0);
  Common(o, k);
  if (v >= 1700 && v < 1802) o.U8(0);
  if (v >= 1702) o.I32(15).I32(0);
  Out pva;
  for (int i = 0; i < 6 && v >= 14; ++i) pva.I32(-1);
  pva.F32(5).F32(0).F32(5).F32(-5).F32(0).F32(-5).Zeros(48);
  o.I32(1).Sized(pva);
  if (v >= 1500) o.I32(0);
  if (v <= 1600) o.I32(0).I32(0);
  Out rotation, scaling;
  if (v >= 14) rotation.I32(k.rotationRef), scaling.I32(-1);
  o.I32(0).Sized(rotation.F32(0).F32(0).F32(0.5f));
  o.I32(0).Sized(scaling.F32(1).F32(16).F32(1));
  o.I32(0).I32(0).Zeros(24);
  if (v >= 12) o.F32(0).I32(0).I32(0);
  if (v >= 15) o.F32(1).F32(1e30f);
  if (v >= 13) o.I32(0).I32(0);
  if (v >= 12) o.F32(0);
  if (v >= 1704) o.I32(0).I32(0);
  if (v == 1800) o.Zeros(16);
  if (v >= 1801) o.Zeros(40);
  RendererCommon(o, k);
  if (v >= 1605) o.I32(0);
  if (v >= 1600 && v < 1605) o.I32(0).I32(8).I32(-1).F32(0).F32(0).I32(-1).I32(1);
  if (v >= 1602) o.I32(0);
  if (v >= 1603) o.F32(0);
  if (v >= 1604) o.F32(0).F32(0);
  o.I32(2).I32(0);
  if (v < 3) o.I32(k.blend);
  o.I32(1).I32(0).U8(255).U8(128).U8(64).U8(255).I32(0).I32(0);
  if (v >= 8) o.F32(-1).F32(-1).F32(1).F32(-1).F32(-1).F32(1).F32(1).F32(1);
  if (v < 3) o.I32(k.texture);
  if (v >= 1) o.I32(0);
  if (v >= 1800) o.I32(0);
  o.I32(0);
}

std::vector<uint8_t> SpriteBody(const SpriteKnobs& k) {
  const int32_t v = k.version;
  Out o;
  o.Tag("SKFE").I32(v).I32(k.textureCount);
  for (int32_t i = 0; i < 1 && i < k.textureCount; ++i) o.Str(u"Texture/spark.png");
  if (v >= 9 && !k.earlyNine) o.I32(0).I32(0);
  if (v >= 1) o.I32(0);
  if (v >= 6) o.I32(0);
  if (v >= 15) o.I32(0);
  if (v >= 1600) o.I32(0).I32(0);
  if (v >= 14) {
    o.I32(static_cast<int32_t>(k.inputs.size()));
    for (float input : k.inputs) o.F32(input);
    o.I32(static_cast<int32_t>(k.scripts.size()));
    for (const auto& script : k.scripts) {
      o.I32(static_cast<int32_t>(script.size()));
      o.bytes.insert(o.bytes.end(), script.begin(), script.end());
    }
  }
  if (v >= 13) o.I32(1).I32(1);
  if (v >= 2) o.F32(1.5f);
  if (v >= 11) o.I32(-1);
  if (v >= 9) o.I32(0);
  if (v >= 1702 || k.lodBlock) o.F32(0).F32(0).F32(0);
  o.I32(k.rootMarker).I32(1);
  SpriteNode(o, k);
  o.Zeros(k.trailing);
  return o.bytes;
}

// A container: an information chunk, then the given bodies.
std::vector<uint8_t> Container(const std::vector<std::vector<uint8_t>>& bodies) {
  Out o;
  o.Tag("EFKE").I32(0).Tag("INFO").I32(8).I32(1500).I32(0);
  for (const auto& body : bodies) {
    o.Tag("BIN_").I32(static_cast<int32_t>(body.size()));
    o.bytes.insert(o.bytes.end(), body.begin(), body.end());
  }
  return o.bytes;
}

bool Read(const std::vector<uint8_t>& bytes, EffectData* data, std::string* why) {
  return ReadEffectFile(bytes.data(), bytes.size(), data, why);
}

// ---- Written effects ----

EffectCurve CurveOf(int channels) {
  EffectCurve c;
  c.timeline = 1;
  for (int k = 0; k < channels; ++k) {
    EffectCurveChannel ch;
    ch.startEdge = 1;
    ch.endEdge = 2;
    ch.offsetValue = {-1, 1};
    ch.offset = 2;
    ch.length = 20;
    ch.step = 10;
    ch.keys = {0, 5, 10.f + k};
    c.channels.push_back(ch);
  }
  return c;
}

// An easing with every extension: equations, a middle point, a channel map, per-axis kinds.
EffectEasing FullEasing(int elements, int32_t kind) {
  EffectEasing e = elements == 3 ? EffectEaseVector(EffectAt(1, 2), EffectAt(3, 4), kind)
                                 : EffectEaseScalar(1, 3, kind);
  e.cubic = {0.5f, 0.25f, 0.25f};
  for (int k = 0; k < 3; ++k) e.refStart[k] = e.refEnd[k] = e.refMiddle[k] = {0, -1};
  e.hasMiddle = true;
  e.middle = EffectAt(2, 3);
  e.channel[0] = e.channel[1] = 0;
  e.perAxis = true;
  e.axisKind[0] = 62;
  return e;
}

EffectColorParam ColourOfKind(int32_t kind) {
  EffectColorParam c = EffectColorEase(EffectRGB(0x102030), EffectRGB(0x405060, 7), {1, 0, 0});
  c.kind = kind;
  c.fixed = EffectRGB(0xFF8000, 128);
  c.random = {1, EffectRGB(0x000000), EffectRGB(0xFCFFFF)};
  c.curve = CurveOf(4);
  c.gradient.colors = {{0, {1, 0, 0}, 1}, {1, {0, 0, 1}, 2}};
  c.gradient.alphas = {{0.5f, 0.25f}};
  return c;
}

void SetMotion(EffectNode& n, int i) {
  EffectTranslation& t = n.translation;
  t.kind = i % 6;
  t.refFixed = 0;
  t.fixed = {1, 2, 3};
  t.refVelocity = {0, 0};
  SetEffectMotion(n, EffectAt(1, 2), EffectAt(0, 1), EffectAt(0, -0.5f));
  t.kind = i % 6;
  t.easing = FullEasing(3, 0);
  t.curve = CurveOf(3);
  t.nurbsIndex = 0;
  t.nurbsScale = 2;
  t.nurbsLoop = 1;
  t.viewOffset = {1, 2};

  EffectRotation& r = n.rotation;
  r.kind = i % 8;
  r.fixed = {0, 0, 0.5f};
  r.angle = EffectAt(0, 1);
  r.easing = FullEasing(3, 21);
  r.axis = EffectAt(0, 1);
  r.axisAngle = {0, 1};
  r.axisEasing = FullEasing(1, 11);
  r.curve = CurveOf(3);
  r.velocityAxis = 3;

  EffectScaling& sc = n.scaling;
  sc.kind = i % 7;
  sc.fixed = {2, 2, 1};
  sc.scale = EffectAt(1, 1);
  sc.easing = FullEasing(3, 1);
  sc.singleScale = {1, 2};
  sc.singleEasing = FullEasing(1, 52);
  sc.curve = CurveOf(i % 7 == 6 ? 1 : 3);

  EffectSpawnShape& sp = n.spawn;
  sp.kind = i % 5;
  sp.rotateWithShape = true;
  sp.point = EffectAt(1, 1);
  sp.sphereRadius = {1, 2};
  sp.modelReference = 1;
  sp.modelIndex = 0;
  sp.modelMode = 3;
  sp.modelSpace = 1;
  sp.circleDivision = 8;
  sp.circleRadius = {3, 4};
  sp.circleOrder = 2;
  sp.circleAxis = 1;
  sp.lineDivision = 4;
  sp.lineEnd = EffectAt(5, 0);
  sp.lineOrder = 1;

  static const int32_t kFieldKinds[] = {1, 2, 3, 4, 7, 8, 9, 0};
  EffectForceField f;
  f.kind = kFieldKinds[i % 8];
  f.power = 2;
  f.position = {1, 0, 0};
  f.turbulenceMode = 0;
  f.turbulenceOctave = 3;
  f.gravitation = true;
  f.vortexMode = 0;
  f.gravity = {0, -1, 0};
  f.attractionControl = 0.5f;
  f.falloff = i % 4;
  f.falloffPower = 1;
  f.tubeMax = 2;
  f.coneMax = 3;
  n.forces = {f};
}

void SetLifecycle(EffectNode& n, int i) {
  EffectCommon& c = n.common;
  SetEffectSpawning(n, 10 + i, 2, 30, 40, 5);
  c.refMaxGeneration = 0;
  c.refLife = {0, -1};
  c.bindTranslation = i % 6;
  c.bindRotation = i % 4;
  c.steerMaxSpeed = {1, 2};
  c.steerSpeed = {3, 4};
  c.removal = EffectCommon::kRemoveOnLifeEnd | EffectCommon::kRemoveOnChildrenGone;
  c.burst = {2, 3};
  c.triggerStart = 1 | 2 << 8;
  c.triggerRemove = 2;
  n.lodMask = 5;
  n.lodBehaviour = 2;
  n.depth.zSort = 2;
  n.depth.priority = 4;
  n.depth.clipping = 100;
  n.kill.kind = i % 4;
  n.kill.boxSize = {1, 2, 3};
  n.kill.boxKillInside = true;
  n.kill.planeAxis = {0, 1, 0};
  n.kill.sphereRadius = 5;
  n.collisions = i % 2 == 1;
  n.falloff = i % 3 == 0;
}

void SetLook(EffectNode& n, int i) {
  EffectRendererCommon& r = n.renderer;
  r.material = i == 4 ? 128 : i == 5 ? 6 : n.kind == kEffectNodeModel && i == 3 ? 7 : 0;
  r.materialIndex = 0;
  r.texture[kEffectSlotNormal] = r.material == 7 ? 0 : -1;
  r.texture[kEffectSlotAlpha] = 1;
  r.texture[kEffectSlotBlend] = 0;
  r.blend = i % 5;
  r.filter[2] = 0;
  r.wrap[4] = 2;
  SetEffectFades(n, 5, 10);
  r.fadeOut.kind = 1 + i % 2;
  static const int32_t kUVs[] = {0, 1, 2, 3, 4};
  for (int slot = 0; slot < 6; ++slot) {
    EffectUV& uv = r.uv[slot];
    uv.kind = kUVs[(i + slot) % 5];
    uv.rect[2] = 0.25f;
    uv.cellsX = 4;
    uv.cellsY = 2;
    uv.frameLength = 3;
    uv.loop = 2;
    uv.startCell = {1, 3};
    uv.interpolation = slot == 0 ? 1 : 0;
    uv.scrollSpeed = {{0.1f, 0}, {0.2f, 0}};
    uv.curvePosition = CurveOf(2);
    uv.curveSize = CurveOf(2);
  }
  r.textureBlend = i % 4 - 1;
  r.flipProbability = 50;
  r.colorBind = i % 4;
  r.distortionIntensity = 1.5f;
  EffectAlphaCutoff& a = n.cutoff;
  a.present = i % 2 == 0;
  a.kind = i % 4;
  a.fixed = 0.5f;
  a.fourFrames1 = {2, 3};
  a.easing = FullEasing(1, 10);
  a.curve = CurveOf(1);
  a.edgeThreshold = 0.1f;
  a.edgeColorScale = 2;
  n.sound.kind = i % 2;
  n.sound.wave = 0;
  n.sound.volume = {1, 1};
  n.sound.delay = {2, 4};
}

void SetShape(EffectNode& n, int i) {
  const EffectColorParam colour = ColourOfKind(i % 5);
  n.sprite.color = colour;
  n.sprite.billboard = 4;
  n.sprite.cornerColors = true;
  n.sprite.cornerColor[2] = EffectRGB(0x00FF00);
  n.sprite.cornerPositionsStored = true;
  n.sprite.cornerPosition[1].x = 2;
  n.ribbon.color = colour;
  n.ribbon.uv = {1 + i % 2, 2, 3, 0.25f, 0.75f, 2, 1};
  n.ribbon.edgeColors = true;
  n.ribbon.edgePositionsStored = true;
  n.ribbon.splineDivision = 4;
  EffectRingParams& g = n.ring;
  g.shape = 1;
  g.startingFade = 10;
  g.startingAngle = {2, 0, {}, FullEasing(1, 12)};
  g.endingAngle = {1, 0, {90, 180}, {}};
  g.vertexCount = 24;
  g.viewingAngle.kind = 2;
  g.viewingAngle.easing = EffectEaseScalar(90, 360, 0);
  g.outer = {1, {}, {{1, 0}, {2, 0}}, {{0, 1}, {0, 1}}, {}, {}, {}, {}};
  g.inner = {2, {}, {}, {}, {}, {{0, 0}, {0, 0}}, {{1, 1}, {1, 1}}, {0, 1, 0}};
  g.centerRatio = {1, 0, {0.25f, 0.75f}, {}};
  g.outerColor = ColourOfKind((i + 1) % 5);
  g.centerColor = colour;
  n.model.reference = i % 3 == 0 ? 1 : 0;
  n.model.modelIndex = 0;
  n.model.culling = 2;
  n.model.color = colour;
  EffectTrackParams& t = n.track;
  t.sizeFront = 2;
  t.splineDivision = 3;
  t.smoothing = true;
  for (int k = 0; k < 6; ++k) t.colors[k] = ColourOfKind((i + k) % 5);
}

// Every node kind and every kind of every parameter, across ten nodes two levels deep, with
// equations, curves and procedural models.
EffectData RichEffect() {
  EffectData d = MakeEffect(2);
  d.colorTextures = {u"Texture/a.png", u"Texture/b.dds"};
  d.normalTextures = {u"Texture/n.png"};
  d.distortionTextures = {u"Texture/d.png"};
  d.sounds = {u"Sound/s.wav"};
  d.models = {u"Model/m.efkmodel"};
  d.materials = {u"Material/x.efkmat"};
  d.curves = {u"Curve/c.efkcurve"};
  d.proceduralModelCount = 1;
  for (int k = 0; k < 4; ++k) d.dynamicInputs[k] = 1.f + k;
  EffectEquation e;
  e.phase = 1;
  e.registerCount = 1;
  e.operators = {{1, {0x1000, 0x1100}, {0}, {}}};
  d.equations = {e};
  d.defaultSeed = 7;
  d.cullingShape = 1;
  d.cullingRadius = 3;
  for (float& lod : d.lodDistance) lod = 10;
  const int32_t kinds[] = {kEffectNodeSprite, kEffectNodeRibbon, kEffectNodeRing,  kEffectNodeModel,
                           kEffectNodeTrack,  kEffectNodeSprite, kEffectNodeModel, kEffectNodeNone,
                           kEffectNodeRing,   kEffectNodeRibbon};
  // Added depth-first, so the data's indexes are the file's: node 2k + 1 is setting k, its
  // child 2k + 2 setting k + 5.
  for (int k = 0; k < 5; ++k) {
    int parent = 0;
    for (int i : {k, k + 5}) {
      parent = AddEffectNode(d, parent, kinds[i]);
      EffectNode& n = d.nodes[static_cast<size_t>(parent)];
      n.drawn = i != 7;
      SetLifecycle(n, i);
      SetMotion(n, i);
      SetLook(n, i);
      SetShape(n, i);
    }
  }
  d.backSlotCount = 3;
  return d;
}

// The same without what files before 1600 have no room for (and without model indexes before
// the model table came in).
EffectData ClassicEffect(int32_t version) {
  EffectData d = RichEffect();
  for (EffectNode& n : d.nodes) {
    if (n.translation.kind == 4) n.translation.kind = 0;
    n.spawn.modelReference = 0;
    n.model.reference = 0;
    if (version < 6) n.spawn.modelIndex = n.model.modelIndex = -1;
    if (n.renderer.material == 128) n.renderer.material = 0;
    for (EffectForceField& f : n.forces) {
      f.legacy = f.kind == 8 || f.kind == 9;
    }
  }
  return d;
}

// The first byte where two files differ (their common length when one is longer); -1 when equal.
int64_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (mismatch.first == a.end() && mismatch.second == b.end()) return -1;
  return mismatch.first - a.begin();
}

std::vector<uint8_t> Rewritten(const std::vector<uint8_t>& file, int32_t version) {
  EffectData d;
  std::string why;
  EXPECT_TRUE(ReadEffectFile(file.data(), file.size(), &d, &why)) << why;
  return WriteEffectFile(d, version);
}

// Read back and written again, a file comes out byte for byte: the reader took every value the
// writer put, at every version.
TEST(EffectReader, ReadsBackEveryValueTheWriterWrites) {
  const EffectData rich = RichEffect();
  for (int32_t v : {0,    1,    2,    3,    4,    5,    7,    8,    9,    10,   11,   12,
                    13,   14,   15,   1500, 1600, 1601, 1602, 1603, 1604, 1605, 1606, 1607,
                    1608, 1610, 1700, 1702, 1703, 1704, 1705, 1800, 1801, 1802, 1810}) {
    SCOPED_TRACE(v);
    const std::vector<uint8_t> file = WriteEffectFile(v >= 1600 ? rich : ClassicEffect(v), v);
    ASSERT_EQ(FirstDifference(Rewritten(file, v), file), -1);
    ASSERT_EQ(FirstDifference(Rewritten(WrapEffectContainer(file), v), file), -1);
  }
}

// What the round trip cannot see: the values themselves, in the data's terms.
TEST(EffectReader, KeepsTheWrittenValuesInTheDatasTerms) {
  const EffectData rich = RichEffect();
  const std::vector<uint8_t> file = WriteEffectFile(rich, 1810);
  EffectData d;
  std::string why;
  ASSERT_TRUE(Read(file, &d, &why)) << why;
  ASSERT_EQ(d.nodes.size(), rich.nodes.size());
  EXPECT_EQ(d.proceduralModelCount, 1);
  EXPECT_EQ(d.curves, rich.curves);
  EXPECT_EQ(d.equations[0].operators[0].inputs, (std::vector<int32_t>{0x1000, 0x1100}));
  for (size_t i = 0; i < d.nodes.size(); ++i) {
    SCOPED_TRACE(i);
    const EffectNode &got = d.nodes[i], &want = rich.nodes[i];
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.parent, want.parent);
    EXPECT_EQ(got.children, want.children);
    EXPECT_EQ(got.drawn, want.drawn);
    EXPECT_EQ(got.drawSlot, want.drawSlot);
    if (i == 0) continue;
    EXPECT_EQ(got.translation.kind, want.translation.kind);
    EXPECT_EQ(got.rotation.kind, want.rotation.kind);
    EXPECT_EQ(got.scaling.kind, want.scaling.kind);
    EXPECT_EQ(got.spawn.kind, want.spawn.kind);
    EXPECT_EQ(got.renderer.material, want.renderer.material);
    EXPECT_EQ(got.renderer.uv[0].kind, want.renderer.uv[0].kind);
    EXPECT_EQ(got.forces[0].kind, want.forces[0].kind);
    EXPECT_EQ(got.common.life.min, 30);
    EXPECT_EQ(got.common.burst.max, 3);
  }
  const EffectNode& eased = d.nodes[5];  // setting 2: translation easing, a ring
  EXPECT_EQ(eased.translation.easing.middle.max.y, 3);
  EXPECT_EQ(eased.translation.easing.axisKind[0], 62);
  EXPECT_EQ(eased.translation.easing.refStart[2].max, 0);
  EXPECT_EQ(eased.ring.startingAngle.easing.kind, 12);
  EXPECT_EQ(eased.ring.viewingAngle.easing.end.max.x, 360);
  EXPECT_EQ(eased.ring.endingAngle.random.max, 180);
  const EffectNode& curved = d.nodes[7];  // setting 3: translation curve, a lit model
  EXPECT_EQ(curved.translation.curve.channels[2].keys, (std::vector<float>{0, 5, 12}));
  EXPECT_EQ(curved.renderer.texture[kEffectSlotNormal], 0);
  EXPECT_EQ(d.nodes[3].ribbon.uv.tileLength, 2);
  EXPECT_EQ(d.nodes[9].renderer.material, 128);
  EXPECT_EQ(d.nodes[9].renderer.materialIndex, 0);
  EXPECT_EQ(d.nodes[9].forces[0].falloff, 0);
  EXPECT_EQ(d.nodes[9].forces[0].kind, 7);
}

TEST(EffectReader, ReadsOneSpriteBodyOfEveryEra) {
  for (int32_t v :
       {0,    1,    2,    4,    7,    8,    9,    10,   13,   14,   15,   1500, 1600, 1602,
        1604, 1605, 1607, 1608, 1610, 1700, 1702, 1704, 1705, 1800, 1801, 1802, 1810}) {
    SCOPED_TRACE(v);
    SpriteKnobs k;
    k.version = v;
    EffectData d;
    std::string why;
    ASSERT_TRUE(Read(SpriteBody(k), &d, &why)) << why;
    EXPECT_EQ(d.version, v);
    EXPECT_EQ(d.magnification, v >= 2 ? 1.5f : 1);
    ASSERT_EQ(d.colorTextures.size(), 1u);
    EXPECT_EQ(d.colorTextures[0], u"Texture/spark.png");
    ASSERT_EQ(d.nodes.size(), 2u);
    EXPECT_EQ(d.nodes[0].kind, kEffectNodeRoot);
    EXPECT_EQ(d.nodes[0].children, std::vector<int32_t>{1});
    const EffectNode& n = d.nodes[1];
    EXPECT_EQ(n.kind, kEffectNodeSprite);
    EXPECT_EQ(n.parent, 0);
    EXPECT_EQ(n.common.maxGeneration, 30);
    EXPECT_EQ(n.common.bindRotation, 1);
    EXPECT_EQ(n.common.removal, EffectCommon::kRemoveOnLifeEnd);
    EXPECT_EQ(n.common.life.max, 70);
    EXPECT_EQ(n.common.life.min, 50);
    EXPECT_EQ(n.common.interval.max, 2);
    EXPECT_EQ(n.common.interval.min, v >= 9 ? 1 : 2);
    EXPECT_EQ(n.translation.kind, 1);
    EXPECT_EQ(n.translation.position.max.x, 5);
    EXPECT_EQ(n.translation.position.min.z, -5);
    EXPECT_EQ(n.rotation.fixed.z, 0.5f);
    EXPECT_EQ(n.scaling.fixed.y, 16);
    // Files before 3 keep blend and texture in the sprite block; the data has them in one place.
    EXPECT_EQ(n.renderer.blend, 2);
    EXPECT_EQ(n.renderer.texture[kEffectSlotColor], 0);
    EXPECT_EQ(n.renderer.fadeIn.kind, v >= 3 ? 1 : 0);
    EXPECT_EQ(n.sprite.color.fixed.g, 128);
    EXPECT_EQ(n.sprite.cornerPosition[3].x, v >= 8 ? 1 : 0.5f);
  }
}

TEST(EffectReader, ReadsTheOlderLayoutsThatNeedASecondLook) {
  SpriteKnobs early;
  early.version = 9;
  early.earlyNine = true;
  SpriteKnobs fallback;
  fallback.version = 1500;
  fallback.lodBlock = true;
  SpriteKnobs latest;
  latest.version = 1705;
  for (const SpriteKnobs& k : {early, fallback}) {
    SCOPED_TRACE(k.version);
    EffectData d;
    std::string why;
    ASSERT_TRUE(Read(SpriteBody(k), &d, &why)) << why;
    EXPECT_TRUE(why.empty()) << why;
    ASSERT_EQ(d.nodes.size(), 2u);
    EXPECT_EQ(d.nodes[1].common.life.max, 70);
    EXPECT_EQ(d.nodes[1].renderer.blend, 2);
  }
  // A container's first body is the effect; the fallback body after it is not looked at.
  EffectData d;
  std::string why;
  ASSERT_TRUE(Read(Container({SpriteBody(latest), SpriteBody(fallback)}), &d, &why)) << why;
  EXPECT_EQ(d.version, 1705);
}

// Every field boundary of the latest layout (the written effect) and of the older ones (the
// hand-built sprite), bare and in a container.
TEST(EffectReader, RefusesEveryCutShortFile) {
  std::vector<std::vector<uint8_t>> files = {WriteEffectFile(RichEffect(), 1810)};
  for (int32_t v : {1, 8, 9, 13, 1500, 1610, 1705, 1800}) {
    SpriteKnobs k;
    k.version = v;
    files.push_back(SpriteBody(k));
  }
  for (const std::vector<uint8_t>& whole : files) {
    for (const std::vector<uint8_t>& file : {whole, WrapEffectContainer(whole)}) {
      for (size_t size = 0; size < file.size(); ++size) {
        EffectData d;
        std::string why;
        ASSERT_FALSE(ReadEffectFile(file.data(), size, &d, &why)) << "cut at " << size;
        ASSERT_FALSE(why.empty());
      }
    }
  }
}

// An effect naming one texture with a name longer than any path the reader takes.
EffectData LongNamedTexture() {
  EffectData data = MakeEffect();
  AddEffectTexture(data, std::u16string(2000, u'a'));
  return data;
}

TEST(EffectReader, RefusesABadValueSayingWhatAndWhere) {
  auto knobs = [](auto change) {
    SpriteKnobs k;
    change(k);
    return SpriteBody(k);
  };
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    const char* said;
  } cases[] = {
      {"texture count past the file", knobs([](SpriteKnobs& k) { k.textureCount = 1000; }),
       "1000 colour textures need"},
      {"texture count past the cap", knobs([](SpriteKnobs& k) { k.textureCount = 5000; }),
       "colour textures count 5000"},
      {"texture index past the table", knobs([](SpriteKnobs& k) { k.texture = 7; }),
       "node 1, byte"},
      {"texture index of the oldest layout", knobs([](SpriteKnobs& k) {
         k.version = 1;
         k.texture = 1;
       }),
       "colour index 1 past the 1 colour textures"},
      {"texture name past the cap", WriteEffectFile(LongNamedTexture(), 1810),
       "path of 2001 units is not within 0..1024"},
      {"bad blend", knobs([](SpriteKnobs& k) { k.blend = 9; }), "blend 9 is not one of 0..4"},
      {"common values of the wrong size", knobs([](SpriteKnobs& k) { k.commonSize = 40; }),
       "common values size 40, not 80"},
      {"no root marker", knobs([](SpriteKnobs& k) { k.rootMarker = 2; }), "root's marker is 2"},
      {"bytes after the tree", knobs([](SpriteKnobs& k) { k.trailing = 3; }), "3 bytes after"},
      {"unknown version", knobs([](SpriteKnobs& k) { k.version = 1609; }), "version 1609"},
      {"not an effect", {'P', 'K', 3, 4, 0, 0, 0, 0}, "not an effect body"},
      {"container without a body", Container({}), "no effect body"},
      {"container chunk past its end",
       std::vector<uint8_t>{'E', 'F', 'K', 'E', 0, 0, 0, 0, 'B', 'I', 'N', '_', 9, 0, 0, 0, 1},
       "chunk of 9 bytes, 1 left"},
      {"container chunk of 4 GB",
       std::vector<uint8_t>{'E', 'F', 'K', 'E', 0, 0, 0, 0, 'I', 'N', 'F', 'O', 255, 255, 255, 255},
       "chunk of 4294967295 bytes, 0 left"},
      {"container inside a container", Container({Container({SpriteBody({})})}),
       "not an effect body"},
      {"first of two bodies damaged", Container({{'S', 'K', 'F', 'E'}, SpriteBody({})}),
       "not an effect body"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EffectData d;
    std::string why;
    EXPECT_FALSE(Read(c.file, &d, &why));
    EXPECT_NE(why.find(c.said), std::string::npos) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
  }
}

// An effect takes as many nodes below its root as a file has draw slots, and no more.
TEST(EffectReader, TakesAsManyNodesAsDrawSlotsAndNoMore) {
  for (const int count : {1024, 1025}) {
    SCOPED_TRACE(count);
    EffectData data = MakeEffect();
    // The last under the first, so that no node has more children than the cap on a list.
    for (int i = 0; i < count; ++i) AddEffectSprite(data, i + 1 < count ? 0 : 1, -1);
    // A 1025th node draws nothing: the slots are not what refuses it.
    if (count > 1024) data.nodes.back().drawSlot = -1;
    data.drawSlotCount = 1024;
    EffectData d;
    std::string why;
    const bool read = Read(WriteEffectFile(data, 1810), &d, &why);
    EXPECT_EQ(read, count == 1024) << why;
    if (read) {
      EXPECT_EQ(d.nodes.size(), 1025u);
    } else {
      EXPECT_NE(why.find("node 1025, byte"), std::string::npos) << why;
      EXPECT_NE(why.find("more than 1024 nodes"), std::string::npos) << why;
    }
  }
}

// A script: phase, register count, outputs, then operators of opcode, inputs, outputs and
// attributes.
struct Op {
  int32_t opcode;
  std::vector<int32_t> inputs, outputs, attributes;
};
std::vector<uint8_t> Script(int32_t phase, int32_t registers, std::vector<int32_t> outputs,
                            const std::vector<Op>& ops, size_t extra = 0) {
  Out o;
  o.I32(1).I32(phase).I32(registers).I32(static_cast<int32_t>(ops.size()));
  for (int32_t r : outputs) o.I32(r);
  for (const Op& op : ops) {
    o.I32(op.opcode).I32(static_cast<int32_t>(op.inputs.size()));
    o.I32(static_cast<int32_t>(op.outputs.size())).I32(static_cast<int32_t>(op.attributes.size()));
    for (const auto* list : {&op.inputs, &op.outputs, &op.attributes}) {
      for (int32_t v : *list) o.I32(v);
    }
  }
  return o.Zeros(extra).bytes;
}

TEST(EffectReader, DecodesEquationsAndMarksTheBrokenOnesInvalid) {
  const int32_t twoAndAHalf = 0x40200000;
  const std::vector<Op> program = {{0, {}, {0}, {twoAndAHalf}}, {1, {0, 0x1100}, {1}, {}}};
  const struct {
    const char* name;
    std::vector<uint8_t> script;
    bool valid;
  } cases[] = {
      {"constant plus the effect's time", Script(1, 2, {1, 0, 0x1000, 0x1204}, program), true},
      {"unknown opcode", Script(0, 1, {0, 0, 0, 0}, {{7, {0}, {0}, {}}}), false},
      {"writes an input", Script(0, 1, {0, 0, 0, 0}, {{11, {0}, {0x1000}, {}}}), false},
      {"reads past the temporaries", Script(0, 2, {0, 0, 0, 0}, {{11, {5}, {0}, {}}}), false},
      {"result from nowhere", Script(0, 1, {0, 0, 0, 0x1205}, {}), false},
      {"nine inputs", Script(0, 1, {0, 0, 0, 0}, {{1, std::vector<int32_t>(9, 0), {0}, {}}}),
       false},
      {"constant without its value", Script(0, 1, {0, 0, 0, 0}, {{0, {}, {0}, {}}}), false},
      {"unknown phase", Script(2, 1, {0, 0, 0, 0}, {}), false},
      {"bytes left over", Script(0, 2, {1, 0, 0, 0}, program, 4), false},
      {"cut short", std::vector<uint8_t>(12, 0), false},
  };
  SpriteKnobs k;
  k.inputs = {1, 2, 3, 4, 5};
  for (const auto& c : cases) k.scripts.push_back(c.script);
  k.rotationRef = 0;
  EffectData d;
  std::string why;
  ASSERT_TRUE(Read(SpriteBody(k), &d, &why)) << why;
  EXPECT_EQ(d.dynamicInputs[3], 4);
  ASSERT_EQ(d.equations.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(d.equations[i].valid, cases[i].valid);
  }
  const EffectEquation& good = d.equations[0];
  EXPECT_EQ(good.phase, 1);
  EXPECT_EQ(good.registerCount, 2);
  EXPECT_EQ(good.outputs[3], 0x1204);
  ASSERT_EQ(good.operators.size(), 2u);
  EXPECT_EQ(good.operators[0].attributes, std::vector<int32_t>{twoAndAHalf});
  EXPECT_EQ(good.operators[1].inputs, (std::vector<int32_t>{0, 0x1100}));
  EXPECT_EQ(d.nodes[1].rotation.refFixed, 0);

  // A parameter naming an equation that is not there makes the file unreadable.
  k.rotationRef = static_cast<int32_t>(std::size(cases));
  EXPECT_FALSE(Read(SpriteBody(k), &d, &why));
  EXPECT_NE(why.find("equation index 10 past the 10 dynamic equations"), std::string::npos) << why;
}

TEST(EffectModelReader, ReadsEveryVertexLayoutAndChecksFaces) {
  auto model = [](int32_t version, int32_t vertices, int32_t faceIndex, size_t cut = 0) {
    Out o;
    o.I32(version);
    if (version == 2 || version >= 5) o.F32(1);
    o.I32(1);
    if (version >= 5) o.I32(1);
    o.I32(vertices);
    for (int32_t i = 0; i < vertices; ++i) {
      o.F32(float(i)).F32(2).F32(3).Zeros(36).F32(0.25f).F32(0.75f);
      if (version >= 6) o.Zeros(8);
      if (version >= 1) o.U8(10).U8(20).U8(30).U8(40);
    }
    o.I32(1).I32(0).I32(1).I32(faceIndex);
    o.bytes.resize(o.bytes.size() - cut);
    return o.bytes;
  };
  for (int32_t version : {0, 1, 2, 5, 6}) {
    SCOPED_TRACE(version);
    const std::vector<uint8_t> file = model(version, 3, 2);
    EffectModelMesh mesh;
    std::string why;
    ASSERT_TRUE(ReadEffectModelFile(file.data(), file.size(), &mesh, &why)) << why;
    ASSERT_EQ(mesh.frames.size(), 1u);
    ASSERT_EQ(mesh.frames[0].vertices.size(), 3u);
    EXPECT_EQ(mesh.frames[0].vertices[2].position.x, 2);
    EXPECT_EQ(mesh.frames[0].vertices[2].uv.y, 0.75f);
    EXPECT_EQ(mesh.frames[0].vertices[2].color.g, version >= 1 ? 20 : 255);
    EXPECT_EQ(mesh.frames[0].indices, (std::vector<uint32_t>{0, 1, 2}));
    for (size_t size = 0; size < file.size(); ++size) {
      ASSERT_FALSE(ReadEffectModelFile(file.data(), size, &mesh, &why)) << size;
    }
  }
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    const char* said;
  } refused[] = {
      {"face index past the vertices", model(5, 3, 3), "face index 3 past the 3 vertices"},
      {"more vertices than bytes", model(5, 3, 2, 70), "3 vertices with"},
      {"version 7", model(7, 3, 2), "version 7"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    EffectModelMesh mesh;
    std::string why;
    EXPECT_FALSE(ReadEffectModelFile(c.file.data(), c.file.size(), &mesh, &why));
    EXPECT_NE(why.find(c.said), std::string::npos) << why;
  }
}

TEST(EffectCurveReader, ReadsPointsAndKnotsAndRefusesWhatIsCutShort) {
  Out o;
  o.I32(1).I32(2).F64(1).F64(2).F64(3).F64(1).F64(-1).F64(0).F64(0.5).F64(2);
  o.I32(4).F64(0).F64(0).F64(1).F64(1).I32(2).I32(10).I32(0).I32(3);
  EffectCurveFile curve;
  std::string why;
  ASSERT_TRUE(ReadEffectCurveFile(o.bytes.data(), o.bytes.size(), &curve, &why)) << why;
  ASSERT_EQ(curve.points.size(), 2u);
  EXPECT_EQ(curve.points[1].x, -1);
  EXPECT_EQ(curve.points[1].weight, 2);
  EXPECT_EQ(curve.knots, (std::vector<double>{0, 0, 1, 1}));
  EXPECT_EQ(curve.order, 2);
  EXPECT_EQ(curve.dimension, 3);
  for (size_t size = 0; size < o.bytes.size(); ++size) {
    ASSERT_FALSE(ReadEffectCurveFile(o.bytes.data(), size, &curve, &why)) << size;
  }
  o.I32(0);
  EXPECT_FALSE(ReadEffectCurveFile(o.bytes.data(), o.bytes.size(), &curve, &why));
}

// A model or curve past what it may decode to is refused before its memory is taken; one at the
// bound is read. A model counts over all its frames.
TEST(EffectModelReader, BoundsVerticesAndFacesOverAllFrames) {
  // Frames of (vertices, faces) at version 5: 60-byte vertices, each face naming vertex 0.
  auto model = [](const std::vector<std::pair<int32_t, int32_t>>& frames) {
    Out o;
    o.I32(5).F32(1).I32(1).I32(static_cast<int32_t>(frames.size()));
    for (const auto& [vertices, faces] : frames) {
      o.I32(vertices).Zeros(static_cast<size_t>(vertices) * 60);
      o.I32(faces).Zeros(static_cast<size_t>(faces) * 12);
    }
    return o.bytes;
  };
  const struct {
    std::vector<std::pair<int32_t, int32_t>> frames;
    const char* said;  // empty: read
  } cases[] = {
      {{{16384, 1}}, ""},
      {{{10000, 1}, {6384, 1}}, ""},
      {{{3, 10000}, {3, 6384}}, ""},
      {{{16385, 1}}, "16385 vertices would make more than the 16384 a model may have"},
      {{{10000, 1}, {6385, 1}}, "6385 vertices would make more than the 16384"},
      {{{3, 10000}, {3, 6385}}, "6385 faces would make more than the 16384"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frames.back().first);
    const std::vector<uint8_t> file = model(c.frames);
    EffectModelMesh mesh;
    std::string why;
    EXPECT_EQ(ReadEffectModelFile(file.data(), file.size(), &mesh, &why), *c.said == 0) << why;
    EXPECT_NE(why.find(c.said), std::string::npos) << why;
  }
}

TEST(EffectCurveReader, BoundsPointsAndKnots) {
  auto curve = [](int32_t points, int32_t knots) {
    Out o;
    o.I32(1).I32(points).Zeros(static_cast<size_t>(points) * 32);
    o.I32(knots).Zeros(static_cast<size_t>(knots) * 8).I32(4).I32(1).I32(0).I32(3);
    return o.bytes;
  };
  const struct {
    int32_t points, knots;
    const char* said;  // empty: read
  } cases[] = {
      {4096, 4160, ""},
      {4097, 4, "4097 control points: more than the 4096 a curve may have"},
      {4, 4161, "4161 knots: more than the 4160 a curve may have"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    const std::vector<uint8_t> file = curve(c.points, c.knots);
    EffectCurveFile read;
    std::string why;
    EXPECT_EQ(ReadEffectCurveFile(file.data(), file.size(), &read, &why), *c.said == 0) << why;
    EXPECT_NE(why.find(c.said), std::string::npos) << why;
  }
}

// The plain file source, noting every path it is asked to open.
class RecordingSource : public PlainPassSource {
 public:
  std::vector<std::string> opened;
  int64_t bytesRead = 0;
  int64_t Open(const char* path) override {
    opened.push_back(path);
    return PlainPassSource::Open(path);
  }
  int64_t Read(int64_t h, void* b, int64_t n) override {
    const int64_t got = PlainPassSource::Read(h, b, n);
    bytesRead += got;
    return got;
  }
};

std::vector<std::string> g_errors;
void CaptureLog(KitLogLevel level, const char* message) {
  if (level == kKitLogError) g_errors.push_back(message);
}

int CountMentions(const std::vector<std::string>& lines, const std::string& part) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find(part) != std::string::npos;
  }));
}

// A sprite drawing each colour texture the effect names, so that every one is loaded.
EffectData DrawingEach(EffectData data) {
  for (size_t i = 0; i < data.colorTextures.size(); ++i)
    AddEffectSprite(data, 0, static_cast<int>(i));
  return data;
}

class EffectResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_errors.clear();
    SetKitLogSink(CaptureLog);
    SetKitFileSource(&source_);
    // A 1x1 uncompressed DDS picture, a model of one triangle, a curve of one point, and a
    // model file that is not one.
    Out picture;
    picture.Tag("DDS ").I32(124).I32(0x1007).I32(1).I32(1).Zeros(56).I32(32).I32(0x41).I32(0);
    picture.I32(32).I32(0xFF0000).I32(0xFF00).I32(0xFF).I32(int32_t(0xFF000000)).I32(0x1000);
    picture.Zeros(16).U8(1).U8(2).U8(3).U8(255);
    Out model;
    model.I32(1).I32(1).I32(3);
    for (int i = 0; i < 3; ++i) model.Zeros(48).F32(0).F32(0).U8(255).U8(255).U8(255).U8(255);
    model.I32(1).I32(0).I32(1).I32(2);
    Out curve;
    curve.I32(1).I32(1).F64(1).F64(2).F64(3).F64(1).I32(0).I32(1).I32(1).I32(0).I32(3);
    Write("fx/Texture/spark.dds", picture);
    Write("fx/Model/tri.efkmodel", model);
    Write("fx/Model/broken.efkmodel", Out().I32(99));
    Write("fx/path.efkcurve", curve);
    data_ = MakeEffect();
    data_.colorTextures = {u"Texture/spark.dds", u"Texture/gone.png", u"Texture/gone.png",
                           u"../outside.png"};
    data_ = DrawingEach(data_);
    data_.models = {u"Model/tri.efkmodel", u"Model/broken.efkmodel"};
    data_.curves = {u"path.efkcurve"};
  }
  void TearDown() override {
    SetKitFileSource(nullptr);
    SetKitLogSink(nullptr);
    InitGraph();
  }
  void Write(const std::string& name, const Out& bytes) {
    folder_.Write(name, std::string(bytes.bytes.begin(), bytes.bytes.end()));
  }
  // A DXT1 picture, its blocks all black; without them when `blocks` is false.
  static Out Dxt1(int32_t width, int32_t height, bool blocks = true) {
    Out o;
    o.Tag("DDS ").I32(124).I32(0x1007).I32(height).I32(width).Zeros(56).I32(32).I32(0x4);
    o.Tag("DXT1").Zeros(20).I32(0x1000).Zeros(16);
    if (blocks) o.Zeros(static_cast<size_t>((width + 3) / 4) * ((height + 3) / 4) * 8);
    return o;
  }
  // The path of a file in the effect's folder, and what an error line says of it.
  std::string PathOf(const std::string& name) const {
    return folder_.Path().string() + "/fx\\" + name;
  }
  std::string Said(const char* what, const std::string& name) const {
    return std::string(what) + " " + PathOf(name) + ": ";
  }
  bool Load(const EffectData& data, EffectResources* out, const EffectNameResolver& resolver = {},
            EffectResourceCache* cache = nullptr) {
    return LoadEffectResources(effectPath_, data, resolver, cache, nullptr, out);
  }

  TempFolder folder_{"effect_resources"};
  RecordingSource source_;
  EffectData data_;
  // Engine paths separate folders with '\\'.
  std::string effectPath_ = folder_.Path().string() + "/fx\\effect.efk";
};

TEST_F(EffectResourcesTest, LoadsWhatItFindsAndReportsEachMissingFileOnce) {
  std::vector<std::string> asked;
  // The resolver judges the joined name, its ".." steps already taken.
  const std::string inside = folder_.Path().string() + "/fx\\";
  const EffectNameResolver refuseOutside = [&](const std::string& path) {
    asked.push_back(path);
    return path.rfind(inside, 0) == 0 ? path : std::string();
  };
  int spark = -1;
  {
    EffectResources resources;
    ASSERT_TRUE(Load(data_, &resources, refuseOutside));
    ASSERT_EQ(resources.colorTextures.size(), 4u);
    spark = resources.colorTextures[0];
    ASSERT_NE(spark, -1) << (g_errors.empty() ? "" : g_errors[0]);
    EXPECT_EQ(KitTestReadPixel(spark, 0, 0), (KitPixel{3, 2, 1, 255}));
    EXPECT_EQ(resources.colorTextures[1], -1);
    EXPECT_EQ(resources.colorTextures[2], -1);
    EXPECT_EQ(resources.colorTextures[3], -1);
    ASSERT_EQ(resources.models.size(), 2u);
    ASSERT_TRUE(resources.models[0]);
    EXPECT_EQ(resources.models[0]->frames[0].indices.size(), 3u);
    EXPECT_FALSE(resources.models[1]);
    ASSERT_EQ(resources.curves.size(), 1u);
    ASSERT_TRUE(resources.curves[0]);
    EXPECT_EQ(resources.curves[0]->points[0].z, 3);
  }
  // The names were joined to the effect's folder with the engine's separator.
  EXPECT_EQ(asked[0], folder_.Path().string() + "/fx\\Texture\\spark.dds");
  // Each failure once: the missing texture listed twice, the refused one, the broken model.
  EXPECT_EQ(g_errors.size(), 3u);
  EXPECT_EQ(CountMentions(g_errors, "gone.png"), 1);
  EXPECT_EQ(CountMentions(g_errors, "outside.png"), 1);
  EXPECT_EQ(CountMentions(g_errors, "broken.efkmodel: model, byte 4: version 99"), 1);
  EXPECT_EQ(CountMentions(source_.opened, "outside"), 0);
  EXPECT_EQ(CountMentions(source_.opened, "gone.png"), 1);
  // The graphs went with the resources.
  int width = 0, height = 0;
  EXPECT_EQ(GetGraphSize(spark, &width, &height), -1);

  // Without a resolver the joined path is opened as it is, the name that leaves excepted.
  g_errors.clear();
  EffectResources plain;
  ASSERT_TRUE(Load(data_, &plain));
  EXPECT_NE(plain.colorTextures[0], -1);
  EXPECT_EQ(CountMentions(source_.opened, "outside"), 0);
  EXPECT_EQ(CountMentions(g_errors, "outside.png"), 1);
}

// Regression: every texture an effect named was read and decoded, those no node draws here
// (alpha, blend and distortion slots, normal maps, distortion and hidden nodes) among them.
TEST_F(EffectResourcesTest, LooksUpOnlyTheTexturesItsDrawnNodesSample) {
  EffectData data = MakeEffect();
  data.colorTextures = {u"drawn.png",  u"alpha.png", u"blend.png",
                        u"hidden.png", u"warp.png",  u"unused.png"};
  data.normalTextures = {u"normal.png"};
  data.distortionTextures = {u"distortion.png"};
  EffectNode& drawn = data.nodes[static_cast<size_t>(AddEffectSprite(data, 0, 0))];
  drawn.renderer.texture[kEffectSlotAlpha] = 1;
  drawn.renderer.texture[kEffectSlotBlend] = 2;
  drawn.renderer.texture[kEffectSlotNormal] = 0;
  data.nodes[static_cast<size_t>(AddEffectSprite(data, 0, 3))].drawn = false;
  EffectNode& warp = data.nodes[static_cast<size_t>(AddEffectSprite(data, 0, 4))];
  warp.renderer.material = 6;
  // A node of no kind that draws holds the index of a texture all the same.
  data.nodes[static_cast<size_t>(AddEffectNode(data, 0, kEffectNodeNone))].renderer.texture[0] = 5;
  std::vector<std::string> asked;
  EffectResources resources;
  ASSERT_TRUE(Load(data, &resources, [&asked](const std::string& path) {
    asked.push_back(path);
    return std::string();
  }));
  EXPECT_EQ(asked, std::vector<std::string>{PathOf("drawn.png")});
  EXPECT_EQ(resources.colorTextures, std::vector<int>(6, -1));
}

// The rule a texture is held to, judged from its header and the size of its file.
TEST(EffectTextureBound, TakesWhatAuthorsMakeAndRefusesWhatNoToolWrites) {
  const struct {
    int64_t width, height;
    double passes;
    int64_t bytes;
    const char* said;  // empty: taken
  } cases[] = {
      {4096, 4096, 1, 12 << 20, ""},
      {16384, 1024, 1, 1 << 20, ""},
      {4097, 4096, 1, 1 << 20, "4097x4096 pixels is more than a texture may have (16777216)"},
      {16385, 1, 1, 1 << 10, "16385x1 pixels is more than a texture may have (16777216)"},
      {0, 16, 1, 1 << 10, "0x16 pixels is more than a texture may have"},
      // What its decode costs, as for every picture.
      {64, 64, 8, 1 << 10, ""},
      {64, 64, 8.5, 1 << 10, "its scans cost 8.5 plain decodes of the picture, more than the 8"},
      // Its pixels stored plainly at 16 bits a channel, and 1 MiB of header and notes.
      {16, 16, 1, 16 * 16 * 8 + (1 << 20), ""},
      {16, 16, 1, 16 * 16 * 8 + (1 << 20) + 1,
       "1050625 bytes is more than a texture of 16x16 pixels may have (1050624)"},
  };
  for (const auto& c : cases) {
    ImageHeader header;
    header.width = c.width;
    header.height = c.height;
    header.passes = c.passes;
    const std::string said = EffectTextureRefusal(header, c.bytes);
    EXPECT_EQ(said.empty(), *c.said == 0) << c.width << "x" << c.height << ": " << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
}

// Regression: what an effect named was read with the 1 GiB bound of any file and decoded
// whatever size its header gave; and an effect naming a texture past its bound played with that
// texture's sprites plain white.
TEST_F(EffectResourcesTest, BoundsEachFileBeforeItIsReadAndAPictureBeforeItIsDecoded) {
  // One byte past the bound of each kind; a picture one column wider than a texture may be, its
  // blocks left out, so that only the bound can say what is wrong with it; a small picture in a
  // file far larger than its pixels.
  Write("fx/heavy.efkmodel", Out().Zeros((2 << 20) + 1));
  Write("fx/heavy.efkcurve", Out().Zeros((256 << 10) + 1));
  const Out wide = Dxt1(4097, 4096, false);
  Write("fx/wide.dds", wide);
  Write("fx/padded.dds", Dxt1(16, 16).Zeros(2 << 20));
  // What a JPEG's decode costs is judged from its header: a progressive one is taken, one coded
  // as no tool writes for games is not.
  const std::vector<uint8_t> grey(16 * 16, 128);
  JpegLayout arithmetic;
  arithmetic.arithmetic = true;
  const std::vector<uint8_t> progressive =
      EncodeJpeg(16, 16, JCS_GRAYSCALE, 1, grey, kProgressiveJpeg);
  const std::vector<uint8_t> coded =
      EncodeJpeg(16, 16, JCS_GRAYSCALE, 1, grey, kPlainJpeg, arithmetic);
  folder_.Write("fx/progressive.jpg", std::string(progressive.begin(), progressive.end()));
  folder_.Write("fx/arithmetic.jpg", std::string(coded.begin(), coded.end()));
  // A texture past its bound refuses the effect naming it, with one line.
  const struct {
    const char16_t* name;
    std::string said;
  } refused[] = {
      {u"wide.dds", Said("texture", "wide.dds") +
                        "4097x4096 pixels is more than a texture may have (16777216): the effect "
                        "is not loaded"},
      {u"padded.dds", Said("texture", "padded.dds") +
                          "2097408 bytes is more than a texture of 16x16 pixels may have "
                          "(1050624): the effect is not loaded"},
      {u"arithmetic.jpg", Said("texture", "arithmetic.jpg") +
                              "arithmetic-coded JPEG, which no picture tool for games writes: the "
                              "effect is not loaded"},
  };
  EffectResources resources;
  for (const auto& c : refused) {
    EffectData data = MakeEffect();
    data.colorTextures = {u"progressive.jpg", c.name};
    data = DrawingEach(data);
    g_errors.clear();
    EXPECT_FALSE(Load(data, &resources));
    EXPECT_TRUE(resources.files.empty());
    ASSERT_EQ(g_errors.size(), 1u);
    EXPECT_NE(g_errors[0].find(c.said), std::string::npos) << g_errors[0];
  }
  // A model or curve past its bound is left out; the effect plays.
  EffectData data = MakeEffect();
  data.colorTextures = {u"progressive.jpg"};
  data = DrawingEach(data);
  data.models = {u"heavy.efkmodel"};
  data.curves = {u"heavy.efkcurve"};
  g_errors.clear();
  ASSERT_TRUE(Load(data, &resources));
  EXPECT_NE(resources.colorTextures[0], -1) << "a progressive JPEG";
  EXPECT_FALSE(resources.models[0]);
  EXPECT_FALSE(resources.curves[0]);
  const std::string lines[] = {
      Said("model", "heavy.efkmodel") + "2097153 bytes is more than a model may have (2097152)",
      Said("curve", "heavy.efkcurve") + "262145 bytes is more than a curve may have (262144)",
  };
  ASSERT_EQ(g_errors.size(), std::size(lines));
  for (size_t i = 0; i < std::size(lines); ++i)
    EXPECT_NE(g_errors[i].find(lines[i]), std::string::npos) << g_errors[i];
  // Of the files past their size only the first bytes of the padded picture were read.
  EXPECT_EQ(source_.bytesRead, static_cast<int64_t>(wide.bytes.size() + (64 << 10) + coded.size() +
                                                    4 * progressive.size()));
}

// Regression: an effect past its bound loaded the files that fitted and drew the rest as plain
// white; and it could name up to 3,072 files, each read and decoded on the frame thread.
TEST_F(EffectResourcesTest, RefusesAnEffectPastItsBoundWithOneLine) {
  // Pictures of 4096 x 4096 by their headers, 85 MiB decoded with their copies: two fit.
  for (const char* name : {"a", "b", "c"})
    Write(std::string("fx/") + name + ".dds", Dxt1(4096, 4096, false));
  EffectData data = MakeEffect();
  data.colorTextures = {u"a.dds", u"b.dds", u"c.dds"};
  data = DrawingEach(data);
  data.models = {u"Model/tri.efkmodel"};
  data.curves = {u"path.efkcurve"};
  EffectResources resources;
  EXPECT_FALSE(Load(data, &resources));
  EXPECT_TRUE(resources.files.empty());
  ASSERT_EQ(g_errors.size(), 1u);
  EXPECT_NE(g_errors[0].find("texture " + PathOf("c.dds") +
                             " takes the effect's files past the 201326592 bytes decoded they "
                             "may come to: the effect is not loaded"),
            std::string::npos)
      << g_errors[0];
  EXPECT_EQ(CountMentions(source_.opened, "efkmodel") + CountMentions(source_.opened, "curve"), 0);

  // Two, however often they are named, are read and counted once each.
  data = MakeEffect();
  data.colorTextures = {u"a.dds", u"b.dds", u"a.dds", u"a.dds", u"./a.dds"};
  data = DrawingEach(data);
  g_errors.clear();
  source_.opened.clear();
  ASSERT_TRUE(Load(data, &resources));
  EXPECT_EQ(CountMentions(source_.opened, "a.dds"), 1);
  // Their blocks are missing: each fails to decode, once.
  EXPECT_EQ(g_errors.size(), 2u);

  // Each name is a search of the game's folders: 32 are looked up, the rest refused at once.
  data = MakeEffect();
  for (int i = 0; i < 100; ++i) data.colorTextures.push_back(u"gone" + std::u16string(i, u'x'));
  data = DrawingEach(data);
  g_errors.clear();
  source_.opened.clear();
  int looked = 0;
  const EffectNameResolver count = [&looked](const std::string& path) {
    ++looked;
    return path;
  };
  ASSERT_TRUE(Load(data, &resources, count));
  EXPECT_EQ(looked, 32);
  EXPECT_EQ(source_.opened.size(), 32u);
  EXPECT_EQ(CountMentions(g_errors, "an effect's files may come to 32 names"), 1);
}

// Regression: an effect loaded every frame read and decoded every file it names again, and a
// name repeated in one effect was read for each entry; a file found nowhere was reported at each
// load.
TEST_F(EffectResourcesTest, SharesEachFileAmongTheEffectsNamingItUntilTheLastGoes) {
  data_.colorTextures.pop_back();  // the refused name is refused at each load
  EffectResourceCache cache;
  auto first = std::make_unique<EffectResources>();
  ASSERT_TRUE(Load(data_, first.get(), {}, &cache));
  EXPECT_EQ(CountMentions(source_.opened, "spark.dds"), 1);
  EXPECT_EQ(CountMentions(source_.opened, "gone.png"), 1);
  const size_t errors = g_errors.size();
  const size_t held = cache.Held();
  EXPECT_EQ(held, 5u) << "a texture, two models, a curve and the missing texture";
  // An effect loaded each frame, the one before released after it: nothing is opened again,
  // the failures are not reported again, and what the cache holds stays the same.
  const size_t opened = source_.opened.size();
  const int graph = first->colorTextures[0];
  for (int frame = 0; frame < 100; ++frame) {
    auto next = std::make_unique<EffectResources>();
    ASSERT_TRUE(LoadEffectResources(PathOf("other.efk"), data_, {}, &cache, nullptr, next.get()));
    ASSERT_EQ(next->colorTextures[0], graph);
    ASSERT_EQ(next->models[0], first->models[0]);
    ASSERT_EQ(next->curves[0], first->curves[0]);
    first = std::move(next);
    ASSERT_EQ(cache.Held(), held);
  }
  EXPECT_EQ(source_.opened.size(), opened);
  EXPECT_EQ(g_errors.size(), errors);
  // The last effect holding them takes them with it; the next one reads them again, and says
  // nothing more of the texture found nowhere.
  int width = 0, height = 0;
  EXPECT_EQ(GetGraphSize(graph, &width, &height), 0);
  first.reset();
  EXPECT_EQ(GetGraphSize(graph, &width, &height), -1);
  EXPECT_EQ(cache.Held(), 0u);
  EXPECT_EQ(cache.HeldDecodedBytes(), 0);
  EffectResources again;
  ASSERT_TRUE(Load(data_, &again, {}, &cache));
  EXPECT_NE(again.colorTextures[0], -1);
  EXPECT_EQ(CountMentions(source_.opened, "spark.dds"), 2);
  EXPECT_EQ(CountMentions(source_.opened, "gone.png"), 2);
  EXPECT_EQ(CountMentions(g_errors, "gone.png"), 1);
}

}  // namespace
