// Writes effect files from decoded data: bodies ("SKFE", .efk) laid out for a chosen file version,
// the container that wraps one (.efkefc), model meshes (.efkmodel) and NURBS curves (.efkcurve).
// Values go out as the data holds them: nothing is scaled, negated or converted, and a value a
// version has no room for is left out (effect_builder.h composes the data).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "kit/effect/effect_data.h"

namespace effect_writer_detail {

// Little-endian fields appended to a byte vector, with size fields patched once their body is
// written.
class ByteSink {
 public:
  // Grows at its end only; EndSize alone goes back and overwrites, by offset. Offsets into it stay
  // good when the vector reallocates, pointers would not.
  std::vector<uint8_t> bytes;

  // Byte by byte: GCC 12 at -O3 takes a range insert into an empty vector for an overflow.
  void Tag(const char* tag) {
    // Reads exactly four characters and writes no terminator, so a tag must have at least four.
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(tag[i]));
  }
  void U8(uint8_t v) { bytes.push_back(v); }
  void U16(uint16_t v) {
    // Low byte first: 0x1234 goes out as 34 12.
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    // Shifting rather than copying memory gives the same four bytes whatever the byte order of the
    // machine that runs this.
    for (int shift = 0; shift < 32; shift += 8) U8(static_cast<uint8_t>(v >> shift));
  }
  // The cast keeps the bit pattern, so -1, the usual "no index", goes out as FF FF FF FF.
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float v) {
    uint32_t bits = 0;
    // Copies the float's bits without reading it through a pointer of another type. 1.0f is
    // 0x3F800000 and goes out as 00 00 80 3F.
    std::memcpy(&bits, &v, 4);
    U32(bits);
  }
  void F64(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    for (int shift = 0; shift < 64; shift += 8) U8(static_cast<uint8_t>(bits >> shift));
  }
  // A bool takes a whole 32-bit field here, not a byte.
  void Flag(bool v) { I32(v ? 1 : 0); }
  // A count of UTF-16 units that includes the closing 0, then the units.
  void Str(const std::u16string& s) {
    // "ab" writes the count 3, two units and the 0, ten bytes in all; an empty string still writes
    // the count 1 and its 0.
    I32(static_cast<int32_t>(s.size() + 1));
    for (char16_t c : s) U16(static_cast<uint16_t>(c));
    U16(0);
  }
  void Vec2(const EffectVec2& v) {
    F32(v.x);
    F32(v.y);
  }
  void Vec3(const EffectVec3& v) {
    F32(v.x);
    F32(v.y);
    F32(v.z);
  }
  // Every range is stored max first.
  void RangeF(const EffectRangeF& r) {
    F32(r.max);
    F32(r.min);
  }
  // An integer range the data keeps as floats (lives, bursts, frame counts): truncated.
  void RangeI(const EffectRangeF& r) {
    // The cast drops the fraction towards zero, so 60.9 becomes 60. The value has to fit an
    // int32_t, since the cast is undefined outside its range.
    I32(static_cast<int32_t>(r.max));
    I32(static_cast<int32_t>(r.min));
  }
  void RangeV2(const EffectRangeV2& r) {
    Vec2(r.max);
    Vec2(r.min);
  }
  void RangeV3(const EffectRangeV3& r) {
    Vec3(r.max);
    Vec3(r.min);
  }
  void RefMM(const EffectRefRange& r) {
    I32(r.max);
    I32(r.min);
  }
  void Color(const EffectColor& c) {
    U8(c.r);
    U8(c.g);
    U8(c.b);
    U8(c.a);
  }
  void Cubic(const EffectCubic& c) {
    F32(c.a);
    F32(c.b);
    F32(c.c);
  }
  void Append(const std::vector<uint8_t>& more) {
    // `more` must be another vector than `bytes`: a range insert may not read from the vector it
    // grows.
    bytes.insert(bytes.end(), more.begin(), more.end());
  }

  // A size field for the body that follows; EndSize writes the body's byte count into it.
  size_t BeginSize() {
    // The caller keeps this offset and hands it back to EndSize. Pairs can nest, because each
    // caller holds its own offset.
    const size_t at = bytes.size();
    I32(0);
    return at;
  }
  void EndSize(size_t at) {
    // The 4 takes the size field itself out of the count. With the field at 100 and 116 bytes
    // written so far, the body is 116 - 100 - 4 = 12 bytes.
    const uint32_t size = static_cast<uint32_t>(bytes.size() - at - 4);
    // Low byte first, the same order as U32, because this overwrites the placeholder in place
    // instead of appending.
    for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<uint8_t>(size >> (8 * k));
  }
};

// One effect body at one version. Each call writes one block of the file, in file order.
class BodyWriter {
 public:
  // Keeps a reference to the data, not a copy, so the data must outlive the writer.
  BodyWriter(const EffectData& data, int32_t version) : d(data), v(version) {}

  // Runs once per writer: the bytes are moved out at the end, and a second call would not start
  // from a known state.
  std::vector<uint8_t> Write() {
    out.Tag("SKFE");
    out.I32(v);
    Header();
    // Without nodes the file still gets a root: its kind and a child count of 0, the same eight
    // bytes Node writes for a root that has no children.
    if (d.nodes.empty()) {
      out.I32(kEffectNodeRoot);
      out.I32(0);
    } else {
      Node(0, 0);
    }
    // `out` is a member, so a plain return would copy it; the move hands the buffer over.
    return std::move(out.bytes);
  }

 private:
  const EffectData& d;
  // Every layout choice below compares against this one number. It is const, so all blocks of a
  // body agree on the version.
  const int32_t v;
  ByteSink out;

  void Table(const std::vector<std::u16string>& paths) {
    // The count goes first, so an empty table is a single 0.
    out.U32(static_cast<uint32_t>(paths.size()));
    for (const std::u16string& p : paths) out.Str(p);
  }

  void Header() {
    Table(d.colorTextures);
    // The tables keep their places as versions add to them: version 6 has colour textures, sounds
    // and models, while version 9 puts the normal and distortion tables between colour textures
    // and sounds.
    if (v >= 9) {
      Table(d.normalTextures);
      Table(d.distortionTextures);
    }
    if (v >= 1) Table(d.sounds);
    if (v >= 6) Table(d.models);
    if (v >= 15) Table(d.materials);
    // The block moved: it stands before the dynamic inputs from 1607 and after them from 1600 to
    // 1606. The two conditions exclude each other, so it is written once at most.
    if (v >= 1607) CurvesAndProceduralModels();
    if (v >= 14) Dynamics();
    if (v >= 1600 && v < 1607) CurvesAndProceduralModels();
    if (v >= 13) {
      out.I32(d.drawSlotCount);
      out.I32(d.backSlotCount);
    }
    if (v >= 2) out.F32(d.magnification);
    if (v >= 11) out.I32(d.defaultSeed);
    if (v >= 9) {
      out.I32(d.cullingShape);
      // Only shape 1 is followed by a radius and a centre; any other value goes out alone.
      if (d.cullingShape == 1) {
        out.F32(d.cullingRadius);
        out.Vec3(d.cullingCentre);
      }
    }
    if (v >= 1702) {
      for (float distance : d.lodDistance) out.F32(distance);
    }
  }

  // The data counts procedural models without keeping them, so each is written as a plain
  // sphere mesh: the count survives and the file walks.
  void CurvesAndProceduralModels() {
    out.I32(static_cast<int32_t>(d.curves.size()));
    for (const std::u16string& p : d.curves) out.Str(p);
    // The count must match the number of spheres that follow, as both come from the same field.
    out.I32(d.proceduralModelCount);
    for (int32_t i = 0; i < d.proceduralModelCount; ++i) ProceduralSphere();
  }

  void ProceduralSphere() {
    // Nothing in this record is sized, so one field too many or too few here would shift
    // everything written after it.
    out.I32(0);  // a mesh: angle begin and end, two division counts, twist
    out.F32(0);
    out.F32(360);
    out.I32(8);
    out.I32(8);
    if (v >= 1608) out.F32(0);
    out.I32(0);  // a sphere: radius, depth min and max
    out.F32(1);
    out.F32(-1);
    out.F32(1);
    out.I32(1);                                   // axis Y
    for (int k = 0; k < 6 + 18; ++k) out.F32(0);  // tilt, wave and curl noise
    for (int k = 0; k < 6; ++k) out.Color(EffectColor{});
    if (v >= 1608) {
      for (int k = 0; k < 3; ++k) out.Color(EffectColor{});
      out.Vec2({0.5f, 0.5f});  // colour centre position
    }
    out.Vec2({0, 0});  // colour centre area
    if (v >= 1608) {
      for (int k = 0; k < 9; ++k) out.F32(0);  // vertex colour noise
      out.Vec2({0, 0});                        // UV position and size
      out.Vec2({1, 1});
    }
  }

  void Dynamics() {
    // The count is a literal while the loop writes whatever the array holds, so `dynamicInputs`
    // must keep exactly four entries.
    out.U32(4);
    for (float input : d.dynamicInputs) out.F32(input);
    out.I32(static_cast<int32_t>(d.equations.size()));
    for (const EffectEquation& e : d.equations) {
      // Each equation has its own size field, which covers everything from the script version to
      // the last operator.
      const size_t at = out.BeginSize();
      out.I32(0);  // script version, unused
      out.I32(e.phase);
      out.I32(e.registerCount);
      out.I32(static_cast<int32_t>(e.operators.size()));
      // No count goes with the outputs, so their number is part of the format and comes from the
      // array's length.
      for (int32_t r : e.outputs) out.I32(r);
      for (const EffectEquation::Operator& op : e.operators) {
        // The three list lengths stand ahead of the three lists. An operator with two inputs, one
        // output and no attributes takes 4 + 3 = 7 integers, 28 bytes.
        out.I32(op.opcode);
        out.I32(static_cast<int32_t>(op.inputs.size()));
        out.I32(static_cast<int32_t>(op.outputs.size()));
        out.I32(static_cast<int32_t>(op.attributes.size()));
        for (int32_t r : op.inputs) out.I32(r);
        for (int32_t r : op.outputs) out.I32(r);
        for (int32_t a : op.attributes) out.I32(a);
      }
      out.EndSize(at);
    }
  }

  // The tree, depth-first; `depth` stops a child list that leads back up the tree.
  void Node(size_t index, size_t depth) {
    const EffectNode& n = d.nodes[index];
    // Index 0 is the root whatever its `kind` says. Only its kind and children are written; its
    // other settings have no place in the file.
    const bool root = index == 0;
    if (root) {
      out.I32(kEffectNodeRoot);
    } else {
      NodeBody(n);
    }
    // Collected first because the count goes out before the first child, and it has to count only
    // the children that pass the test.
    std::vector<int32_t> children;
    for (int32_t c : n.children) {
      // Drops negative indices, the root and indices past the end. A sound tree of N nodes is at
      // most N - 1 deep, so the depth test cuts nothing from it: with three nodes, depths 0 to 2
      // pass children on and depth 3 writes none.
      if (c > 0 && static_cast<size_t>(c) < d.nodes.size() && depth < d.nodes.size()) {
        children.push_back(c);
      }
    }
    out.I32(static_cast<int32_t>(children.size()));
    // Each child is written with its whole subtree before the next one starts, so the order in the
    // file follows the `children` lists and not the indices.
    for (int32_t c : children) Node(static_cast<size_t>(c), depth + 1);
  }

  void NodeBody(const EffectNode& n) {
    out.I32(n.kind);
    if (v >= 10) out.Flag(n.drawn);
    if (v >= 13) out.I32(n.drawSlot);
    Common(n.common);
    // Two speed ranges follow the common block, outside its size field, and only for bind kinds 4
    // and 5.
    if (v >= 1600 && (n.common.bindTranslation == 4 || n.common.bindTranslation == 5)) {
      out.RangeF(n.common.steerMaxSpeed);
      out.RangeF(n.common.steerSpeed);
    }
    // From 1802 the triggers are part of the common block instead, so this range has to end where
    // the other layout in Common begins.
    if (v >= 1700 && v < 1802) Triggers(n.common);
    if (v >= 1702) {
      out.I32(n.lodMask);
      out.I32(n.lodBehaviour);
    }
    Translation(n.translation);
    Forces(n.forces);
    Rotation(n.rotation);
    Scaling(n.scaling);
    Spawn(n.spawn);
    if (v >= 12) Depth(n.depth);
    if (v >= 1704) Kill(n.kill);
    if (v >= 1800) Collisions(n.collisions);
    // Before version 3 there is no such block; EarlyBlend and EarlyTexture put the blend and the
    // texture into the renderer block.
    if (v >= 3) RendererCommon(n);
    if (v >= 1600) AlphaCutoff(n.cutoff);
    if (v >= 1602) Falloff(n.falloff);
    // A placeholder for this version's field. Files from 1604 carry three zeros here, 1603 only
    // this one.
    if (v >= 1603) out.F32(0);  // soft particle far
    if (v >= 1604) {
      out.F32(0);  // soft particle near, near offset
      out.F32(0);
    }
    // Starts with the node's kind a second time, after the one at the top of the body.
    RendererBlock(n);
    Sound(n.sound);
    if (v >= 1800) out.I32(0);  // no GPU particles
  }

  void Common(const EffectCommon& c) {
    const size_t at = out.BeginSize();
    // From 1802 all Refs come first, the removal rules are one integer, and bursts and the four
    // triggers live in this block. The older layout has no place for bursts or their Refs.
    if (v >= 1802) {
      out.I32(c.refMaxGeneration);
      out.RefMM(c.refLife);
      out.RefMM(c.refInterval);
      out.RefMM(c.refOffset);
      out.RefMM(c.refBurst);
      out.I32(c.maxGeneration);
      Binds(c);
      out.I32(c.generationKind);
      // The whole mask goes out as one number here; the older layout splits it into three flags.
      out.I32(static_cast<int32_t>(c.removal));
      out.RangeI(c.life);
      out.RangeF(c.interval);
      out.RangeF(c.offset);
      out.RangeI(c.burst);
      out.U16(c.triggerStart);
      out.U16(c.triggerStop);
      out.U16(c.triggerRemove);
      out.U16(c.triggerGenerate);
    } else {
      // Bursts have no Ref in this form, so the list is one shorter than the one for 1802.
      if (v >= 14) {
        out.I32(c.refMaxGeneration);
        out.RefMM(c.refLife);
        out.RefMM(c.refInterval);
        out.RefMM(c.refOffset);
      }
      out.I32(c.maxGeneration);
      Binds(c);
      // The masked bit turns into a bool before Flag writes it, so the file holds 0 or 1 and not
      // the bit's own value.
      out.Flag(c.removal & EffectCommon::kRemoveOnLifeEnd);
      out.Flag(c.removal & EffectCommon::kRemoveOnParentRemoved);
      out.Flag(c.removal & EffectCommon::kRemoveOnChildrenGone);
      // Lives are whole frames in the file, while intervals and offsets keep their fractions.
      out.RangeI(c.life);
      if (v >= 9) {
        out.RangeF(c.interval);
        out.RangeF(c.offset);
      } else {
        // Single values before ranges: the data's max stands for both ends.
        out.F32(c.interval.max);
        out.F32(c.offset.max);
      }
    }
    out.EndSize(at);
  }

  void Binds(const EffectCommon& c) {
    out.I32(c.bindTranslation);
    out.I32(c.bindRotation);
    out.I32(c.bindScaling);
  }

  // Each present trigger is a kind byte and a host-index byte.
  void Triggers(const EffectCommon& c) {
    // The order gives the flag bits: start is 1, stop 2, remove 4. The generate trigger is not
    // among them; it is written only from 1802.
    const uint16_t triggers[] = {c.triggerStart, c.triggerStop, c.triggerRemove};
    uint8_t flags = 0;
    for (int k = 0; k < 3; ++k) {
      // Zero means no trigger. With only `triggerStop` set, to 0x0203, the flags are 2 and the
      // bytes 03 and 02 follow.
      if (triggers[k] != 0) flags = static_cast<uint8_t>(flags | (1 << k));
    }
    out.U8(flags);
    for (uint16_t t : triggers) {
      // The absent ones write nothing, so the flags byte is what tells which triggers the pairs
      // belong to.
      if (t == 0) continue;
      out.U8(static_cast<uint8_t>(t & 0xFF));
      out.U8(static_cast<uint8_t>(t >> 8));
    }
  }

  // ---- Values over life ----

  void Range(const EffectRangeV3& r, int elements) {
    // A scalar lives in the x of the vector range: {{2,0,0},{5,0,0}} goes out as 5 then 2, eight
    // bytes where a vector takes 24.
    if (elements == 1) {
      out.RangeF({r.min.x, r.max.x});
    } else {
      out.RangeV3(r);
    }
  }

  // The easing record: Refs from `refsFrom`, the named curves, middle point, channel map and
  // per-axis kinds from `extendedFrom`. A vector's Refs name one equation for all its elements,
  // kept in element 0.
  void Easing(const EffectEasing& e, int elements, int32_t refsFrom, int32_t extendedFrom) {
    // Refs and the extended fields have separate thresholds because they came at different
    // versions for vectors: a version 14 easing has Refs but no named curve.
    if (v >= refsFrom) {
      out.RefMM(e.refStart[0]);
      out.RefMM(e.refEnd[0]);
    }
    Range(e.start, elements);
    Range(e.end, elements);
    const bool extended = v >= extendedFrom;
    if (extended) {
      out.Flag(e.hasMiddle);
      // The middle point's Ref and range exist only behind a set flag.
      if (e.hasMiddle) {
        out.RefMM(e.refMiddle[0]);
        Range(e.middle, elements);
      }
      out.I32(e.kind);
    }
    // The older form knows nothing but the cubic. In the extended form the cubic belongs to kind
    // 0, and a named curve goes out without it.
    if (!extended || e.kind == 0) out.Cubic(e.cubic);
    if (extended) {
      uint32_t map = 0;
      // One byte for each element, the first in the lowest: channels 0, 1, 2 give 0x00020100. Each
      // value has to fit its byte or it would run into its neighbour's.
      for (int k = 0; k < elements; ++k) map |= static_cast<uint32_t>(e.channel[k]) << (8 * k);
      out.U32(map);
      out.Flag(e.perAxis);
      if (e.perAxis) {
        for (int k = 0; k < elements; ++k) out.I32(e.axisKind[k]);
      }
    }
  }

  // For callers that have no size field open. Rotation and Scaling call Easing directly with the
  // same numbers, since their switch already sits inside one and a second would change the layout.
  void VectorEasing(const EffectEasing& e) {
    const size_t at = out.BeginSize();
    Easing(e, 3, 14, 1600);
    out.EndSize(at);
  }

  // The scalar easing of rotation axes and ring values: sized and extended from 1608, the bare
  // 28-byte form before (and always for a ring's legacy viewing angle).
  void ScalarEasingSwitched(const EffectEasing& e, bool legacyForm = false) {
    if (legacyForm || v < 1608) {
      // Two ranges and a cubic, seven floats with no size field around them; only the x of each
      // end is used.
      out.RangeF({e.start.min.x, e.start.max.x});
      out.RangeF({e.end.min.x, e.end.max.x});
      out.Cubic(e.cubic);
      return;
    }
    const size_t at = out.BeginSize();
    // Passing 1608 for both thresholds means Refs and extended fields arrive together; this line
    // is reached from 1608 on, so both are written.
    Easing(e, 1, 1608, 1608);
    out.EndSize(at);
  }

  void CurveChannel(const EffectCurveChannel& c) {
    // An empty channel is 32 bytes: two edges, a range, three integers and a key count of 0. Each
    // key adds four.
    out.I32(c.startEdge);
    out.I32(c.endEdge);
    out.RangeF(c.offsetValue);
    out.I32(c.offset);
    out.I32(c.length);
    out.I32(c.step);
    out.I32(static_cast<int32_t>(c.keys.size()));
    for (float key : c.keys) out.F32(key);
  }

  // A curve group of `channels` channels; missing channels go out empty, extra ones are dropped.
  void Curve(const EffectCurve& c, size_t channels, bool timeline) {
    if (timeline) out.I32(c.timeline);
    for (size_t k = 0; k < channels; ++k) {
      // The number of channels is not in the file, so exactly `channels` of them have to go out
      // whatever the data holds.
      CurveChannel(k < c.channels.size() ? c.channels[k] : EffectCurveChannel{});
    }
  }
  // The timeline field came to vector curves at 15 and to scalar ones at 1600; in between, only
  // the vector form has it.
  void VectorCurve(const EffectCurve& c, size_t channels) { Curve(c, channels, v >= 15); }
  void ScalarCurve(const EffectCurve& c) { Curve(c, 1, v >= 1600); }

  // ---- Motion ----

  void Translation(const EffectTranslation& t) {
    out.I32(t.kind);
    // The size field is opened inside the cases because kinds 4 and 5 have none. Rotation and
    // Scaling size every kind, so they open it before their switch.
    switch (t.kind) {
      case 0: {
        const size_t at = out.BeginSize();
        if (v >= 14) out.I32(t.refFixed);
        out.Vec3(t.fixed);
        out.EndSize(at);
        break;
      }
      case 1: {
        const size_t at = out.BeginSize();
        if (v >= 14) {
          out.RefMM(t.refPosition);
          out.RefMM(t.refVelocity);
          out.RefMM(t.refAcceleration);
        }
        out.RangeV3(t.position);
        out.RangeV3(t.velocity);
        out.RangeV3(t.acceleration);
        out.EndSize(at);
        break;
      }
      case 2:
        // Opens its own size field, so none is opened here.
        VectorEasing(t.easing);
        break;
      case 3: {
        const size_t at = out.BeginSize();
        VectorCurve(t.curve, 3);
        out.EndSize(at);
        break;
      }
      case 4:
        out.I32(t.nurbsIndex);
        out.F32(t.nurbsScale);
        out.F32(t.nurbsSpeed);
        out.I32(t.nurbsLoop);
        break;
      case 5:
        out.RangeF(t.viewOffset);
        break;
      default:
        break;
    }
  }

  // Local fields (files from 1500), then up to 1600 the legacy gravity or attraction block,
  // which takes the first field marked legacy. Fields a version has no room for are dropped.
  void Forces(const std::vector<EffectForceField>& forces) {
    const EffectForceField* legacy = nullptr;
    std::vector<const EffectForceField*> local;
    for (const EffectForceField& f : forces) {
      // Up to 1600 the first field marked legacy takes the single old slot. From 1500 any other
      // field joins the local list, and after 1600 the marked ones do too. Before 1500 there is no
      // list, so the rest are left out.
      if (f.legacy && !legacy && v <= 1600) {
        legacy = &f;
      } else if (v >= 1500) {
        local.push_back(&f);
      }
    }
    // Versions 1500 to 1600 write both parts, the local list first; older files have only the
    // legacy block and newer ones only the list.
    if (v >= 1500) {
      out.I32(static_cast<int32_t>(local.size()));
      for (const EffectForceField* f : local) Force(*f);
    }
    if (v <= 1600) LegacyForce(legacy);
  }

  void Force(const EffectForceField& f) {
    out.I32(f.kind);
    // Before 1600 a field is only its kind and that kind's own values, with no power or placement.
    if (v >= 1600) {
      out.F32(f.power);
      out.Vec3(f.position);
      out.Vec3(f.rotation);
    }
    switch (f.kind) {
      case 1:
        // Version 1601 swaps one field for another: the mode appears here, and the separate
        // strength further down is written only before it.
        if (v >= 1601) out.I32(f.turbulenceMode);
        out.I32(f.turbulenceSeed);
        out.F32(f.turbulenceScale);
        if (v < 1601) out.F32(f.turbulenceStrength);
        out.I32(f.turbulenceOctave);
        break;
      case 2:
        out.Flag(f.gravitation);
        break;
      case 4:
        if (v >= 1601) out.I32(f.vortexMode);
        break;
      case 8:
        out.Vec3(f.gravity);
        break;
      case 9:
        out.F32(f.attractionControl);
        out.F32(f.attractionMinRange);
        out.F32(f.attractionMaxRange);
        break;
      default:
        break;
    }
    if (v >= 1600) {
      // Any falloff other than 0 brings the three common values; 2 adds the tube's three and 3 the
      // cone's. Falloff 3 therefore takes 1 + 3 + 3 = 7 fields, 28 bytes.
      out.I32(f.falloff);
      if (f.falloff != 0) {
        out.F32(f.falloffPower);
        out.F32(f.falloffMax);
        out.F32(f.falloffMin);
      }
      if (f.falloff == 2) {
        out.F32(f.tubePower);
        out.F32(f.tubeMax);
        out.F32(f.tubeMin);
      } else if (f.falloff == 3) {
        out.F32(f.conePower);
        out.F32(f.coneMax);
        out.F32(f.coneMin);
      }
    }
  }

  // Kind 1 gravity, 2 attraction (force, control, min and max range), sized.
  void LegacyForce(const EffectForceField* f) {
    // Maps field kinds to the old block's numbers: 8 becomes 1 and 9 becomes 2. Null and every
    // other kind become 0, which still writes a size field holding 0, eight bytes in total.
    const int32_t kind = !f ? 0 : f->kind == 8 ? 1 : f->kind == 9 ? 2 : 0;
    out.I32(kind);
    const size_t at = out.BeginSize();
    if (kind == 1) {
      out.Vec3(f->gravity);
    } else if (kind == 2) {
      out.F32(f->power);
      out.F32(f->attractionControl);
      out.F32(f->attractionMinRange);
      out.F32(f->attractionMaxRange);
    }
    out.EndSize(at);
  }

  void Rotation(const EffectRotation& r) {
    out.I32(r.kind);
    // Opened for every kind, so a kind without a case goes out as its number and a size of 0.
    const size_t at = out.BeginSize();
    switch (r.kind) {
      case 0:
        if (v >= 14) out.I32(r.refFixed);
        out.Vec3(r.fixed);
        break;
      case 1:
        if (v >= 14) {
          out.RefMM(r.refAngle);
          out.RefMM(r.refVelocity);
          out.RefMM(r.refAcceleration);
        }
        out.RangeV3(r.angle);
        out.RangeV3(r.velocity);
        out.RangeV3(r.acceleration);
        break;
      case 2:
        // Not VectorEasing, because the size field is open already.
        Easing(r.easing, 3, 14, 1600);
        break;
      case 3:
        // The axis kinds carry no Refs of their own; kind 4 can still have them inside its easing
        // from 1608.
        out.RangeV3(r.axis);
        out.RangeF(r.axisAngle);
        out.RangeF(r.axisVelocity);
        out.RangeF(r.axisAcceleration);
        break;
      case 4:
        out.RangeV3(r.axis);
        // From 1608 this opens a size field of its own inside the one around the rotation; before
        // that the bare floats follow the axis.
        ScalarEasingSwitched(r.axisEasing);
        break;
      case 5:
        VectorCurve(r.curve, 3);
        break;
      case 7:
        out.I32(r.velocityAxis);
        break;
      default:
        break;
    }
    out.EndSize(at);
  }

  void Scaling(const EffectScaling& s) {
    out.I32(s.kind);
    const size_t at = out.BeginSize();
    switch (s.kind) {
      case 0:
        // Each Ref stands ahead of the values it belongs to, and version 14 is the first with room
        // for it.
        if (v >= 14) out.I32(s.refFixed);
        out.Vec3(s.fixed);
        break;
      case 1:
        if (v >= 14) {
          out.RefMM(s.refScale);
          out.RefMM(s.refVelocity);
          out.RefMM(s.refAcceleration);
        }
        out.RangeV3(s.scale);
        out.RangeV3(s.velocity);
        out.RangeV3(s.acceleration);
        break;
      case 2:
        Easing(s.easing, 3, 14, 1600);
        break;
      case 3:
        out.RangeF(s.singleScale);
        out.RangeF(s.singleVelocity);
        out.RangeF(s.singleAcceleration);
        break;
      case 4:
        // Not sized again, unlike the rotation's axis easing. Before 1608 it is two ranges and a
        // cubic, 28 bytes inside the outer size field.
        Easing(s.singleEasing, 1, 1608, 1608);
        break;
      case 5:
        VectorCurve(s.curve, 3);
        break;
      case 6:
        // One channel for all axes, where kind 5 has one for each; both read the same `curve`.
        ScalarCurve(s.curve);
        break;
      default:
        break;
    }
    out.EndSize(at);
  }

  void Spawn(const EffectSpawnShape& s) {
    out.Flag(s.rotateWithShape);
    // No size field follows, so the kind and the version alone fix how long the block is.
    out.I32(s.kind);
    switch (s.kind) {
      case 0:
        out.RangeV3(s.point);
        break;
      case 1:
        out.RangeF(s.sphereRadius);
        out.RangeF(s.sphereRotationX);
        out.RangeF(s.sphereRotationY);
        break;
      case 2:
        if (v >= 1602) out.I32(s.modelReference);
        out.I32(s.modelIndex);
        out.I32(s.modelMode);
        if (v >= 1802) out.I32(s.modelSpace);
        break;
      case 3:
        out.I32(s.circleDivision);
        out.RangeF(s.circleRadius);
        out.RangeF(s.circleAngleStart);
        out.RangeF(s.circleAngleEnd);
        out.I32(s.circleOrder);
        // Files before 10 end the circle at its order, without axis or angle noise.
        if (v >= 10) {
          out.I32(s.circleAxis);
          out.RangeF(s.circleAngleNoise);
        }
        break;
      case 4:
        out.I32(s.lineDivision);
        out.RangeV3(s.lineStart);
        out.RangeV3(s.lineEnd);
        out.RangeF(s.lineNoise);
        out.I32(s.lineOrder);
        break;
      default:
        break;
    }
  }

  void Depth(const EffectDepth& dp) {
    out.F32(dp.offset);
    out.Flag(dp.offsetScaledWithCamera);
    out.Flag(dp.offsetScaledWithParticle);
    if (v >= 15) {
      out.F32(dp.scalingSuppression);
      out.F32(dp.clipping);
    }
    if (v >= 13) {
      out.I32(dp.zSort);
      out.I32(dp.priority);
    }
    // Stays last as versions add fields ahead of it: the block is 16 bytes at 12, 24 from 13 and
    // 32 from 15.
    out.F32(dp.softParticle);
  }

  void Kill(const EffectKillRule& k) {
    // Kind 0 leaves the block at two fields. The shapes differ in length and are not sized, so
    // each branch must match its kind exactly.
    out.I32(k.kind);
    out.Flag(k.scaleAndRotationApplied);
    if (k.kind == 1) {
      out.Vec3(k.boxCentre);
      out.Vec3(k.boxSize);
      out.Flag(k.boxKillInside);
    } else if (k.kind == 2) {
      out.Vec3(k.planeAxis);
      out.F32(k.planeOffset);
    } else if (k.kind == 3) {
      out.Vec3(k.sphereCentre);
      out.F32(k.sphereRadius);
      out.Flag(k.sphereKillInside);
    }
  }

  // Only the switch is kept; the rest goes out as zeros (bounce, height, friction, life lost).
  void Collisions(bool on) {
    // Version 1800 alone has the short form of four fields, 16 bytes. Later ones have ten fields,
    // 40 bytes, with the switch first in both.
    if (v == 1800) {
      out.Flag(on);
      out.F32(0);
      out.F32(0);
      out.I32(0);
      return;
    }
    out.Flag(on);
    out.I32(0);
    for (int k = 0; k < 7; ++k) out.F32(0);
    out.I32(0);
  }

  // ---- Appearance ----

  void RendererCommon(const EffectNode& n) {
    const EffectRendererCommon& r = n.renderer;
    const int32_t material = r.material;
    // The material number leads the block from 15 on, because the fields after it depend on it.
    if (v >= 15) out.I32(material);
    // Only materials 0 and 7 have the scale, and only they may write it.
    if (v >= 1600 && (material == 0 || material == 7)) out.F32(r.emissiveScale);
    // Material 128 comes from a file, so MaterialFile takes the place of the texture indices.
    if (v >= 15 && material != 128) {
      out.I32(r.texture[kEffectSlotColor]);
      out.I32(r.texture[kEffectSlotNormal]);
    }
    if (v >= 1600 && material != 128) {
      for (int slot = kEffectSlotAlpha; slot < kEffectSlotCount; ++slot) out.I32(r.texture[slot]);
    }
    if (v >= 15 && material == 128) MaterialFile(r);
    // Older files keep only the colour texture here; the Model block writes the normal texture for
    // them.
    if (v < 15) out.I32(r.texture[kEffectSlotColor]);
    out.I32(r.blend);
    // Filters and wraps go out for the material file as well, though its texture indices did not.
    out.I32(r.filter[0]);
    out.I32(r.wrap[0]);
    if (v >= 15) {
      out.I32(r.filter[1]);
      out.I32(r.wrap[1]);
    }
    if (v >= 1600) {
      for (int slot = kEffectSlotAlpha; slot < kEffectSlotCount; ++slot) {
        out.I32(r.filter[slot]);
        out.I32(r.wrap[slot]);
      }
    }
    if (v >= 5) {
      out.Flag(r.zTest);
      out.Flag(r.zWrite);
    }
    Fade(r.fadeIn);
    Fade(r.fadeOut);
    // The colour slot's UV is the only one with the interpolation field, hence the flag.
    UV(r.uv[0], true);
    // The single values between the UV blocks are part of the order: the blocks vary in length
    // with their kind, so nothing here can be moved or grouped.
    if (v >= 1600) {
      UV(r.uv[1], false);
      UV(r.uv[2], false);
      out.F32(r.uvDistortionIntensity);
      UV(r.uv[3], false);
      out.I32(r.textureBlend);
      UV(r.uv[4], false);
      UV(r.uv[5], false);
      out.F32(r.blendUVDistortionIntensity);
    }
    if (v >= 1801) out.I32(r.flipProbability);
    if (v >= 10) out.I32(r.colorBind);
    // Versions 9 to 14 have no material number, so distortion is a flag worked out from material
    // 6. From 15 the number at the top says it.
    if (v >= 9 && v < 15) out.Flag(material == 6);
    if (v >= 9) out.F32(r.distortionIntensity);
    if (v >= 15) {
      out.I32(0);  // no custom data 1
      out.I32(0);  // nor 2
    }
  }

  // The data keeps only which material file; it goes out with no textures, uniforms or
  // gradients of its own.
  void MaterialFile(const EffectRendererCommon& r) {
    out.I32(r.materialIndex);
    out.I32(0);
    out.I32(0);
    if (v >= 1703) out.I32(0);
  }

  void Fade(const EffectFade& f) {
    out.I32(f.kind);
    // Kind 0 is four bytes; any other kind adds the frame count and the cubic for 20.
    if (f.kind != 0) {
      out.F32(f.frames);
      out.Cubic(f.curve);
    }
  }

  void UV(const EffectUV& uv, bool colourSlot) {
    out.I32(uv.kind);
    // Kinds without a case write only their number.
    switch (uv.kind) {
      case 1:
        for (float x : uv.rect) out.F32(x);
        break;
      case 2:
        for (float x : uv.rect) out.F32(x);
        out.I32(uv.frameLength);
        out.I32(uv.cellsX);
        out.I32(uv.cellsY);
        out.I32(uv.loop);
        // A range of whole cells, while the rectangle above keeps floats.
        if (v >= 10) out.RangeI(uv.startCell);
        if (v >= 1600 && colourSlot) out.I32(uv.interpolation);
        break;
      case 3:
        if (v >= 10) {
          out.RangeV2(uv.scrollPosition);
          out.RangeV2(uv.scrollSize);
          out.RangeV2(uv.scrollSpeed);
        } else {
          // Fixed values before ranges: the rectangle and the speed.
          out.Vec2(uv.scrollPosition.max);
          out.Vec2(uv.scrollSize.max);
          out.Vec2(uv.scrollSpeed.max);
        }
        break;
      case 4:
        // Two groups of two channels; from 15 each has its own timeline field.
        VectorCurve(uv.curvePosition, 2);
        VectorCurve(uv.curveSize, 2);
        break;
      default:
        break;
    }
  }

  void AlphaCutoff(const EffectAlphaCutoff& a) {
    if (v >= 1605) {
      // From 1605 an absent cutoff costs four bytes. Versions 1600 to 1604 have no such flag, so
      // the full block goes out whatever `present` says.
      out.Flag(a.present);
      if (!a.present) return;
    }
    out.I32(a.kind);
    const size_t at = out.BeginSize();
    switch (a.kind) {
      case 0:
        // Needs no version test: the whole block exists only from 1600, past the version that
        // brought Refs.
        out.I32(a.refFixed);
        out.F32(a.fixed);
        break;
      case 1:
        out.RangeF(a.fourBegin);
        out.RangeI(a.fourFrames1);
        out.RangeF(a.fourSecond);
        out.RangeF(a.fourThird);
        out.RangeI(a.fourFrames2);
        out.RangeF(a.fourEnd);
        break;
      case 2:
        // With both thresholds at 1600 this easing is extended in every version that reaches it.
        Easing(a.easing, 1, 1600, 1600);
        break;
      case 3:
        ScalarCurve(a.curve);
        break;
      default:
        break;
    }
    out.EndSize(at);
    // The threshold, colour and scale apply to every kind, so they come after the sized part.
    out.F32(a.edgeThreshold);
    out.Color(a.edgeColor);
    if (v >= 1606) {
      out.F32(a.edgeColorScale);
    } else {
      // Truncated to a whole number: a scale of 1.5 goes out as 1.
      out.I32(static_cast<int32_t>(a.edgeColorScale));
    }
  }

  // The rim colour is kept only as a switch: an added white rim of power 1.
  void Falloff(bool on) {
    // Called from two places by version: from NodeBody since 1602, and from the end of the Model
    // block for 1600 and 1601, so a node never gets it twice.
    out.Flag(on);
    if (!on) return;
    out.I32(0);
    out.Color(EffectColor{});
    out.Color(EffectColor{});
    out.F32(1);
  }

  void RandomColor(const EffectRandomColor& c) {
    if (v >= 4) {
      // The mode takes one byte and a zero byte pads it, which makes a random colour ten bytes
      // from version 4 and eight before.
      out.U8(static_cast<uint8_t>(c.mode));
      out.U8(0);
    }
    out.Color(c.max);
    out.Color(c.min);
  }

  void Gradient(const EffectGradient& g) {
    // Colour and alpha keys are two lists, each with its own count, so their numbers and positions
    // need not match.
    out.I32(static_cast<int32_t>(g.colors.size()));
    for (const EffectGradient::ColorKey& k : g.colors) {
      out.F32(k.position);
      for (float c : k.rgb) out.F32(c);
      out.F32(k.intensity);
    }
    out.I32(static_cast<int32_t>(g.alphas.size()));
    for (const EffectGradient::AlphaKey& k : g.alphas) {
      out.F32(k.position);
      out.F32(k.alpha);
    }
  }

  void ColorParam(const EffectColorParam& c) {
    out.I32(c.kind);
    switch (c.kind) {
      case 0:
        out.Color(c.fixed);
        break;
      case 1:
        RandomColor(c.random);
        break;
      // From version 4 this kind is 36 bytes: the kind, two random colours of ten bytes each and
      // the cubic's 12.
      case 2:
        RandomColor(c.easeStart);
        RandomColor(c.easeEnd);
        out.Cubic(c.ease);
        break;
      case 3:
        VectorCurve(c.curve, 4);
        break;
      case 4:
        Gradient(c.gradient);
        break;
      default:
        break;
    }
  }

  // ---- Renderer blocks ----

  void RendererBlock(const EffectNode& n) {
    switch (n.kind) {
      case kEffectNodeSprite:
        Sprite(n);
        break;
      case kEffectNodeRibbon:
        Ribbon(n);
        break;
      case kEffectNodeRing:
        Ring(n);
        break;
      case kEffectNodeModel:
        Model(n);
        break;
      case kEffectNodeTrack:
        Track(n);
        break;
      default:
        // Kinds without settings of their own still write their number, so every node but the root
        // has a renderer block.
        out.I32(n.kind);
        break;
    }
  }

  // Files before 3 keep the blend in the renderer block, after the draw order.
  void EarlyBlend(const EffectNode& n) {
    if (v < 3) out.I32(n.renderer.blend);
  }
  void EarlyTexture(const EffectNode& n) {
    if (v < 3) out.I32(n.renderer.texture[kEffectSlotColor]);
  }

  void Sprite(const EffectNode& n) {
    const EffectSpriteParams& s = n.sprite;
    out.I32(kEffectNodeSprite);
    out.I32(s.drawOrder);
    EarlyBlend(n);
    out.I32(s.billboard);
    ColorParam(s.color);
    out.Flag(s.cornerColors);
    if (s.cornerColors) {
      for (const EffectColor& c : s.cornerColor) out.Color(c);
    }
    out.Flag(s.cornerPositionsStored);
    // From 8 the corners go out even when the flag says they are not stored; before that the flag
    // decides. Ribbon edges follow the same rule.
    if (s.cornerPositionsStored || v >= 8) {
      for (const EffectVec2& p : s.cornerPosition) out.Vec2(p);
    }
    EarlyTexture(n);
  }

  void StripUV(const EffectStripUV& uv) {
    // Mode 1 adds four fields, mode 2 one, any other mode none. `timeSource` is left to the
    // callers, because ribbons and tracks store it in different places.
    out.I32(uv.mode);
    if (uv.mode == 1) {
      out.I32(uv.headTiles);
      out.I32(uv.tailTiles);
      out.F32(uv.loopBegin);
      out.F32(uv.loopEnd);
    } else if (uv.mode == 2) {
      out.F32(uv.tileLength);
    }
  }

  void Ribbon(const EffectNode& n) {
    const EffectRibbonParams& r = n.ribbon;
    out.I32(kEffectNodeRibbon);
    if (v >= 15) StripUV(r.uv);
    // Directly after the UV block here; Track writes it near its end, behind the smoothing flag.
    if (v >= 1700) out.I32(r.uv.timeSource);
    EarlyBlend(n);
    out.Flag(r.viewpointDependent);
    ColorParam(r.color);
    out.Flag(r.edgeColors);
    if (r.edgeColors) {
      out.Color(r.edgeColor[0]);
      out.Color(r.edgeColor[1]);
    }
    out.Flag(r.edgePositionsStored);
    if (r.edgePositionsStored || v >= 8) {
      out.F32(r.edgePosition[0]);
      out.F32(r.edgePosition[1]);
    }
    if (v >= 13) out.I32(r.splineDivision);
    EarlyTexture(n);
  }

  void RingValue(const EffectRingValue& r, bool legacyForm = false) {
    out.I32(r.kind);
    if (r.kind == 0) {
      out.F32(r.fixed);
    } else if (r.kind == 1) {
      out.RangeF(r.random);
    } else if (r.kind == 2) {
      // `legacyForm` matters from 1608 on, where it holds the viewing angle to the old unsized
      // form while the other ring values move to the new one.
      ScalarEasingSwitched(r.easing, legacyForm);
    }
  }

  void RingPlace(const EffectRingPlace& p) {
    out.I32(p.kind);
    if (p.kind == 0) {
      out.Vec2(p.fixed);
    } else if (p.kind == 1) {
      out.RangeV2(p.position);
      out.RangeV2(p.velocity);
      out.RangeV2(p.acceleration);
    } else if (p.kind == 2) {
      out.RangeV2(p.start);
      out.RangeV2(p.end);
      // A ring's place never takes the extended easing: at every version it is two ranges and a
      // cubic.
      out.Cubic(p.ease);
    }
  }

  void Ring(const EffectNode& n) {
    const EffectRingParams& r = n.ring;
    out.I32(kEffectNodeRing);
    out.I32(r.drawOrder);
    EarlyBlend(n);
    out.I32(r.billboard);
    // Before 15 there is no shape, and the arc's fades and angles are left out along with it.
    if (v >= 15) {
      out.I32(r.shape);
      if (r.shape == 1) {
        out.F32(r.startingFade);
        out.F32(r.endingFade);
        RingValue(r.startingAngle);
        RingValue(r.endingAngle);
      }
    }
    out.I32(r.vertexCount);
    RingValue(r.viewingAngle, true);
    RingPlace(r.outer);
    RingPlace(r.inner);
    RingValue(r.centerRatio);
    ColorParam(r.outerColor);
    ColorParam(r.centerColor);
    ColorParam(r.innerColor);
    EarlyTexture(n);
  }

  void Model(const EffectNode& n) {
    const EffectModelParams& m = n.model;
    out.I32(kEffectNodeModel);
    // Before 1602 the field does not exist, and taking it as 0 sends the older versions down the
    // plain path below.
    const int32_t reference = v >= 1602 ? m.reference : 0;
    if (v >= 1602) out.I32(reference);
    if (reference == 0 && v >= 7) out.F32(1);  // the model's own magnification, unused
    // Reference kinds 0 and 1 have an index, and from 1802 all do. At 1700 a reference of 2 is
    // followed by neither magnification nor index.
    if (reference == 0 || reference == 1 || v >= 1802) out.I32(m.modelIndex);
    if (reference == 0 && v < 15) out.I32(n.renderer.texture[kEffectSlotNormal]);
    if (v >= 12) out.I32(m.billboard);
    // The old flag is set by either source: the lighting field, or material 7, whose number these
    // versions have no room for.
    if (v < 15) out.Flag(m.lighting || n.renderer.material == 7);
    out.I32(m.culling);
    ColorParam(m.color);
    if (v >= 1600 && v < 1602) Falloff(n.falloff);
  }

  void Track(const EffectNode& n) {
    const EffectTrackParams& t = n.track;
    out.I32(kEffectNodeTrack);
    if (v >= 15) StripUV(t.uv);
    // Front, middle, back, each as a kind and a value, so 24 bytes for the three.
    for (float size : {t.sizeFront, t.sizeMiddle, t.sizeBack}) {
      out.I32(0);  // fixed, the only kind
      out.F32(size);
    }
    if (v >= 13) out.I32(t.splineDivision);
    if (v >= 1700) {
      out.Flag(t.smoothing);
      out.I32(t.uv.timeSource);
    }
    // The count is not stored; the array's length and order are the format's.
    for (const EffectColorParam& c : t.colors) ColorParam(c);
  }

  void Sound(const EffectSoundParams& s) {
    // Version 0 has neither this block nor the sound table in the header; the two go together.
    if (v < 1) return;
    out.I32(s.kind);
    // A node without a sound is one field. Kind 1 comes to twelve fields, 48 bytes.
    if (s.kind != 1) return;
    out.I32(s.wave);
    out.RangeF(s.volume);
    out.RangeF(s.pitch);
    out.I32(s.panKind);
    out.RangeF(s.pan);
    out.F32(s.distance);
    out.RangeI(s.delay);
  }
};

inline int32_t BodyVersion(const std::vector<uint8_t>& body) {
  // The tag and the version fill the first eight bytes; anything shorter counts as version 0. The
  // tag itself is not checked.
  if (body.size() < 8) return 0;
  // The top byte is widened to unsigned before its shift, as bit 31 does not fit a signed int's
  // range. Bytes 4A 06 00 00 give 0x064A, 1610.
  return static_cast<int32_t>(body[4] | body[5] << 8 | body[6] << 16 |
                              static_cast<uint32_t>(body[7]) << 24);
}

// The container's list of files to bundle: path lists before 1.6.1 (six, seven from 1600), typed
// entries after.
inline void ContainerInfo(ByteSink& out, int32_t version, const EffectData* files) {
  // Stands in for every list when `files` is null, which makes all counts 0. The array below holds
  // pointers to it, so it must live as long as they are used.
  const std::vector<std::u16string> none;
  // The order is fixed twice over: `types` is matched to it by index, and the curves come last so
  // that the six-list form can drop them.
  const std::vector<std::u16string>* lists[] = {files ? &files->colorTextures : &none,
                                                files ? &files->normalTextures : &none,
                                                files ? &files->distortionTextures : &none,
                                                files ? &files->models : &none,
                                                files ? &files->sounds : &none,
                                                files ? &files->materials : &none,
                                                files ? &files->curves : &none};
  // Bodies above 1610 keep their number, 1600 to 1610 all become 1610 and older ones 1500: 1702
  // stays 1702, 1608 becomes 1610 and 15 becomes 1500.
  const int32_t infoVersion = version > 1610 ? version : version >= 1600 ? 1610 : 1500;
  out.I32(infoVersion);
  if (infoVersion <= 1610) {
    const int listCount = infoVersion >= 1600 ? 7 : 6;
    for (int k = 0; k < listCount; ++k) {
      out.I32(static_cast<int32_t>(lists[k]->size()));
      for (const std::u16string& p : *lists[k]) out.Str(p);
    }
    return;
  }
  // File types: 1 texture, 2 sound, 3 model, 4 material, 5 curve.
  const int32_t types[] = {1, 1, 1, 3, 2, 4, 5};
  // Typed entries share one count, so all the lists are added up before the first entry goes out.
  int32_t count = 0;
  for (const auto* list : lists) count += static_cast<int32_t>(list->size());
  out.I32(count);
  for (int k = 0; k < 7; ++k) {
    for (const std::u16string& p : *lists[k]) {
      out.I32(types[k]);
      out.I32(k == 0 ? 1 : 0);  // colour textures are read as sRGB
      out.Str(p);
    }
  }
}

}  // namespace effect_writer_detail

// An effect body ("SKFE") for `version` (0..15, 1500 and the 1.6 to 1.8 numbers up to 1810).
inline std::vector<uint8_t> WriteEffectFile(const EffectData& data, int32_t version) {
  // A new writer for each call, as Write gives its buffer away. The data is only read.
  return effect_writer_detail::BodyWriter(data, version).Write();
}

// A container ("EFKE", version 0) holding an INFO chunk and the body as its BIN_ chunk. The INFO
// chunk lists the files of `files` when given (the body's own tables are what a reader uses).
inline std::vector<uint8_t> WrapEffectContainer(const std::vector<uint8_t>& body,
                                                const EffectData* files = nullptr) {
  effect_writer_detail::ByteSink out;
  out.Tag("EFKE");
  out.I32(0);
  out.Tag("INFO");
  const size_t at = out.BeginSize();
  // The INFO version comes from the body's own bytes, so the two cannot disagree.
  effect_writer_detail::ContainerInfo(out, effect_writer_detail::BodyVersion(body), files);
  out.EndSize(at);
  out.Tag("BIN_");
  // The body is finished, so its size is known in advance and needs no BeginSize and EndSize pair.
  out.U32(static_cast<uint32_t>(body.size()));
  out.Append(body);
  return std::move(out.bytes);
}

// A model file of version 0, 1, 5 or 6 (the layouts differ in the scale, the frame count and
// the vertex's colour and second UV). Normals point at the viewer; the second UV repeats the
// first.
inline std::vector<uint8_t> WriteEffectModelFile(const EffectModelMesh& mesh, int32_t version) {
  effect_writer_detail::ByteSink out;
  out.I32(version);
  if (version == 2 || version >= 5) out.F32(1);
  out.I32(1);  // model count
  // Before 5 there is no frame count and the file holds one frame.
  const size_t frames = version >= 5 ? mesh.frames.size() : 1;
  if (version >= 5) out.I32(static_cast<int32_t>(frames));
  // Used when an older version needs its one frame and the mesh has none: the file then holds 0
  // vertices and 0 faces. It is declared outside the loop because `frame` refers to it.
  const EffectModelMesh::Frame empty;
  for (size_t f = 0; f < frames; ++f) {
    const EffectModelMesh::Frame& frame = f < mesh.frames.size() ? mesh.frames[f] : empty;
    out.I32(static_cast<int32_t>(frame.vertices.size()));
    for (const EffectModelMesh::Vertex& vertex : frame.vertices) {
      out.Vec3(vertex.position);
      out.Vec3({0, 0, 1});  // normal
      out.Vec3({0, 1, 0});  // binormal
      out.Vec3({1, 0, 0});  // tangent
      // The vertex is 56 bytes up to here; the colour makes it 60 from version 1, and the second
      // UV 68 from version 6.
      out.Vec2(vertex.uv);
      if (version >= 6) out.Vec2(vertex.uv);
      if (version >= 1) out.Color(vertex.color);
    }
    // Counts whole triangles: seven indices make two faces, and the loop below drops the seventh
    // by the same rule.
    out.I32(static_cast<int32_t>(frame.indices.size() / 3));
    // Written as `i + 2 <` because subtracting from the unsigned size would wrap round for an
    // empty list.
    for (size_t i = 0; i + 2 < frame.indices.size(); i += 3) {
      for (size_t k = 0; k < 3; ++k) out.I32(static_cast<int32_t>(frame.indices[i + k]));
    }
  }
  return std::move(out.bytes);
}

// A NURBS curve file (converter version 1).
inline std::vector<uint8_t> WriteEffectCurveFile(const EffectCurveFile& curve) {
  effect_writer_detail::ByteSink out;
  out.I32(1);
  // Points and knots each have a count of their own. A point is four doubles, 32 bytes, with the
  // weight last.
  out.I32(static_cast<int32_t>(curve.points.size()));
  for (const EffectCurveFile::Point& p : curve.points) {
    out.F64(p.x);
    out.F64(p.y);
    out.F64(p.z);
    out.F64(p.weight);
  }
  out.I32(static_cast<int32_t>(curve.knots.size()));
  for (double k : curve.knots) out.F64(k);
  // Order, step, type and dimension close the file as plain integers, behind the two lists of
  // doubles.
  out.I32(curve.order);
  out.I32(curve.step);
  out.I32(curve.type);
  out.I32(curve.dimension);
  return std::move(out.bytes);
}
