// Skeleton JSON: bones, slots, skins with region, mesh, clipping, path and bounding-box
// attachments, and animations (constraints are read by spine_constraint_json.cpp).
// Version 3.8 keeps curves as four numbers of a unit square ("curve", "c2", "c3", "c4"), colour
// keys under "color", deforms under "deform"; 4.x keeps Bézier points in time and value units,
// colours under "rgba", "rgb" and "alpha", deforms under "attachments".
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kit/spine.h"
#include "kit/spine/spine_json.h"

namespace {

using rapidjson::Value;

// The list sizes are compared with these limits before the loops run, so an oversized file ends in
// a ReadError before its entries are read.
constexpr size_t kMaxBones = 1000;
constexpr size_t kMaxSlots = 1000;
constexpr size_t kMaxSkins = 1000;
// Triangle indices are stored as uint16_t. With at most 32768 vertices the largest index is 32767,
// which fits.
constexpr size_t kMaxMeshVertices = 32768;
// This counts index values, not triangles: 3 * 65536 = 196608 values are 65536 triangles.
constexpr size_t kMaxMeshTriangleIndices = 3 * 65536;
// Deform and draw-order keys expand to full arrays: their sum is bounded.
constexpr size_t kMaxExpandedValues = 8u << 20;

using spine_json::Floats;
using spine_json::IndexNamed;
using spine_json::Member;
using spine_json::Name;
using spine_json::Number;
using spine_json::ReadError;
using spine_json::Text;

// Builds the value one digit at a time, shifting the first digit up four bits. For "a0" it goes
// 10, then 10 << 4 | 0 = 160. The caller must make sure that two characters exist at `at`; Colour
// does so by checking the length first.
int HexByte(const std::string& text, size_t at) {
  int value = 0;
  for (size_t i = at; i < at + 2; ++i) {
    const char c = text[i];
    value <<= 4;
    if (c >= '0' && c <= '9')
      value |= c - '0';
    else if (c >= 'a' && c <= 'f')
      value |= c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      value |= c - 'A' + 10;
    else
      throw ReadError{"a colour is no hexadecimal text: " + text};
  }
  return value;
}

// "rrggbbaa", or "rrggbb" keeping alpha.
SpineColor Colour(const std::string& text, SpineColor colour = {}) {
  // The length is settled before any digit is read, because HexByte indexes the text without a
  // bounds check of its own.
  if (text.size() != 8 && text.size() != 6) throw ReadError{"a colour is not rrggbbaa: " + text};
  colour.r = static_cast<float>(HexByte(text, 0)) / 255.0f;
  colour.g = static_cast<float>(HexByte(text, 2)) / 255.0f;
  colour.b = static_cast<float>(HexByte(text, 4)) / 255.0f;
  // Six digits leave the alpha of the colour passed in. "ff8000" gives r = 1, g = 128 / 255, about
  // 0.502, and b = 0, with alpha untouched.
  if (text.size() == 8) colour.a = static_cast<float>(HexByte(text, 6)) / 255.0f;
  return colour;
}

// A whole number in [0, limit); anything else is refused.
int Index(float value, int limit, const char* what) {
  // The first test is written as a negation so that NaN, which fails every comparison, is refused
  // as well. Infinity is caught by the limit and fractions by the floor. The test must come before
  // the cast, since converting an out-of-range float to int is undefined.
  if (!(value >= 0.0f) || value >= static_cast<float>(limit) || value != std::floor(value)) {
    throw ReadError{std::string("an index out of range in ") + what};
  }
  return static_cast<int>(value);
}

// Turns one parsed document into a SpineSkeletonData, resolving names to indices or pointers as it
// goes. Use an instance for one Read: linked_ and expanded_ are not reset between calls, and data_
// is moved out at the end. Malformed input is reported by throwing ReadError, which
// ReadSpineSkeletonJson catches.
class SkeletonReader {
 public:
  SkeletonReader(const SpineAtlas& atlas, float scale) : atlas_(atlas), scale_(scale) {}

  // The order of the steps matters. Slots look up bones, skins look up slots, bones and
  // constraints, and animations look up all of these. An earlier step can't be moved behind one
  // that searches its results.
  std::unique_ptr<SpineSkeletonData> Read(const Value& root) {
    data_ = std::make_unique<SpineSkeletonData>();
    if (const Value* skeleton = Member(root, "skeleton")) {
      data_->version = Text(*skeleton, "spine");
      const float width = Number(*skeleton, "width", 0.0f) * scale_;
      const float height = Number(*skeleton, "height", 0.0f) * scale_;
      // A size that is no finite positive number is no size.
      data_->width = std::isfinite(width) && width > 0.0f ? width : 0.0f;
      data_->height = std::isfinite(height) && height > 0.0f ? height : 0.0f;
    }
    // rfind with position 0 can match nowhere but at the start, so this is a prefix test: "4.1.23"
    // passes and "3.8.99" does not. The flag decides which member names and which curve layout the
    // timeline readers expect.
    version4_ = data_->version.rfind("4.", 0) == 0;
    data_->legacy = !version4_;
    data_->localRotationUnwrapped = data_->version.rfind("4.2", 0) == 0;
    ReadBones(Member(root, "bones"));
    ReadSlots(Member(root, "slots"));
    spine_json::ReadConstraints(root, *data_, scale_, version4_);
    ReadSkins(Member(root, "skins"));
    // Runs after all skins, because a linked mesh may name a parent in a skin that is read later.
    // Runs before the animations, because ReadDeform sizes its keys from the mesh's vertices,
    // which a linked mesh gets here.
    ResolveLinkedMeshes();
    if (const Value* animations = Member(root, "animations");
        animations && animations->IsObject()) {
      for (const auto& entry : animations->GetObject()) {
        ReadAnimation(std::string(entry.name.GetString(), entry.name.GetStringLength()),
                      entry.value);
      }
    }
    // data_ is a member, so it has to be moved explicitly. The reader holds a null pointer
    // afterwards.
    return std::move(data_);
  }

 private:
  void ReadBones(const Value* bones) {
    if (!bones || !bones->IsArray() || bones->Empty()) throw ReadError{"the skeleton has no bones"};
    if (bones->Size() > kMaxBones) throw ReadError{"the skeleton has too many bones"};
    for (const Value& b : bones->GetArray()) {
      SpineBoneData bone;
      bone.name = Text(b, "name");
      const Value* parentValue = Member(b, "parent");
      // Another type is refused by name here, so it can't pass for a bone without a parent. With
      // no parent text, bone.parent keeps its default.
      if (parentValue && !parentValue->IsString()) {
        throw ReadError{"bone " + bone.name + " names its parent by something other than a name"};
      }
      const std::string parent = Text(b, "parent");
      if (!parent.empty()) {
        // The search sees just the bones already pushed, so a parent must be listed before its
        // children and a bone can't be its own parent. A parent's index is therefore smaller than
        // its child's: with "root" then "hip", hip is bone 1 with parent 0.
        bone.parent = data_->FindBone(parent);
        if (bone.parent < 0) throw ReadError{"bone " + bone.name + " names an unknown parent"};
      }
      // Lengths and positions take the import scale. Rotation, scale and shear have no length unit
      // and are stored as read.
      bone.length = Number(b, "length", 0) * scale_;
      bone.x = Number(b, "x", 0) * scale_;
      bone.y = Number(b, "y", 0) * scale_;
      bone.rotation = Number(b, "rotation", 0);
      bone.scaleX = Number(b, "scaleX", 1);
      bone.scaleY = Number(b, "scaleY", 1);
      bone.shearX = Number(b, "shearX", 0);
      bone.shearY = Number(b, "shearY", 0);
      // "transform" is preferred, then "inherit", then "normal". The inner temporary string lives
      // until the end of the full expression, so its c_str() is valid during the outer call. A
      // mode that matches no branch below leaves the default transform mode.
      const std::string mode = Text(b, "transform", Text(b, "inherit", "normal").c_str());
      if (mode == "onlyTranslation")
        bone.transformMode = SpineTransformMode::kOnlyTranslation;
      else if (mode == "noRotationOrReflection")
        bone.transformMode = SpineTransformMode::kNoRotation;
      else if (mode == "noScale")
        bone.transformMode = SpineTransformMode::kNoScale;
      else if (mode == "noScaleOrReflection")
        bone.transformMode = SpineTransformMode::kNoScaleOrReflection;
      bone.skinRequired = spine_json::Flag(b, "skin", false, "bone " + bone.name);
      data_->bones.push_back(std::move(bone));
    }
  }

  void ReadSlots(const Value* slots) {
    // A skeleton without a slot list is accepted, while a list of the wrong type or size is
    // refused.
    if (!slots) return;
    if (!slots->IsArray() || slots->Size() > kMaxSlots) throw ReadError{"bad slot list"};
    for (const Value& s : slots->GetArray()) {
      SpineSlotData slot;
      slot.name = Text(s, "name");
      // Needs ReadBones to have run. The slot's own place in data_->slots becomes the index that
      // skins, timelines and draw orders store, so the list's order must be kept.
      slot.bone = data_->FindBone(Text(s, "bone"));
      if (slot.bone < 0) throw ReadError{"slot " + slot.name + " names an unknown bone"};
      const std::string colour = Text(s, "color");
      if (!colour.empty()) slot.color = Colour(colour);
      slot.attachmentName = Text(s, "attachment");
      // "normal" and unknown words match no branch and leave the default blend of SpineSlotData.
      const std::string blend = Text(s, "blend", "normal");
      if (blend == "additive")
        slot.blend = SpineBlend::kAdditive;
      else if (blend == "multiply")
        slot.blend = SpineBlend::kMultiply;
      else if (blend == "screen")
        slot.blend = SpineBlend::kScreen;
      data_->slots.push_back(std::move(slot));
    }
  }

  // 3.8 and later: an array of {name, attachments}; older files: an object of skins by name.
  void ReadSkins(const Value* skins) {
    if (!skins) return;
    if (skins->IsArray()) {
      if (skins->Size() > kMaxSkins) throw ReadError{"too many skins"};
      for (const Value& s : skins->GetArray()) {
        ReadSkin(Text(s, "name"), Member(s, "attachments"));
        // ReadSkin pushes its skin as its last step, so back() is the skin just read.
        ReadSkinLists(*data_->skins.back(), s);
      }
    } else if (skins->IsObject()) {
      if (skins->MemberCount() > kMaxSkins) throw ReadError{"too many skins"};
      for (const auto& entry : skins->GetObject()) {
        // In the object form the entry's value is itself the map of slots, without an
        // "attachments" level, and no bone or constraint lists are read.
        ReadSkin(std::string(entry.name.GetString(), entry.name.GetStringLength()), &entry.value);
      }
    }
    // This is null when no skin is called "default". It must be set before ResolveLinkedMeshes,
    // which uses it for links that name no skin.
    data_->defaultSkin = data_->FindSkin("default");
  }

  void ReadSkin(const std::string& name, const Value* slots) {
    // The skin lives on the heap, so the owner pointer kept in linked_ stays valid when
    // data_->skins grows and when the unique_ptr is moved into it.
    auto skin = std::make_unique<SpineSkin>();
    skin->name = name;
    if (slots && slots->IsObject()) {
      for (const auto& slotEntry : slots->GetObject()) {
        const std::string slotName(slotEntry.name.GetString(), slotEntry.name.GetStringLength());
        const int slot = data_->FindSlot(slotName);
        // An unknown slot ends the read, whereas a known slot whose value is no object is passed
        // over.
        if (slot < 0) throw ReadError{"skin " + name + " names an unknown slot " + slotName};
        if (!slotEntry.value.IsObject()) continue;
        for (const auto& entry : slotEntry.value.GetObject()) {
          std::string attachmentName(entry.name.GetString(), entry.name.GetStringLength());
          // The attachment is filed under its slot and the key used in the skin. Its own name may
          // differ, as ReadAttachment lets a "name" member override the key.
          auto attachment = ReadAttachment(attachmentName, entry.value, *skin, slot);
          // A name given twice keeps the later attachment; a linked mesh waiting on the earlier
          // one waits no more.
          auto& held = skin->attachments[{slot, attachmentName}];
          if (held) {
            // This has to come before the assignment below, which destroys the earlier attachment
            // and would leave its entry in linked_ with a dangling pointer. If the new attachment
            // is a linked mesh too, its entry holds a different address and stays.
            std::erase_if(linked_, [&](const Linked& l) { return l.mesh == held.get(); });
          }
          held = std::move(attachment);
        }
      }
    }
    data_->skins.push_back(std::move(skin));
  }

  // The bones and constraints a skin switches on, by name.
  void ReadSkinLists(SpineSkin& skin, const Value& s) {
    // Translates one list of names into indices and appends them to `out`. An absent list leaves
    // `out` as it is. A list of another type is an error.
    const auto names = [&](const char* key, std::vector<int>& out, const auto& named) {
      const Value* list = Member(s, key);
      if (!list) return;
      if (!list->IsArray()) throw ReadError{"skin " + skin.name + ": \"" + key + "\" is no list"};
      for (const Value& name : list->GetArray()) {
        // An entry that is no string gets the same -1 as an unknown name, so the single test below
        // refuses both.
        const int index = name.IsString() ? IndexNamed(named, Name(name)) : -1;
        if (index < 0) throw ReadError{"skin " + skin.name + " lists an unknown " + key};
        out.push_back(index);
      }
    };
    // These searches need the bones and constraints to be in data_ already, which is why Read
    // calls ReadConstraints before ReadSkins.
    names("bones", skin.bones, data_->bones);
    names("ik", skin.ik, data_->ikConstraints);
    names("transform", skin.transform, data_->transformConstraints);
    names("path", skin.path, data_->pathConstraints);
  }

  // Must be called before SetRegionOffsets or SetMeshUVs, which both dereference
  // attachment.region. A path without a region is an error, so the pointer is set whenever this
  // returns.
  void SetRegion(SpineAttachment& attachment, const std::string& path) {
    attachment.region = atlas_.FindRegion(path);
    if (!attachment.region) throw ReadError{"region not found in atlas: " + path};
    attachment.texture = atlas_.pages[attachment.region->page].texture;
  }

  std::unique_ptr<SpineAttachment> ReadAttachment(const std::string& name, const Value& a,
                                                  SpineSkin& skin, int slot) {
    auto attachment = std::make_unique<SpineAttachment>();
    // The lookup path falls back in two steps: "path", else "name", else the key in the skin. A
    // key "head" without either member looks for the region "head"; with "path": "set/head" it
    // looks for that, while the name remains "head".
    attachment->name = Text(a, "name", name.c_str());
    const std::string path = Text(a, "path", attachment->name.c_str());
    const std::string colour = Text(a, "color");
    if (!colour.empty()) attachment->color = Colour(colour);
    const std::string type = Text(a, "type", "region");
    if (type == "region") {
      attachment->type = SpineAttachmentType::kRegion;
      SetRegion(*attachment, path);
      SetRegionOffsets(*attachment, a);
    } else if (type == "mesh") {
      attachment->type = SpineAttachmentType::kMesh;
      SetRegion(*attachment, path);
      ReadMesh(*attachment, a);
    } else if (type == "linkedmesh") {
      attachment->type = SpineAttachmentType::kMesh;
      SetRegion(*attachment, path);
      // Just the request is recorded, as the parent may not have been read yet. The raw mesh
      // pointer remains good because moving the unique_ptr into the skin's map does not move the
      // attachment itself.
      linked_.push_back({attachment.get(), Text(a, "skin"), slot, Text(a, "parent"), &skin});
    } else if (type == "clipping") {
      attachment->type = SpineAttachmentType::kClipping;
      ReadVertices(*attachment, a, VertexCount(a) * 2);
      const std::string end = Text(a, "end");
      // A negative endSlot stands for no end slot. An unknown name gives the same result as an
      // absent one and is not refused.
      attachment->endSlot = end.empty() ? -1 : data_->FindSlot(end);
    } else if (type == "boundingbox") {
      attachment->type = SpineAttachmentType::kBoundingBox;
      ReadVertices(*attachment, a, VertexCount(a) * 2);
    } else if (type == "path") {
      attachment->type = SpineAttachmentType::kPath;
      const size_t count = VertexCount(a);
      // Path points come in groups of three per curve, and two groups are the minimum. Counts of 6
      // and 9 pass; 3 and 7 are refused.
      if (count % 3 != 0 || count < 6) {
        throw ReadError{"path " + attachment->name + " has no whole curve"};
      }
      ReadVertices(*attachment, a, count * 2);
      attachment->closed = spine_json::Flag(a, "closed", false, "path " + attachment->name);
      attachment->constantSpeed =
          spine_json::Flag(a, "constantSpeed", true, "path " + attachment->name);
      attachment->lengths = Floats(Member(a, "lengths"), scale_);
      // Nine vertices need 9 / 3 = 3 lengths. The lengths are distances, so they are read with the
      // import scale.
      if (attachment->lengths.size() != count / 3) {
        throw ReadError{"path " + attachment->name + " has not one length per curve"};
      }
    }
    return attachment;
  }

  static size_t VertexCount(const Value& a) {
    // Clamping first keeps the float in a range that converts to size_t without undefined
    // behaviour. The upper bound lies far above kMaxMeshVertices, so an excessive count still
    // reaches ReadVertices and is refused there. A fraction is cut off.
    return static_cast<size_t>(std::clamp(Number(a, "vertexCount", 0), 0.0f, 1e6f));
  }

  // Places the four corners of the packed image in the bone's space. The packed image may be a
  // trimmed part of the original, so the corners come from its offset and size within the
  // original, and not from the attachment's full width and height.
  void SetRegionOffsets(SpineAttachment& r, const Value& a) {
    const SpineAtlasRegion& region = *r.region;
    const float x = Number(a, "x", 0) * scale_, y = Number(a, "y", 0) * scale_;
    const float rotation = Number(a, "rotation", 0);
    const float scaleX = Number(a, "scaleX", 1), scaleY = Number(a, "scaleY", 1);
    const float width = Number(a, "width", 32) * scale_, height = Number(a, "height", 32) * scale_;
    // At least 1, because both values are divisors below.
    const float originalWidth = static_cast<float>(std::max(region.originalWidth, 1));
    const float originalHeight = static_cast<float>(std::max(region.originalHeight, 1));
    // Units per pixel of the original image. With width 100, an original width of 50 and scaleX 1
    // this is 2. An offsetX of 5 and a region width of 40 then give localX = -50 + 10 = -40 and
    // localX2 = -40 + 80 = 40.
    const float regionScaleX = width / originalWidth * scaleX;
    const float regionScaleY = height / originalHeight * scaleY;
    // The atlas measures the offset from the bottom of the original image.
    const float localX = -width / 2 * scaleX + static_cast<float>(region.offsetX) * regionScaleX;
    const float localY = -height / 2 * scaleY + static_cast<float>(region.offsetY) * regionScaleY;
    const float localX2 = localX + static_cast<float>(region.width) * regionScaleX;
    const float localY2 = localY + static_cast<float>(region.height) * regionScaleY;
    const float radians = rotation * static_cast<float>(M_PI / 180.0);
    const float cos = std::cos(radians), sin = std::sin(radians);
    const float corners[4][2] = {
        {localX, localY}, {localX, localY2}, {localX2, localY2}, {localX2, localY}};
    // Each corner is turned about the attachment's origin and then moved by x and y. Moving first
    // would swing the position around as well. At 90 degrees the corner (1, 0) ends at (x, y + 1).
    for (int i = 0; i < 4; ++i) {
      r.offset[i * 2] = corners[i][0] * cos - corners[i][1] * sin + x;
      r.offset[i * 2 + 1] = corners[i][0] * sin + corners[i][1] * cos + y;
    }
    // Corners bottom-left, top-left, top-right, bottom-right; a page grows downward.
    const float uv[8] = {region.u,  region.v2, region.u,  region.v,
                         region.u2, region.v,  region.u2, region.v2};
    // For a region stored turned in its page the same corners read the rectangle one corner
    // further on: bottom-left takes (u, v) instead of (u, v2). This matches the rotated branch of
    // SetMeshUVs, where the image point (0, 1) also lands on (u, v), so the two must be changed
    // together.
    const float turned[8] = {region.u,  region.v,  region.u2, region.v,
                             region.u2, region.v2, region.u,  region.v2};
    std::memcpy(r.uvs, region.rotated ? turned : uv, sizeof(r.uvs));
  }

  // Unweighted when there are exactly two values per vertex; otherwise per vertex a bone count
  // and that many (bone, x, y, weight).
  void ReadVertices(SpineAttachment& m, const Value& a, size_t worldLength) {
    // Read without the scale, since a weighted list mixes coordinates with bone counts, bone
    // indices and weights. The scale is applied below to the coordinates alone.
    const std::vector<float> values = Floats(Member(a, "vertices"));
    // worldLength is two floats per vertex. An odd value can come from ReadMesh, which passes the
    // size of the uv list; the other callers pass a doubled count.
    if (worldLength / 2 > kMaxMeshVertices || worldLength % 2 != 0) {
      throw ReadError{"mesh " + m.name + " has too many vertices"};
    }
    m.worldVerticesLength = static_cast<int>(worldLength);
    // The number of values tells the two layouts apart. Four vertices have a worldLength of 8:
    // eight values are plain x, y pairs, while four vertices with one bone each take 4 * (1 + 4) =
    // 20. In the plain case m.bones stays empty, which is how ReadDeform recognises it.
    if (values.size() == worldLength) {
      m.vertices = values;
      for (float& v : m.vertices) v *= scale_;
      return;
    }
    const int boneCount = static_cast<int>(data_->bones.size());
    size_t at = 0;
    for (size_t vertex = 0; vertex < worldLength / 2; ++vertex) {
      if (at >= values.size()) throw ReadError{"mesh " + m.name + " ends early"};
      // The limit is boneCount + 1 because this is a count and may equal the number of bones,
      // unlike the bone index read below.
      const int count = Index(values[at++], boneCount + 1, "vertex bone counts");
      // `at` is at most values.size() here, so the subtraction can't wrap. The check covers all
      // reads of the inner loop.
      if (values.size() - at < static_cast<size_t>(count) * 4) {
        throw ReadError{"mesh " + m.name + " ends early"};
      }
      // m.bones receives the count followed by that many indices, and m.vertices receives x, y,
      // weight for each influence. A vertex bound to bones 0 and 3 adds 2, 0, 3 to the first and
      // six floats to the second.
      m.bones.push_back(count);
      for (int i = 0; i < count; ++i) {
        m.bones.push_back(Index(values[at], boneCount, "vertex bones"));
        m.vertices.push_back(values[at + 1] * scale_);
        m.vertices.push_back(values[at + 2] * scale_);
        m.vertices.push_back(values[at + 3]);
        at += 4;
      }
    }
    // Leftover values mean that the list and the vertex count disagree, so the mesh is refused
    // instead of being cut short.
    if (at != values.size()) throw ReadError{"mesh " + m.name + " has values left over"};
  }

  void ReadMesh(SpineAttachment& m, const Value& a) {
    const std::vector<float> uvs = Floats(Member(a, "uvs"));
    // A mesh takes its vertex count from the uv list: 8 uv values mean 4 vertices. ReadVertices
    // also sets worldVerticesLength, which bounds the triangle indices below.
    ReadVertices(m, a, uvs.size());
    const int vertexCount = m.worldVerticesLength / 2;
    const Value* triangles = Member(a, "triangles");
    // Compared before Floats copies the list, so an oversized one costs no allocation.
    if (triangles && triangles->IsArray() && triangles->Size() > kMaxMeshTriangleIndices) {
      throw ReadError{"mesh " + m.name + " has too many triangles"};
    }
    for (float index : Floats(Member(a, "triangles"))) {
      // Index keeps the value below the vertex count, which ReadVertices has limited to 32768, so
      // the cast to uint16_t loses nothing.
      m.triangles.push_back(static_cast<uint16_t>(Index(index, vertexCount, "mesh triangles")));
    }
    if (m.triangles.size() % 3 != 0) throw ReadError{"mesh " + m.name + " has a partial triangle"};
    SetMeshUVs(m, uvs);
  }

  // Maps uvs from the image's own 0..1 square onto the region's rectangle in the page. With u from
  // 0.2 to 0.6, w is 0.4 and an image x of 0.25 becomes 0.3. In a turned region the image's y runs
  // backwards along the page's u, and its x runs along v.
  static void SetMeshUVs(SpineAttachment& m, const std::vector<float>& uvs) {
    const SpineAtlasRegion& r = *m.region;
    const float w = r.u2 - r.u, h = r.v2 - r.v;
    m.meshUVs.resize(uvs.size());
    for (size_t i = 0; i + 1 < uvs.size(); i += 2) {
      if (r.rotated) {
        m.meshUVs[i] = r.u + (1.0f - uvs[i + 1]) * w;
        m.meshUVs[i + 1] = r.v + uvs[i] * h;
      } else {
        m.meshUVs[i] = r.u + uvs[i] * w;
        m.meshUVs[i + 1] = r.v + uvs[i + 1] * h;
      }
    }
  }

  void ResolveLinkedMeshes() {
    for (const Linked& link : linked_) {
      // A link without a skin name means the default skin. If there is none, or the named skin is
      // unknown, the search falls back to the skin that holds the linked mesh.
      const SpineSkin* skin =
          link.skinName.empty() ? data_->defaultSkin : data_->FindSkin(link.skinName);
      if (!skin) skin = link.owner;
      const SpineAttachment* parent = skin ? skin->Find(link.slot, link.parent) : nullptr;
      // Empty meshUVs also identify a linked mesh that has not been resolved yet. A link to
      // another linked mesh thus works when that one stands earlier in linked_, and a mesh linked
      // to itself is refused.
      if (!parent || parent->type != SpineAttachmentType::kMesh || parent->meshUVs.empty()) {
        throw ReadError{"linked mesh " + link.mesh->name + " has no parent mesh"};
      }
      SpineAttachment& m = *link.mesh;
      // The geometry is copied, and the parent's vertices have been scaled already, so the scale
      // must not be applied again.
      m.bones = parent->bones;
      m.vertices = parent->vertices;
      m.worldVerticesLength = parent->worldVerticesLength;
      m.triangles = parent->triangles;
      // Back to the parent's 0..1 coordinates, then onto this mesh's region.
      const SpineAtlasRegion& pr = *parent->region;
      std::vector<float> uvs(parent->meshUVs.size());
      // A region with no extent would divide by zero, so 1 is used and the recovered coordinate is
      // 0.
      const float pw = pr.u2 - pr.u != 0 ? pr.u2 - pr.u : 1,
                  ph = pr.v2 - pr.v != 0 ? pr.v2 - pr.v : 1;
      for (size_t i = 0; i + 1 < uvs.size(); i += 2) {
        const float u = (parent->meshUVs[i] - pr.u) / pw, v = (parent->meshUVs[i + 1] - pr.v) / ph;
        // Undoes the rotated branch of SetMeshUVs. The image point (0.2, 0.7) was stored as u = 1
        // - 0.7 = 0.3 and v = 0.2 in region fractions; taking v and 1 - u gives back (0.2, 0.7).
        uvs[i] = pr.rotated ? v : u;
        uvs[i + 1] = pr.rotated ? 1.0f - u : v;
      }
      // Uses this mesh's own region and its own rotation, which may differ from the parent's.
      SetMeshUVs(m, uvs);
    }
  }

  // Reads a key's curve into `curve` for key i of a timeline with `channels` values; `values`
  // gives each channel's value at this key and the next (for 3.8 unit-square curves).
  void ReadCurve(const Value& key, SpineCurve& curve, size_t i, int channel, float t0, float t1,
                 float v0, float v1) {
    const Value* c = Member(key, "curve");
    // Kind 1 is stepped and kind 2 has Bézier points. A key with no curve, or with one that fits
    // no branch below, stays at 0.
    uint8_t kind = 0;
    float points[4] = {};
    if (c && c->IsString() && std::strcmp(c->GetString(), "stepped") == 0) {
      kind = 1;
    } else if (c && c->IsNumber()) {  // 3.8: cx1 in "curve", cy1, cx2, cy2 in "c2".."c4"
      kind = 2;
      // Absent members default to the corners of the unit square, 0, 0 and 1, 1.
      const float unit[4] = {Number(key, "curve", 0), Number(key, "c2", 0), Number(key, "c3", 1),
                             Number(key, "c4", 1)};
      // Stretches the unit square over the span between the two keys. With times 1 to 3, values 10
      // to 20 and the numbers 0.25, 0.1, 0.75, 0.9 the points are (1.5, 11) and (2.5, 19). On a
      // last key both ends are equal, so the points collapse onto the key.
      points[0] = t0 + unit[0] * (t1 - t0);
      points[1] = v0 + unit[1] * (v1 - v0);
      points[2] = t0 + unit[2] * (t1 - t0);
      points[3] = v0 + unit[3] * (v1 - v0);
    } else if (c && c->IsArray()) {
      const std::vector<float> list = Floats(c);
      kind = 2;
      // A 4.x array holds four numbers per channel, one channel after another. Channel 1 uses
      // entries 4 to 7 and so needs at least 8.
      if (version4_ && list.size() >= static_cast<size_t>(channel * 4 + 4)) {
        std::copy_n(list.begin() + channel * 4, 4, points);
      } else if (!version4_ && list.size() == 4) {  // older files: the unit square as an array
        points[0] = t0 + list[0] * (t1 - t0);
        points[1] = v0 + list[1] * (v1 - v0);
        points[2] = t0 + list[2] * (t1 - t0);
        points[3] = v0 + list[3] * (v1 - v0);
      } else {
        // An array of another length is not an error; the key is treated as having no curve.
        kind = 0;
      }
    }
    // The caller must have sized kinds to n and bezier to n * 4. For kinds 0 and 1 the four points
    // are written as zeros.
    curve.kinds[i] = kind;
    std::copy_n(points, 4, curve.bezier.begin() + static_cast<std::ptrdiff_t>(i * 4));
  }

  // A timeline of `channels` values per key, one curve timeline per channel.
  void ReadCurveTimelines(SpineAnimation& animation, const Value& keys, int target,
                          std::initializer_list<std::pair<SpineProperty, const char*>> channels,
                          float defaultValue, float scale) {
    // The channels given here share one default and one scale and have no fallback. Timelines that
    // need these to differ call ReadChannels directly.
    std::vector<Channel> list;
    for (const auto& [property, name] : channels)
      list.push_back({property, name, defaultValue, scale});
    ReadChannels(animation, keys, target, list);
  }

  // One channel of a key: its property, its member, the value when the member is absent (or the
  // index of an earlier channel whose value it takes then) and the factor of its values.
  struct Channel {
    SpineProperty property;
    const char* name;
    float defaultValue;
    float scale = 1;
    // Counts within the same channel list and must be smaller than the entry's own position,
    // because the earlier timeline has to be finished. -1 means no fallback.
    int fallback = -1;
  };

  void ReadChannels(SpineAnimation& animation, const Value& keys, int target,
                    const std::vector<Channel>& channels) {
    // This check also covers ReadIkTimelines, which walks the same keys as an array after this
    // call.
    if (!keys.IsArray()) throw ReadError{"a timeline is no list of keys"};
    const size_t n = keys.Size();
    // Each channel appends exactly one timeline, so channel k of this call is found at first + k.
    // An index is kept instead of a reference, since push_back may move the elements.
    const size_t first = animation.curves.size();
    int channel = 0;
    for (const Channel& entry : channels) {
      const SpineProperty property = entry.property;
      const float scale = entry.scale;
      SpineCurveTimeline t;
      t.property = property;
      t.target = target;
      t.curve.times.resize(n);
      t.curve.kinds.assign(n, 0);
      t.curve.bezier.assign(n * 4, 0.0f);
      t.values.resize(n);
      for (size_t i = 0; i < n; ++i) {
        t.curve.times[i] = Number(keys[i], "time", 0);
        const Value* member = Member(keys[i], entry.name);
        // A member of the wrong type is refused; the default and the fallback apply just to an
        // absent one.
        if (member && !member->IsNumber()) {
          throw ReadError{std::string("a key's \"") + entry.name + "\" is no number"};
        }
        if (!member && entry.fallback >= 0) {
          // The earlier channel's value has been scaled already, so it is copied as it is.
          t.values[i] = animation.curves[first + static_cast<size_t>(entry.fallback)].values[i];
        } else {
          t.values[i] = Number(keys[i], entry.name, entry.defaultValue) * scale;
        }
      }
      // A second pass, since a curve needs the time and value of the following key, which the
      // first pass has by now filled in. The last key has no follower and stands in for it.
      for (size_t i = 0; i < n; ++i) {
        const float t1 = i + 1 < n ? t.curve.times[i + 1] : t.curve.times[i];
        const float v1 = i + 1 < n ? t.values[i + 1] : t.values[i];
        ReadCurve(keys[i], t.curve, i, channel, t.curve.times[i], t1, t.values[i], v1);
        // 4.x Bézier values are absolute in the timeline's units.
        if (version4_ && t.curve.kinds[i] == 2 && scale != 1.0f) {
          // Entries 1 and 3 are values and take the scale; 0 and 2 are times and do not. The
          // points of older files need no such step, because ReadCurve builds them from values
          // that are already scaled.
          t.curve.bezier[i * 4 + 1] *= scale;
          t.curve.bezier[i * 4 + 3] *= scale;
        }
      }
      // Takes the last key's time as the timeline's end, which relies on the keys being sorted by
      // time. An empty timeline leaves the duration alone.
      if (n) animation.duration = std::max(animation.duration, t.curve.times[n - 1]);
      animation.curves.push_back(std::move(t));
      ++channel;
    }
  }

  // Colour keys hold "color" text; each channel becomes one curve timeline.
  void ReadColourTimeline(SpineAnimation& animation, const Value& keys, int slot, bool alpha) {
    if (!keys.IsArray()) throw ReadError{"a timeline is no list of keys"};
    const size_t n = keys.Size();
    // The order is significant: the channel number also picks the component in `v` and the group
    // of four numbers in a 4.x curve array.
    const SpineProperty properties[4] = {SpineProperty::kRed, SpineProperty::kGreen,
                                         SpineProperty::kBlue, SpineProperty::kAlpha};
    for (int channel = 0; channel < (alpha ? 4 : 3); ++channel) {
      SpineCurveTimeline t;
      t.property = properties[channel];
      t.target = slot;
      t.curve.times.resize(n);
      t.curve.kinds.assign(n, 0);
      t.curve.bezier.assign(n * 4, 0.0f);
      t.values.resize(n);
      for (size_t i = 0; i < n; ++i) {
        t.curve.times[i] = Number(keys[i], "time", 0);
        // The text is parsed again for each channel, and a key without a colour counts as opaque
        // white.
        const SpineColor c = Colour(Text(keys[i], "color", "ffffffff"));
        const float v[4] = {c.r, c.g, c.b, c.a};
        t.values[i] = v[channel];
      }
      // As in ReadChannels, the curves wait until all times and values are known.
      for (size_t i = 0; i < n; ++i) {
        const float t1 = i + 1 < n ? t.curve.times[i + 1] : t.curve.times[i];
        const float v1 = i + 1 < n ? t.values[i + 1] : t.values[i];
        ReadCurve(keys[i], t.curve, i, channel, t.curve.times[i], t1, t.values[i], v1);
      }
      if (n) animation.duration = std::max(animation.duration, t.curve.times[n - 1]);
      animation.curves.push_back(std::move(t));
    }
  }

  void ReadBoneTimelines(SpineAnimation& animation, const Value& bones) {
    using P = SpineProperty;
    for (const auto& boneEntry : bones.GetObject()) {
      const std::string boneName(boneEntry.name.GetString(), boneEntry.name.GetStringLength());
      const int bone = data_->FindBone(boneName);
      // An unknown bone is an error, while an unknown kind of timeline below matches no branch and
      // is skipped.
      if (bone < 0) throw ReadError{"animation names an unknown bone " + boneName};
      if (!boneEntry.value.IsObject()) continue;
      for (const auto& timeline : boneEntry.value.GetObject()) {
        const std::string kind(timeline.name.GetString(), timeline.name.GetStringLength());
        const Value& keys = timeline.value;
        if (kind == "rotate") {
          // The rotation member is named "value" in 4.x and "angle" before. Single-axis timelines
          // such as "translatex" also keep their number under "value".
          ReadCurveTimelines(animation, keys, bone, {{P::kRotate, version4_ ? "value" : "angle"}},
                             0, 1);
        } else if (kind == "translate") {
          ReadCurveTimelines(animation, keys, bone, {{P::kX, "x"}, {P::kY, "y"}}, 0, scale_);
        } else if (kind == "translatex" || kind == "translatey") {
          ReadCurveTimelines(animation, keys, bone,
                             {{kind == "translatex" ? P::kX : P::kY, "value"}}, 0, scale_);
        } else if (kind == "scale") {
          // An absent scale component is 1, whereas absent translations, rotations and shears are
          // 0. Translations alone take the import scale.
          ReadCurveTimelines(animation, keys, bone, {{P::kScaleX, "x"}, {P::kScaleY, "y"}}, 1, 1);
        } else if (kind == "scalex" || kind == "scaley") {
          ReadCurveTimelines(animation, keys, bone,
                             {{kind == "scalex" ? P::kScaleX : P::kScaleY, "value"}}, 1, 1);
        } else if (kind == "shear") {
          ReadCurveTimelines(animation, keys, bone, {{P::kShearX, "x"}, {P::kShearY, "y"}}, 0, 1);
        } else if (kind == "shearx" || kind == "sheary") {
          ReadCurveTimelines(animation, keys, bone,
                             {{kind == "shearx" ? P::kShearX : P::kShearY, "value"}}, 0, 1);
        }
      }
    }
  }

  void ReadSlotTimelines(SpineAnimation& animation, const Value& slots) {
    for (const auto& slotEntry : slots.GetObject()) {
      const std::string slotName(slotEntry.name.GetString(), slotEntry.name.GetStringLength());
      const int slot = data_->FindSlot(slotName);
      if (slot < 0) throw ReadError{"animation names an unknown slot " + slotName};
      if (!slotEntry.value.IsObject()) continue;
      for (const auto& timeline : slotEntry.value.GetObject()) {
        const std::string kind(timeline.name.GetString(), timeline.name.GetStringLength());
        const Value& keys = timeline.value;
        // Checked before the kind is looked at, so even an unknown kind must hold a list.
        if (!keys.IsArray()) throw ReadError{"a timeline is no list of keys"};
        if (kind == "attachment") {
          SpineAttachmentTimeline t;
          t.slot = slot;
          for (const Value& key : keys.GetArray()) {
            t.times.push_back(Number(key, "time", 0));
            t.names.push_back(Text(key, "name"));
          }
          // The end time is taken before the timeline is moved away below, and back() needs a
          // non-empty list.
          if (!t.times.empty()) animation.duration = std::max(animation.duration, t.times.back());
          animation.attachments.push_back(std::move(t));
        } else if (kind == "color" || kind == "rgba") {
          ReadColourTimeline(animation, keys, slot, true);
        } else if (kind == "rgb") {
          ReadColourTimeline(animation, keys, slot, false);
        } else if (kind == "alpha") {
          // Alpha alone is a plain number in 4.x, so it goes through the numeric reader with a
          // default of 1, without any colour text.
          ReadCurveTimelines(animation, keys, slot, {{SpineProperty::kAlpha, "value"}}, 1, 1);
        }
      }
    }
  }

  // {skin: {slot: {attachment: keys}}}; 4.x puts the keys under a further "deform".
  void ReadDeformTimelines(SpineAnimation& animation, const Value& skins) {
    for (const auto& skinEntry : skins.GetObject()) {
      const SpineSkin* skin = data_->FindSkin(
          std::string(skinEntry.name.GetString(), skinEntry.name.GetStringLength()));
      if (!skin) throw ReadError{"a deform names an unknown skin"};
      if (!skinEntry.value.IsObject()) continue;
      for (const auto& slotEntry : skinEntry.value.GetObject()) {
        const int slot = data_->FindSlot(
            std::string(slotEntry.name.GetString(), slotEntry.name.GetStringLength()));
        if (slot < 0) throw ReadError{"a deform names an unknown slot"};
        if (!slotEntry.value.IsObject()) continue;
        for (const auto& entry : slotEntry.value.GetObject()) {
          const SpineAttachment* attachment =
              skin->Find(slot, std::string(entry.name.GetString(), entry.name.GetStringLength()));
          // Linked meshes pass this test too, since they carry the type kMesh and have their
          // vertices by now.
          if (!attachment || attachment->type != SpineAttachmentType::kMesh) {
            throw ReadError{"a deform names an unknown mesh"};
          }
          // In 4.x an attachment without a "deform" member is skipped.
          const Value* keys = version4_ ? Member(entry.value, "deform") : &entry.value;
          if (keys) ReadDeform(animation, *keys, slot, *attachment);
        }
      }
    }
  }

  void ReadDeform(SpineAnimation& animation, const Value& keys, int slot,
                  const SpineAttachment& m) {
    if (!keys.IsArray()) throw ReadError{"a timeline is no list of keys"};
    // Offsets per weighted entry (x, y) or per vertex.
    const size_t length = m.bones.empty() ? m.vertices.size() : m.vertices.size() / 3 * 2;
    SpineDeformTimeline t;
    t.slot = slot;
    // The timeline refers to the attachment owned by the skin, so it must not outlive the skeleton
    // data.
    t.attachment = &m;
    const size_t n = keys.Size();
    // Checked before anything is allocated. The subtraction can't wrap, because expanded_ grows
    // solely by amounts that passed such a check.
    if (n * length > kMaxExpandedValues - expanded_) throw ReadError{"deforms are too large"};
    expanded_ += n * length;
    t.curve.times.resize(n);
    t.curve.kinds.assign(n, 0);
    t.curve.bezier.assign(n * 4, 0.0f);
    for (size_t i = 0; i < n; ++i) {
      const Value& key = keys[i];
      t.curve.times[i] = Number(key, "time", 0);
      // A key lists just the stretch of offsets that it changes, starting at "offset"; the rest
      // stay zero.
      std::vector<float> offsets(length, 0.0f);
      const std::vector<float> values = Floats(Member(key, "vertices"), scale_);
      const float start = Number(key, "offset", 0);
      // The start must be known to lie within the length before it is subtracted, or the unsigned
      // result would wrap. With a length of 8 and an offset of 6, two values fit and three are
      // refused. The negated test also refuses NaN.
      if (!(start >= 0.0f) || start > static_cast<float>(length) ||
          values.size() > length - static_cast<size_t>(start)) {
        throw ReadError{"a deform key does not fit its mesh"};
      }
      std::copy(values.begin(), values.end(), offsets.begin() + static_cast<std::ptrdiff_t>(start));
      t.offsets.push_back(std::move(offsets));
    }
    for (size_t i = 0; i < n; ++i) {
      const float t1 = i + 1 < n ? t.curve.times[i + 1] : t.curve.times[i];
      // A deform has no single value to ease, so the unit-square curve is stretched from 0 to 1,
      // giving a share of the way from one key to the next.
      ReadCurve(keys[i], t.curve, i, 0, t.curve.times[i], t1, 0, 1);
    }
    if (n) animation.duration = std::max(animation.duration, t.curve.times[n - 1]);
    animation.deforms.push_back(std::move(t));
  }

  // Keys of {time, offsets: [{slot, offset}]}: listed slots move by their offset, the others keep
  // their order in the gaps.
  void ReadDrawOrder(SpineAnimation& animation, const Value& keys) {
    if (!keys.IsArray()) throw ReadError{"a timeline is no list of keys"};
    const int slotCount = static_cast<int>(data_->slots.size());
    // An expanded key holds one entry per slot, so the product bounds what this timeline can take.
    // It shares its allowance with the deforms.
    if (keys.Size() * data_->slots.size() > kMaxExpandedValues - expanded_) {
      throw ReadError{"draw orders are too large"};
    }
    expanded_ += keys.Size() * data_->slots.size();
    SpineDrawOrderTimeline t;
    for (const Value& key : keys.GetArray()) {
      t.times.push_back(Number(key, "time", 0));
      std::vector<int> order;
      const Value* offsets = Member(key, "offsets");
      if (offsets && offsets->IsArray()) {
        // order[place] holds the slot drawn there, and -1 marks a free place. A key without an
        // "offsets" list keeps an empty order.
        order.assign(slotCount, -1);
        std::vector<int> unchanged;
        int original = 0;
        for (const Value& o : offsets->GetArray()) {
          const int slot = data_->FindSlot(Text(o, "slot"));
          // Listed slots must come in ascending slot order, as the walk goes forward once. An
          // unknown slot comes back negative and is refused by the same test, as is a slot listed
          // twice.
          if (slot < original) throw ReadError{"a draw-order key is out of order"};
          while (original != slot) unchanged.push_back(original++);
          const float offset = Number(o, "offset", 0);
          const float target = static_cast<float>(original) + offset;
          // Index refuses places outside the slot list as well as fractional offsets, so `at` can
          // be used directly below.
          const int at = Index(target, slotCount, "draw order");
          if (order[at] != -1) throw ReadError{"a draw-order key moves two slots to one place"};
          order[at] = original++;
        }
        while (original < slotCount) unchanged.push_back(original++);
        // Fills the free places from the back, taking the unmoved slots from the back too, which
        // keeps their order. With four slots and slot 0 moved by 2, order[2] is 0 and slots 1, 2,
        // 3 remain; the result is 1, 2, 0, 3.
        for (int i = slotCount - 1; i >= 0; --i) {
          if (order[i] == -1) {
            if (unchanged.empty()) throw ReadError{"a bad draw-order key"};
            order[i] = unchanged.back();
            unchanged.pop_back();
          }
        }
      }
      // Pushed for every key, even with an empty order, so that orders and times stay in step.
      t.orders.push_back(std::move(order));
    }
    if (!t.times.empty()) animation.duration = std::max(animation.duration, t.times.back());
    animation.drawOrders.push_back(std::move(t));
  }

  // {constraint name: keys}; unknown names are refused.
  template <typename List>
  static int ConstraintNamed(const List& list, const Value& key, const char* kind) {
    const int index = IndexNamed(list, Name(key));
    if (index < 0) {
      throw ReadError{std::string("animation names an unknown ") + kind + " constraint " +
                      Name(key)};
    }
    return index;
  }

  void ReadIkTimelines(SpineAnimation& animation, const Value& list) {
    using P = SpineProperty;
    for (const auto& entry : list.GetObject()) {
      const int c = ConstraintNamed(data_->ikConstraints, entry.name, "IK");
      // Mix and softness are curves; the yes-or-no members of the same keys go into a separate
      // switch timeline below. This call also extends the duration, so the switches need not.
      ReadChannels(animation, entry.value, c,
                   {{P::kIkMix, "mix", 1}, {P::kIkSoftness, "softness", 0, scale_}});
      SpineIkSwitchTimeline t;
      t.constraint = c;
      const std::string what = "IK key of " + data_->ikConstraints[c].name;
      for (const Value& key : entry.value.GetArray()) {
        t.times.push_back(Number(key, "time", 0));
        // The bend is stored as a sign, 1 or -1, with 1 when the member is absent.
        t.keys.push_back({spine_json::Flag(key, "bendPositive", true, what) ? 1 : -1,
                          spine_json::Flag(key, "compress", false, what),
                          spine_json::Flag(key, "stretch", false, what)});
      }
      if (!t.times.empty()) animation.ikSwitches.push_back(std::move(t));
    }
  }

  void ReadTransformTimelines(SpineAnimation& animation, const Value& list) {
    using P = SpineProperty;
    for (const auto& entry : list.GetObject()) {
      const int c = ConstraintNamed(data_->transformConstraints, entry.name, "transform");
      if (version4_) {
        // The last number of an entry is its fallback. A key with "mixX": 0.5 and no "mixY" gets
        // 0.5 for Y from channel 1, not the default 1, and "mixScaleY" follows channel 3 in the
        // same way. Reordering the list would break these positions.
        ReadChannels(animation, entry.value, c,
                     {{P::kTransformRotate, "mixRotate", 1},
                      {P::kTransformX, "mixX", 1},
                      {P::kTransformY, "mixY", 1, 1, 1},
                      {P::kTransformScaleX, "mixScaleX", 1},
                      {P::kTransformScaleY, "mixScaleY", 1, 1, 3},
                      {P::kTransformShearY, "mixShearY", 1}});
      } else {
        // Older files have one mix for both axes, so the same member is read twice to fill both
        // properties.
        ReadChannels(animation, entry.value, c,
                     {{P::kTransformRotate, "rotateMix", 1},
                      {P::kTransformX, "translateMix", 1},
                      {P::kTransformY, "translateMix", 1},
                      {P::kTransformScaleX, "scaleMix", 1},
                      {P::kTransformScaleY, "scaleMix", 1},
                      {P::kTransformShearY, "shearMix", 1}});
      }
    }
  }

  // {constraint name: {position, spacing, mix: keys}}.
  void ReadPathTimelines(SpineAnimation& animation, const Value& list) {
    using P = SpineProperty;
    for (const auto& entry : list.GetObject()) {
      const int c = ConstraintNamed(data_->pathConstraints, entry.name, "path");
      if (!entry.value.IsObject()) continue;
      const SpinePathConstraintData& data = data_->pathConstraints[c];
      // The factors depend on the constraint's own settings, so they are worked out for each
      // constraint and not taken from scale_ directly.
      const float positionScale = spine_json::PathPositionScale(data, scale_);
      const float spacingScale = spine_json::PathSpacingScale(data, scale_);
      for (const auto& timeline : entry.value.GetObject()) {
        const std::string kind = Name(timeline.name);
        if (kind == "position") {
          ReadChannels(animation, timeline.value, c,
                       {{P::kPathPosition, version4_ ? "value" : "position", 0, positionScale}});
        } else if (kind == "spacing") {
          ReadChannels(animation, timeline.value, c,
                       {{P::kPathSpacing, version4_ ? "value" : "spacing", 0, spacingScale}});
        } else if (kind == "mix" && version4_) {
          // In 4.x the Y mix falls back to channel 1, the X mix. Older keys, read in the next
          // branch, use one "translateMix" for both.
          ReadChannels(animation, timeline.value, c,
                       {{P::kPathRotate, "mixRotate", 1},
                        {P::kPathX, "mixX", 1},
                        {P::kPathY, "mixY", 1, 1, 1}});
        } else if (kind == "mix") {
          ReadChannels(animation, timeline.value, c,
                       {{P::kPathRotate, "rotateMix", 1},
                        {P::kPathX, "translateMix", 1},
                        {P::kPathY, "translateMix", 1}});
        }
      }
    }
  }

  // Groups of the wrong type are skipped, except the draw order, which is passed on and refused if
  // it is no list. The animation joins data_ after all its timelines have been read.
  void ReadAnimation(const std::string& name, const Value& a) {
    auto animation = std::make_unique<SpineAnimation>();
    animation->name = name;
    if (const Value* ik = Member(a, "ik"); ik && ik->IsObject()) ReadIkTimelines(*animation, *ik);
    if (const Value* transform = Member(a, "transform"); transform && transform->IsObject()) {
      ReadTransformTimelines(*animation, *transform);
    }
    if (const Value* path = Member(a, "path"); path && path->IsObject()) {
      ReadPathTimelines(*animation, *path);
    }
    if (const Value* bones = Member(a, "bones"); bones && bones->IsObject()) {
      ReadBoneTimelines(*animation, *bones);
    }
    if (const Value* slots = Member(a, "slots"); slots && slots->IsObject()) {
      ReadSlotTimelines(*animation, *slots);
    }
    // The first name depends on the version; "ffd" is tried when that name is absent.
    const Value* deform = Member(a, version4_ ? "attachments" : "deform");
    if (!deform) deform = Member(a, "ffd");
    if (deform && deform->IsObject()) ReadDeformTimelines(*animation, *deform);
    const Value* drawOrder = Member(a, "drawOrder");
    if (!drawOrder) drawOrder = Member(a, "draworder");
    if (drawOrder) ReadDrawOrder(*animation, *drawOrder);
    data_->animations.push_back(std::move(animation));
  }

  // A linked mesh waiting for its parent. Both pointers refer to heap objects owned by the
  // skeleton data, and ReadSkin removes the entry if the mesh is replaced before it is resolved.
  struct Linked {
    SpineAttachment* mesh;
    std::string skinName;
    int slot;
    std::string parent;
    const SpineSkin* owner;
  };

  const SpineAtlas& atlas_;
  float scale_;
  bool version4_ = false;
  // Running total of expanded deform and draw-order values over all animations of the document,
  // held to 8 << 20 = 8388608.
  size_t expanded_ = 0;
  std::unique_ptr<SpineSkeletonData> data_;
  std::vector<Linked> linked_;
};

}  // namespace

// Returns null on failure, with the reason in `error`, which must not be null because the handlers
// write through it. Parse errors, refused content and failed allocations all end this way, and a
// partly built skeleton is freed along with the reader.
std::unique_ptr<SpineSkeletonData> ReadSpineSkeletonJson(const char* text, size_t size,
                                                         const SpineAtlas& atlas, float scale,
                                                         std::string* error) {
  rapidjson::Document document;
  if (!ParseSpineJson(text, size, document, error)) return nullptr;
  try {
    return SkeletonReader(atlas, scale).Read(document);
  } catch (const ReadError& e) {
    *error = e.text;
  } catch (const std::bad_alloc&) {
    *error = "out of memory reading the skeleton";
  }
  return nullptr;
}

// Gives null when the slot has no attachment of that name in this skin. The skin keeps ownership
// of the result.
const SpineAttachment* SpineSkin::Find(int slot, const std::string& name) const {
  const auto found = attachments.find({slot, name});
  return found == attachments.end() ? nullptr : found->second.get();
}

// Negative when the name is unknown. It covers the bones present at the time of the call, which
// ReadBones uses to insist on parents coming first.
int SpineSkeletonData::FindBone(const std::string& name) const {
  return spine_json::IndexNamed(bones, name);
}

int SpineSkeletonData::FindSlot(const std::string& name) const {
  return spine_json::IndexNamed(slots, name);
}

// The first skin with the name wins, and an unknown name gives null. The data keeps ownership of
// the skin.
const SpineSkin* SpineSkeletonData::FindSkin(const std::string& name) const {
  for (const auto& skin : skins) {
    if (skin->name == name) return skin.get();
  }
  return nullptr;
}

const SpineAnimation* SpineSkeletonData::FindAnimation(const std::string& name) const {
  for (const auto& animation : animations) {
    if (animation->name == name) return animation.get();
  }
  return nullptr;
}
