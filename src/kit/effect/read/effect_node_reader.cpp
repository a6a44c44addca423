// Reading the node tree: each node's record, its common values (spawning, life, inheritance,
// removal) and triggers, then its children depth-first.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "kit/effect/read/effect_reader.h"
#include "kit/effect/read/effect_reader_context.h"

namespace {

// A bound against trees no editor makes: the walk recurses once per level.
constexpr int kMaxNodeDepth = 64;

bool IsNodeKind(int32_t kind) {
  return kind == kEffectNodeNone || (kind >= kEffectNodeSprite && kind <= kEffectNodeTrack);
}

// A trigger is a kind (none, host, parent removed, parent collided) and a host trigger index.
uint16_t CheckTrigger(EffectReadContext& c, uint16_t trigger) {
  const int kind = trigger & 0xFF, index = trigger >> 8;
  if (c.ok() && (kind > 3 || index > 3)) c.in.Fail("trigger kind %d, index %d", kind, index);
  return trigger;
}

void ReadInheritance(EffectReadContext& c, EffectCommon* m) {
  m->bindTranslation = ReadEnum(c, "translation inheritance", 0, 5);
  m->bindRotation = ReadEnum(c, "rotation inheritance", 0, 3);
  m->bindScaling = ReadEnum(c, "scaling inheritance", 0, 3);
}

int32_t ReadMaxGeneration(EffectReadContext& c) {
  const int32_t v = c.in.I32();
  if (c.ok() && v < 0) c.in.Fail("max generation %d is negative", v);
  return v;
}

// Files before 1802 keep the three removal rules as one i32 each.
uint32_t ReadRemovalRules(EffectReadContext& c) {
  uint32_t flags = 0;
  for (uint32_t bit : {EffectCommon::kRemoveOnLifeEnd, EffectCommon::kRemoveOnParentRemoved,
                       EffectCommon::kRemoveOnChildrenGone}) {
    if (c.in.I32() > 0) flags |= bit;
  }
  return flags;
}

void ReadCommonLatest(EffectReadContext& c, EffectCommon* m) {
  m->refMaxGeneration = ReadRef(c);
  m->refLife = ReadRefRange(c);
  m->refInterval = ReadRefRange(c);
  m->refOffset = ReadRefRange(c);
  m->refBurst = ReadRefRange(c);
  m->maxGeneration = ReadMaxGeneration(c);
  ReadInheritance(c, m);
  m->generationKind = ReadEnum(c, "generation kind", 0, 1);
  m->removal = c.in.U32();
  if (c.ok() && m->removal > 15) c.in.Fail("removal flags 0x%x are unknown", m->removal);
  m->life = ReadRandIAsFloat(c);
  m->interval = ReadRandF(c);
  m->offset = ReadRandF(c);
  m->burst = ReadRandIAsFloat(c);
  m->triggerStart = CheckTrigger(c, c.in.U16());
  m->triggerStop = CheckTrigger(c, c.in.U16());
  m->triggerRemove = CheckTrigger(c, c.in.U16());
  m->triggerGenerate = CheckTrigger(c, c.in.U16());
}

// The layouts before 1802: with equations from 14, with interval and offset ranges from 9.
void ReadCommonOlder(EffectReadContext& c, EffectCommon* m, bool withRefs, bool ranges) {
  if (withRefs) {
    m->refMaxGeneration = ReadRef(c);
    m->refLife = ReadRefRange(c);
    m->refInterval = ReadRefRange(c);
    m->refOffset = ReadRefRange(c);
  }
  m->maxGeneration = ReadMaxGeneration(c);
  ReadInheritance(c, m);
  m->removal = ReadRemovalRules(c);
  m->life = ReadRandIAsFloat(c);
  if (ranges) {
    m->interval = ReadRandF(c);
    m->offset = ReadRandF(c);
  } else {
    const float interval = c.in.F32(), offset = c.in.F32();
    m->interval = {interval, interval};
    m->offset = {offset, offset};
  }
}

void ReadCommon(EffectReadContext& c, EffectCommon* m) {
  const int32_t size = c.in.I32();
  int32_t expected = 44;
  if (c.From(1802)) {
    expected = 100;
  } else if (c.From(14)) {
    expected = 80;
  } else if (c.From(9) && !c.earlyNine && !(c.version == 9 && size == 44)) {
    expected = 52;
  }
  if (c.ok() && size != expected) {
    c.in.Fail("common values size %d, not %d", size, expected);
  }
  if (expected == 100) {
    ReadCommonLatest(c, m);
  } else {
    ReadCommonOlder(c, m, expected == 80, expected != 44);
  }
}

void ReadSteering(EffectReadContext& c, EffectCommon* m) {
  m->hasSteering = true;
  m->steerMaxSpeed = ReadRandF(c);
  m->steerSpeed = ReadRandF(c);
}

// A flag byte says which of start, stop and remove follow, each as a kind byte and an index byte.
void ReadTriggerBlock(EffectReadContext& c, EffectCommon* m) {
  const uint8_t flags = c.in.U8();
  if (c.ok() && flags > 7) c.in.Fail("trigger flags 0x%x are unknown", flags);
  uint16_t* targets[3] = {&m->triggerStart, &m->triggerStop, &m->triggerRemove};
  for (int bit = 0; bit < 3; ++bit) {
    if (!(flags & 1 << bit)) continue;
    *targets[bit] = CheckTrigger(c, c.in.U16());
  }
  if (flags & 4) m->removal |= EffectCommon::kRemoveOnTrigger;
}

void ReadNodeBody(EffectReadContext& c, EffectNode* node) {
  if (c.From(10)) node->drawn = c.in.I32() != 0;
  if (c.From(13)) {
    node->drawSlot = ReadIndex(c, "draw slot", c.data.drawSlotCount, "draw slots");
  }
  ReadCommon(c, &node->common);
  const int32_t bind = node->common.bindTranslation;
  if (c.From(1600) && (bind == 4 || bind == 5)) ReadSteering(c, &node->common);
  if (c.From(1700) && !c.From(1802)) ReadTriggerBlock(c, &node->common);
  if (c.From(1702)) {
    node->lodMask = c.in.I32();
    node->lodBehaviour = ReadEnum(c, "LOD behaviour", 0, 2);
  }
  ReadTranslation(c, &node->translation);
  ReadForceFields(c, &node->forces);
  ReadRotation(c, &node->rotation);
  ReadScaling(c, &node->scaling);
  ReadSpawnShape(c, &node->spawn);
  if (c.From(12)) ReadDepth(c, &node->depth);
  if (c.From(1704)) ReadKillRule(c, &node->kill);
  if (c.From(1800)) node->collisions = ReadCollisions(c);
  ReadRendererParts(c, node);
}

// Where the walk puts nodes: the effect's list, or (while only counting them) one scratch node
// that every record overwrites.
struct NodeSink {
  decltype(EffectData::nodes)* nodes = nullptr;
  EffectNode scratch;
  int32_t count = 0;
};

int32_t ReadNode(EffectReadContext& c, NodeSink& sink, int32_t parent, int depth) {
  const int32_t index = sink.count++;
  c.in.where = "node " + std::to_string(index);
  // Node 0 is the root, which is not counted.
  if (index > kEffectMaxNodes) {
    c.in.Fail("more than %d nodes", kEffectMaxNodes);
    return -1;
  }
  if (depth > kMaxNodeDepth) {
    c.in.Fail("nodes nested deeper than %d levels", kMaxNodeDepth);
    return -1;
  }
  EffectNode* node = &sink.scratch;
  if (sink.nodes) {
    node = &sink.nodes->emplace_back();
  } else {
    // Made anew in place: a node is too large to build aside and move in.
    std::destroy_at(&sink.scratch);
    std::construct_at(&sink.scratch);
  }
  node->parent = parent;
  node->kind = c.in.I32();
  if (c.ok() && parent < 0 && node->kind != kEffectNodeRoot) {
    c.in.Fail("the root's marker is %d, not -1", node->kind);
  } else if (c.ok() && parent >= 0 && !IsNodeKind(node->kind)) {
    c.in.Fail("node kind %d is unknown", node->kind);
  }
  if (parent >= 0) {
    ReadNodeBody(c, node);
  } else {
    node->drawn = false;  // the root only places its children
  }
  const int32_t children = ReadCount(c, "children", kEffectMaxNodes, 4);
  if (sink.nodes) node->children.reserve(children);
  // The node is not touched after this: its children are added after it.
  for (int32_t i = 0; i < children && c.ok(); ++i) {
    const int32_t child = ReadNode(c, sink, index, depth + 1);
    if (sink.nodes) (*sink.nodes)[index].children.push_back(child);
  }
  return index;
}

}  // namespace

void ReadNodeTree(EffectReadContext& c) {
  // Nodes are large: the tree is walked once to count them, so that the list is made once at
  // its size rather than moved as it grows.
  EffectByteReader countingReader = c.in;
  EffectReadContext counting{countingReader, c.data, c.version, c.earlyNine, c.lodBlock};
  NodeSink counter;
  ReadNode(counting, counter, -1, 0);
  if (!countingReader.ok()) {
    c.in = countingReader;
    return;
  }
  NodeSink sink;
  sink.nodes = &c.data.nodes;
  sink.nodes->reserve(counter.count);
  ReadNode(c, sink, -1, 0);
}
