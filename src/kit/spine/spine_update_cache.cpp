// The update order: each constraint runs after the bones it reads and before the bones it moves
// are read by others. Bones below a constrained bone are queued again after the constraint, so
// they follow what it did.
#include <algorithm>

#include "kit/spine.h"

// Builds updateCache, one flat list of bone and constraint steps. UpdateCache sets the bone flags
// from the skin, sorts the constraints, lets each queue itself with the bones it needs, then
// queues the bones left over. The sorted flag is the shared state: SortBone sets it on queuing,
// and SortReset clears it below a constrained bone, so one bone can appear twice. The flags and
// the constraints' active state depend on the skin, so a change of skin needs a new build.
bool SpineSkeleton::SkinListsConstraint(const std::vector<int> SpineSkin::*list, int index) const {
  return skin &&
         std::find((skin->*list).begin(), (skin->*list).end(), index) != (skin->*list).end();
}

void SpineSkeleton::UpdateCache() {
  updateCache.clear();
  for (SpineBone& bone : bones) {
    // An inactive bone starts out marked sorted, which makes SortBone return at once and keeps it
    // out of the queue.
    bone.sorted = bone.data->skinRequired;
    bone.active = !bone.data->skinRequired;
  }
  if (skin) {
    for (const int listed : skin->bones) {
      // A bone listed by the skin needs its ancestors too, so the walk activates them up to the
      // root, whose parent is negative.
      for (int b = listed; b >= 0; b = bones[b].parent) {
        bones[b].sorted = false;
        bones[b].active = true;
      }
    }
  }
  struct Entry {
    int order;
    UpdateKind kind;
    int index;
  };
  std::vector<Entry> entries;
  for (size_t i = 0; i < ikConstraints.size(); ++i) {
    entries.push_back({ikConstraints[i].data->order, UpdateKind::kIk, static_cast<int>(i)});
  }
  for (size_t i = 0; i < transformConstraints.size(); ++i) {
    entries.push_back(
        {transformConstraints[i].data->order, UpdateKind::kTransform, static_cast<int>(i)});
  }
  for (size_t i = 0; i < pathConstraints.size(); ++i) {
    entries.push_back({pathConstraints[i].data->order, UpdateKind::kPath, static_cast<int>(i)});
  }
  // Equal orders keep the order of insertion: IK before transform before path, then by index.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.order < b.order; });
  for (const Entry& entry : entries) {
    switch (entry.kind) {
      case UpdateKind::kIk:
        SortIk(entry.index);
        break;
      case UpdateKind::kTransform:
        SortTransform(entry.index);
        break;
      default:
        SortPath(entry.index);
        break;
    }
  }
  for (size_t i = 0; i < bones.size(); ++i) SortBone(static_cast<int>(i));
}

// Parents come before their children in the bone list, so the walk up ends.
void SpineSkeleton::SortBone(int bone) {
  if (bones[bone].sorted) return;
  // Queuing the parent first puts a chain 0, 1, 2 in that order even when only bone 2 is asked
  // for.
  if (bones[bone].parent >= 0) SortBone(bones[bone].parent);
  bones[bone].sorted = true;
  updateCache.push_back({UpdateKind::kBone, bone});
}

// An inactive bone is passed over with all below it and keeps its sorted mark, so it stays out of
// the queue. The descent goes only through bones still marked sorted.
void SpineSkeleton::SortReset(const std::vector<int>& list) {
  for (const int b : list) {
    SpineBone& bone = bones[b];
    if (!bone.active) continue;
    if (bone.sorted) SortReset(bone.children);
    bone.sorted = false;
  }
}

void SpineSkeleton::SortIk(int index) {
  SpineIkConstraint& c = ikConstraints[index];
  const SpineIkConstraintData& d = *c.data;
  c.active =
      bones[d.target].active && (!d.skinRequired || SkinListsConstraint(&SpineSkin::ik, index));
  if (!c.active) return;
  SortBone(d.target);
  // The bone list must not be empty, as its first and last entries are read unchecked.
  SortBone(d.bones.front());
  if (d.bones.size() > 1) SortBone(d.bones.back());
  updateCache.push_back({UpdateKind::kIk, index});
  SortReset(bones[d.bones.front()].children);
  // The reset may just have cleared the last bone, being below the first. Marking it again keeps
  // it from being queued after the constraint.
  bones[d.bones.back()].sorted = true;
}

void SpineSkeleton::SortTransform(int index) {
  SpineTransformConstraint& c = transformConstraints[index];
  const SpineTransformConstraintData& d = *c.data;
  c.active = bones[d.target].active &&
             (!d.skinRequired || SkinListsConstraint(&SpineSkin::transform, index));
  if (!c.active) return;
  SortBone(d.target);
  for (const int bone : d.bones) SortBone(bone);
  updateCache.push_back({UpdateKind::kTransform, index});
  for (const int bone : d.bones) SortReset(bones[bone].children);
  // Marking waits until all resets are done. With bone 4 below bone 3 and the list {4, 3}, a
  // single loop would mark 4 and then clear it while resetting the children of 3.
  for (const int bone : d.bones) bones[bone].sorted = true;
}

void SpineSkeleton::SortPathAttachmentBones(const SpineAttachment* attachment, int slotBone) {
  if (!attachment || attachment->type != SpineAttachmentType::kPath) return;
  // A path without a bone list depends on its slot's bone alone.
  if (attachment->bones.empty()) {
    SortBone(slotBone);
    return;
  }
  for (size_t at = 0; at < attachment->bones.size();) {
    // The list is made of runs, a count and then that many bone indexes: {2, 5, 7, 1, 5} sorts 5
    // and 7, then 5 again, which adds nothing.
    const int count = attachment->bones[at++];
    for (int k = 0; k < count && at < attachment->bones.size(); ++k) {
      SortBone(attachment->bones[at++]);
    }
  }
}

void SpineSkeleton::SortPath(int index) {
  SpinePathConstraint& c = pathConstraints[index];
  const SpinePathConstraintData& d = *c.data;
  // For a path the target is a slot index, not a bone index as in the other constraints.
  const int slot = d.target;
  const int slotBone = data.slots[slot].bone;
  c.active =
      bones[slotBone].active && (!d.skinRequired || SkinListsConstraint(&SpineSkin::path, index));
  if (!c.active) return;
  // The path may be any of the slot's attachments by the time it runs: every path the slot can
  // show is sorted before it.
  const auto sortSkin = [&](const SpineSkin* s) {
    if (!s) return;
    // Keys are ordered by slot first, so one slot's attachments are neighbours and the walk ends
    // at the next slot's key.
    for (auto it = s->attachments.lower_bound({slot, std::string()});
         it != s->attachments.end() && it->first.first == slot; ++it) {
      SortPathAttachmentBones(it->second.get(), slotBone);
    }
  };
  sortSkin(skin);
  if (data.defaultSkin != skin) sortSkin(data.defaultSkin);
  for (const auto& s : data.skins) {
    if (s.get() != skin && s.get() != data.defaultSkin) sortSkin(s.get());
  }
  SortPathAttachmentBones(slots[slot].attachment, slotBone);
  for (const int bone : d.bones) SortBone(bone);
  updateCache.push_back({UpdateKind::kPath, index});
  for (const int bone : d.bones) SortReset(bones[bone].children);
  for (const int bone : d.bones) bones[bone].sorted = true;
}
