// Curves, timelines and the animation state: tracks play entries, queued entries follow, and a
// new entry fades in over the mix while the one it replaced fades out.
#include <algorithm>
#include <cmath>

#include "kit/spine.h"

namespace {

// A few nested mixes are seen; a state that keeps replacing animations every update must not
// grow without end.
constexpr int kMaxMixDepth = 8;

float CubicAt(float p0, float p1, float p2, float p3, float s) {
  const float r = 1 - s;
  return r * r * r * p0 + 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s * p3;
}

// Each property's value, written by the entries of one track.
struct PropertyValues {
  std::vector<float> bone;  // 7 per bone
  std::vector<float> slot;  // 4 per slot
};

bool IsBoneProperty(SpineProperty p) {
  return p <= SpineProperty::kShearY;
}

bool IsColourProperty(SpineProperty p) {
  return p >= SpineProperty::kRed && p <= SpineProperty::kAlpha;
}

int Offset(SpineProperty p, SpineProperty first) {
  return static_cast<int>(p) - static_cast<int>(first);
}

// The constraint values a timeline keys, in property order: IK mix and softness; transform
// rotate, x, y, scale x, scale y and shear y mixes; path position, spacing and rotate, x, y mixes.
template <typename Ik, typename Transform, typename Path>
auto ConstraintValue(SpineProperty p, int target, Ik& ik, Transform& transform, Path& path)
    -> decltype(&ik[0].mix) {
  using P = SpineProperty;
  if (p <= P::kIkSoftness) {
    auto& c = ik[target];
    decltype(&c.mix) values[2] = {&c.mix, &c.softness};
    return values[Offset(p, P::kIkMix)];
  }
  if (p <= P::kTransformShearY) {
    auto& c = transform[target];
    decltype(&c.mixX) values[6] = {&c.mixRotate, &c.mixX,      &c.mixY,
                                   &c.mixScaleX, &c.mixScaleY, &c.mixShearY};
    return values[Offset(p, P::kTransformRotate)];
  }
  auto& c = path[target];
  decltype(&c.mixX) values[5] = {&c.position, &c.spacing, &c.mixRotate, &c.mixX, &c.mixY};
  return values[Offset(p, P::kPathPosition)];
}

float& SkeletonValue(SpineSkeleton& s, SpineProperty p, int target) {
  if (IsBoneProperty(p)) {
    SpineBone& b = s.bones[target];
    float* values[7] = {&b.rotation, &b.x, &b.y, &b.scaleX, &b.scaleY, &b.shearX, &b.shearY};
    return *values[static_cast<int>(p)];
  }
  if (IsColourProperty(p)) {
    SpineColor& c = s.slots[target].color;
    float* values[4] = {&c.r, &c.g, &c.b, &c.a};
    return *values[Offset(p, SpineProperty::kRed)];
  }
  return *ConstraintValue(p, target, s.ikConstraints, s.transformConstraints, s.pathConstraints);
}

float SetupValue(const SpineSkeleton& s, SpineProperty p, int target) {
  if (IsBoneProperty(p)) {
    const SpineBoneData& b = s.data.bones[target];
    const float values[7] = {b.rotation, b.x, b.y, b.scaleX, b.scaleY, b.shearX, b.shearY};
    return values[static_cast<int>(p)];
  }
  if (IsColourProperty(p)) {
    const SpineColor& c = s.data.slots[target].color;
    const float values[4] = {c.r, c.g, c.b, c.a};
    return values[Offset(p, SpineProperty::kRed)];
  }
  return *ConstraintValue(p, target, s.data.ikConstraints, s.data.transformConstraints,
                          s.data.pathConstraints);
}

// A timeline's value in the pose: bone rotations, translations and shears add to the setup
// value, scales multiply it, colours and constraint values are absolute.
float PoseValue(const SpineSkeleton& s, const SpineCurveTimeline& t, float time) {
  const float key = t.ValueAt(time);
  const float setup = SetupValue(s, t.property, t.target);
  switch (t.property) {
    case SpineProperty::kScaleX:
    case SpineProperty::kScaleY:
      return setup * key;
    case SpineProperty::kRed:
    case SpineProperty::kGreen:
    case SpineProperty::kBlue:
    case SpineProperty::kAlpha:
      return std::clamp(key, 0.0f, 1.0f);
    default:
      return IsBoneProperty(t.property) ? setup + key : key;
  }
}

// Rotations turn the short way round.
float Mix(SpineProperty p, float from, float to, float alpha) {
  float delta = to - from;
  if (p == SpineProperty::kRotate) delta = std::remainder(delta, 360.0f);
  return from + delta * alpha;
}

float EntryMix(const SpineTrackEntry& e) {
  return e.mixDuration > 0 ? std::min(1.0f, e.mixTime / e.mixDuration) : 1.0f;
}

// The value an entry (and the entries it fades out) gives a property over `prior`, the value
// below the entry.
float EntryValue(const SpineSkeleton& s, const SpineTrackEntry& e, SpineProperty p, int target,
                 float prior) {
  const SpineCurveTimeline* own = nullptr;
  for (const SpineCurveTimeline& c : e.animation->curves) {
    if (c.property == p && c.target == target) {
      own = &c;
      break;
    }
  }
  // Before its first key a timeline leaves the property to what lies below.
  const float time = e.AnimationTime();
  const bool keyed = own && !own->curve.times.empty() && time >= own->curve.times[0];
  const float value = keyed ? PoseValue(s, *own, time) : prior;
  if (!e.mixingFrom) return value;
  const float from = EntryValue(s, *e.mixingFrom, p, target, prior);
  return Mix(p, from, value, EntryMix(e));
}

const std::vector<float>* DeformAt(const SpineDeformTimeline& t, float time,
                                   std::vector<float>& scratch) {
  if (t.curve.times.empty() || time < t.curve.times[0]) return nullptr;
  const size_t i = t.curve.KeyAt(time);
  if (i + 1 >= t.curve.times.size()) return &t.offsets[i];
  const float percent = t.curve.Blend(i, time, 0.0f, 1.0f);
  const std::vector<float>& a = t.offsets[i];
  const std::vector<float>& b = t.offsets[i + 1];
  scratch.resize(a.size());
  for (size_t k = 0; k < a.size(); ++k) scratch[k] = a[k] + (b[k] - a[k]) * percent;
  return &scratch;
}

// Discrete keys (attachments, draw order) of the entry itself.
template <typename Timeline>
const Timeline* FindDiscrete(const std::vector<Timeline>& list, int slot) {
  for (const Timeline& t : list) {
    if (t.slot == slot) return &t;
  }
  return nullptr;
}

size_t LastKey(const std::vector<float>& times, float time) {
  const auto at = std::upper_bound(times.begin(), times.end(), time);
  return static_cast<size_t>(at - times.begin()) - 1;
}

// IK bend direction, compress and stretch switch like attachments: the entry fading in sets them
// from its key at or before the time; on the first track, before the first key or once an
// entry that keyed them has faded out, they go back to the setup pose.
void ApplyIkSwitches(SpineSkeleton& s, const SpineTrackEntry& top, float time, bool firstTrack) {
  const auto setup = [&](int constraint) {
    SpineIkConstraint& c = s.ikConstraints[constraint];
    c.bendDirection = c.data->bendDirection;
    c.compress = c.data->compress;
    c.stretch = c.data->stretch;
  };
  const auto keyedByTop = [&](int constraint) {
    return std::any_of(top.animation->ikSwitches.begin(), top.animation->ikSwitches.end(),
                       [&](const SpineIkSwitchTimeline& t) { return t.constraint == constraint; });
  };
  for (const SpineTrackEntry* e = top.mixingFrom.get(); e && firstTrack; e = e->mixingFrom.get()) {
    for (const SpineIkSwitchTimeline& t : e->animation->ikSwitches) {
      if (!keyedByTop(t.constraint)) setup(t.constraint);
    }
  }
  for (const SpineIkSwitchTimeline& t : top.animation->ikSwitches) {
    if (time < t.times[0]) {
      if (firstTrack) setup(t.constraint);
      continue;
    }
    const SpineIkSwitchTimeline::Key& key = t.keys[LastKey(t.times, time)];
    SpineIkConstraint& c = s.ikConstraints[t.constraint];
    c.bendDirection = key.bendDirection;
    c.compress = key.compress;
    c.stretch = key.stretch;
  }
}

void ApplyEntry(SpineSkeleton& s, const SpineTrackEntry& top, bool firstTrack) {
  // Every property keyed by the entry or one it fades out.
  std::vector<const SpineCurveTimeline*> keyed;
  for (const SpineTrackEntry* e = &top; e; e = e->mixingFrom.get()) {
    for (const SpineCurveTimeline& t : e->animation->curves) {
      const bool seen = std::any_of(keyed.begin(), keyed.end(), [&](const SpineCurveTimeline* k) {
        return k->property == t.property && k->target == t.target;
      });
      if (!seen) keyed.push_back(&t);
    }
  }
  for (const SpineCurveTimeline* t : keyed) {
    float& target = SkeletonValue(s, t->property, t->target);
    const float prior = firstTrack ? SetupValue(s, t->property, t->target) : target;
    target = EntryValue(s, top, t->property, t->target, prior);
  }

  // Attachments and draw order switch with the entry fading in; keys of entries fading out only
  // hold until then (and go back to the setup pose on the first track).
  const float time = top.AnimationTime();
  for (const SpineTrackEntry* e = top.mixingFrom.get(); e && firstTrack; e = e->mixingFrom.get()) {
    for (const SpineAttachmentTimeline& t : e->animation->attachments) {
      if (!FindDiscrete(top.animation->attachments, t.slot)) {
        const std::string& name = s.data.slots[t.slot].attachmentName;
        s.slots[t.slot].attachment = name.empty() ? nullptr : s.GetAttachment(t.slot, name);
      }
    }
    if (!e->animation->drawOrders.empty() && top.animation->drawOrders.empty()) {
      for (size_t i = 0; i < s.drawOrder.size(); ++i) s.drawOrder[i] = static_cast<int>(i);
    }
    for (const SpineDeformTimeline& t : e->animation->deforms) s.slots[t.slot].deform.clear();
  }
  for (const SpineAttachmentTimeline& t : top.animation->attachments) {
    SpineSlot& slot = s.slots[t.slot];
    const std::string* name = nullptr;
    if (!t.times.empty() && time >= t.times[0])
      name = &t.names[LastKey(t.times, time)];
    else if (firstTrack)
      name = &s.data.slots[t.slot].attachmentName;
    if (name) slot.attachment = name->empty() ? nullptr : s.GetAttachment(t.slot, *name);
  }
  ApplyIkSwitches(s, top, time, firstTrack);
  for (const SpineDrawOrderTimeline& t : top.animation->drawOrders) {
    if (t.times.empty() || time < t.times[0]) continue;
    const std::vector<int>& order = t.orders[LastKey(t.times, time)];
    for (size_t i = 0; i < s.drawOrder.size(); ++i) {
      s.drawOrder[i] = order.empty() ? static_cast<int>(i) : order[i];
    }
  }
  std::vector<float> scratch;
  for (const SpineDeformTimeline& t : top.animation->deforms) {
    SpineSlot& slot = s.slots[t.slot];
    if (slot.attachment != t.attachment) continue;
    const std::vector<float>* offsets = DeformAt(t, time, scratch);
    if (!offsets) continue;
    if (top.mixingFrom && EntryMix(top) < 1.0f) {
      const float mix = EntryMix(top);
      std::vector<float> mixed(offsets->size(), 0.0f);
      if (slot.deform.size() == offsets->size()) mixed = slot.deform;
      for (size_t k = 0; k < mixed.size(); ++k) mixed[k] += ((*offsets)[k] - mixed[k]) * mix;
      slot.deform = std::move(mixed);
    } else {
      slot.deform = *offsets;
    }
  }
}

void DropDeepMixes(SpineTrackEntry& entry) {
  SpineTrackEntry* e = &entry;
  for (int depth = 0; e->mixingFrom; ++depth, e = e->mixingFrom.get()) {
    if (depth + 1 >= kMaxMixDepth) {
      e->mixingFrom.reset();
      return;
    }
  }
}

}  // namespace

size_t SpineCurve::KeyAt(float time) const {
  const auto at = std::upper_bound(times.begin(), times.end(), time);
  return at == times.begin() ? 0 : static_cast<size_t>(at - times.begin()) - 1;
}

float SpineCurve::Blend(size_t i, float time, float v0, float v1) const {
  const float t0 = times[i], t1 = times[i + 1];
  switch (kinds[i]) {
    case 1:
      return v0;
    case 2: {
      // The curve's parameter whose time is `time`, by bisection (the time runs monotonic for
      // any curve the editor writes; for others this still ends).
      const float* p = &bezier[i * 4];
      float low = 0, high = 1;
      for (int k = 0; k < 24; ++k) {
        const float mid = (low + high) / 2;
        if (CubicAt(t0, p[0], p[2], t1, mid) < time)
          low = mid;
        else
          high = mid;
      }
      return CubicAt(v0, p[1], p[3], v1, (low + high) / 2);
    }
    default:
      return t1 > t0 ? v0 + (v1 - v0) * (time - t0) / (t1 - t0) : v1;
  }
}

float SpineCurveTimeline::ValueAt(float time) const {
  if (values.empty()) return 0;
  const size_t i = curve.KeyAt(time);
  if (time < curve.times[0] || i + 1 >= values.size()) return values[i];
  return curve.Blend(i, time, values[i], values[i + 1]);
}

bool SpineAnimationStateData::SetMix(const std::string& from, const std::string& to,
                                     float duration) {
  const SpineAnimation* a = data.FindAnimation(from);
  const SpineAnimation* b = data.FindAnimation(to);
  if (!a || !b) return false;
  mixes_[{a, b}] = duration;
  return true;
}

float SpineAnimationStateData::GetMix(const SpineAnimation* from, const SpineAnimation* to) const {
  const auto found = mixes_.find({from, to});
  return found == mixes_.end() ? defaultMix : found->second;
}

float SpineTrackEntry::AnimationTime() const {
  const float duration = animation->duration;
  if (loop) return duration > 0 ? std::fmod(trackTime, duration) : 0.0f;
  return std::min(trackTime, duration);
}

SpineTrackEntry* SpineAnimationState::SetAnimation(int track, const SpineAnimation* animation,
                                                   bool loop) {
  if (track < 0 || track >= kMaxTracks || !animation) return nullptr;
  if (static_cast<size_t>(track) >= tracks_.size()) tracks_.resize(track + 1);
  auto entry = std::make_unique<SpineTrackEntry>();
  entry->animation = animation;
  entry->loop = loop;
  if (std::unique_ptr<SpineTrackEntry>& current = tracks_[track]) {
    current->next.reset();
    entry->mixDuration = data.GetMix(current->animation, animation);
    entry->mixingFrom = std::move(current);
    DropDeepMixes(*entry);
  }
  tracks_[track] = std::move(entry);
  return tracks_[track].get();
}

SpineTrackEntry* SpineAnimationState::AddAnimation(int track, const SpineAnimation* animation,
                                                   bool loop, float delay) {
  if (track < 0 || track >= kMaxTracks || !animation) return nullptr;
  if (static_cast<size_t>(track) >= tracks_.size()) tracks_.resize(track + 1);
  if (!tracks_[track]) {
    SpineTrackEntry* entry = SetAnimation(track, animation, loop);
    entry->delay = std::max(delay, 0.0f);
    return entry;
  }
  SpineTrackEntry* last = tracks_[track].get();
  int queued = 0;
  for (; last->next; last = last->next.get()) {
    if (++queued >= kMaxQueued) return nullptr;
  }
  auto entry = std::make_unique<SpineTrackEntry>();
  entry->animation = animation;
  entry->loop = loop;
  entry->mixDuration = data.GetMix(last->animation, animation);
  if (delay <= 0) {
    const float duration = last->animation->duration;
    if (duration > 0) {
      // A looping entry ends at the end of the loop it is in; a queued entry after it counts
      // from its own start.
      const float played = last == tracks_[track].get() ? last->trackTime : 0.0f;
      const float end = last->loop ? duration * (1.0f + std::floor(played / duration))
                                   : std::max(duration, played);
      delay += end - entry->mixDuration;
    } else {
      delay = last == tracks_[track].get() ? last->trackTime : 0.0f;
    }
  }
  entry->delay = delay;
  last->next = std::move(entry);
  return last->next.get();
}

// Queued entries start `delay` seconds after the entry before them started (the first one
// counted on the current entry's track time).
void SpineAnimationState::Update(float delta) {
  delta *= timeScale;
  for (auto& current : tracks_) {
    if (!current) continue;
    float currentDelta = delta * current->timeScale;
    if (current->delay > 0) {
      current->delay -= currentDelta;
      if (current->delay > 0) continue;
      currentDelta = -current->delay;
      current->delay = 0;
    }
    for (SpineTrackEntry* e = current.get(); e->mixingFrom; e = e->mixingFrom.get()) {
      if (e->mixTime >= e->mixDuration) {
        e->mixingFrom.reset();
        break;
      }
      e->mixingFrom->trackTime += delta * e->mixingFrom->timeScale;
      e->mixTime += delta;
    }
    current->trackTime += currentDelta;
    while (current->next && current->trackTime >= current->next->delay) {
      std::unique_ptr<SpineTrackEntry> next = std::move(current->next);
      next->trackTime = current->trackTime - next->delay;
      next->mixTime = next->trackTime;
      next->delay = 0;
      next->mixingFrom = std::move(current);
      current = std::move(next);
      DropDeepMixes(*current);
    }
  }
}

void SpineAnimationState::Apply(SpineSkeleton& skeleton) const {
  bool first = true;
  for (const auto& entry : tracks_) {
    if (!entry) continue;
    if (entry->delay <= 0) ApplyEntry(skeleton, *entry, first);
    first = false;
  }
}

const SpineTrackEntry* SpineAnimationState::GetCurrent(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
  return tracks_[track].get();
}
