/*
 * Runs the per-frame calls over groups of behaviours, where a behaviour remembers its group and
 * slot so that Leave can find it without searching. Groups are not removed, which keeps the stored
 * group numbers valid. During a pass, lists only grow or get null entries; Compact moves items
 * before and after it.
 */
#include "platform/core/phase_lists.h"

#include "platform/core/behaviour.h"
#include "platform/core/logged_call.h"
#include "platform/core/registry.h"

namespace rb {

namespace {
// Behaviours of classes that are not registered are called through the base class.
template <FramePhase P>
void VirtualBatch(std::vector<Behaviour*>& items, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = items[i];
    // Checked at the moment of the call, since an earlier behaviour in the same pass may have made
    // this one leave.
    if (!b) continue;
    CallLogged(*b, PhaseName(P), [b] {
      if constexpr (P == FramePhase::Update) b->Update();
      else if constexpr (P == FramePhase::LateUpdate) b->LateUpdate();
      else b->FixedUpdate();
    });
  }
}
constexpr BatchCall kVirtual[kFramePhaseCount] = {&VirtualBatch<FramePhase::Update>,
                                                  &VirtualBatch<FramePhase::LateUpdate>,
                                                  &VirtualBatch<FramePhase::FixedUpdate>};
}  // namespace

void PhaseLists::Join(Behaviour& b, FramePhase phase) {
  const int p = PhaseIndex(phase);
  if (b.slot_[p] >= 0) return;
  const TypeInfo* type = b.typeInfo();
  BatchCall call = type && type->batch[p] ? type->batch[p] : kVirtual[p];
  // Types without a batch call for this phase share one group under the null key, whose call is
  // virtual.
  if (!type || !type->batch[p]) type = nullptr;
  // The candidate index is used only if the key is new; otherwise emplace returns the group
  // already there.
  auto [it, added] = groupOf_[p].emplace(type, static_cast<int>(groups_[p].size()));
  if (added) groups_[p].push_back(Group{type, call, {}});
  Group& g = groups_[p][it->second];
  b.group_[p] = it->second;
  b.slot_[p] = static_cast<int32_t>(g.items.size());
  g.items.push_back(&b);
}

void PhaseLists::Leave(Behaviour& b, FramePhase phase) {
  const int p = PhaseIndex(phase);
  if (b.slot_[p] < 0) return;
  Group& g = groups_[p][b.group_[p]];
  // Erasing would shift later items under a running pass and make their slots wrong. One that
  // leaves and rejoins mid-pass goes to the end, beyond the recorded size, and waits for the next
  // pass.
  g.items[b.slot_[p]] = nullptr;
  g.holes = true;
  b.slot_[p] = -1;
}

void PhaseLists::Compact(int p, int gi) {
  Group& g = groups_[p][gi];
  if (!g.holes) return;
  size_t out = 0;
  for (size_t i = 0; i < g.items.size(); ++i)
    if (Behaviour* b = g.items[i]) {
      // For [a, null, c], c moves from slot 2 to slot 1 and the list shrinks to two; with the old
      // slot, Leave would clear the wrong entry.
      b->slot_[p] = static_cast<int32_t>(out);
      g.items[out++] = b;
    }
  g.items.resize(out);
  g.holes = false;
}

void PhaseLists::Run(FramePhase phase) {
  const int p = PhaseIndex(phase);
  auto& groups = groups_[p];
  sizes_.resize(groups.size());
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    Compact(p, static_cast<int>(gi));
    // Recorded for all groups before the first call, so a behaviour joining a later group is also
    // held back.
    sizes_[gi] = groups[gi].items.size();
  }
  const size_t count = sizes_.size();  // groups added during the pass wait too
  for (size_t gi = 0; gi < count; ++gi) {
    // Index again every time: a call may add groups (moving the vector) or items (moving the list).
    groups[gi].call(groups[gi].items, sizes_[gi]);
  }
  for (size_t gi = 0; gi < groups.size(); ++gi) Compact(p, static_cast<int>(gi));
}

size_t PhaseLists::size(FramePhase phase) const {
  size_t n = 0;
  // Holes are not counted, so the result is right even during a pass.
  for (const auto& g : groups_[PhaseIndex(phase)])
    for (auto* b : g.items) n += b != nullptr;
  return n;
}

}  // namespace rb
