#pragma once
// The behaviours that get a per-frame call (Update, LateUpdate, FixedUpdate), grouped by class. Each group
// calls its class's method directly (no virtual call per behaviour), which keeps the frame close to a
// hand-written loop. Groups run in the order their class first joined; within a group, in joining order.
// Behaviours that join during a pass wait for the next one; those that leave leave a hole, closed after.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/frame_phase.h"

namespace rb {

class Behaviour;
struct TypeInfo;

// Calls the per-frame method on the first `count` items (nulls skipped). Items are read by index each time,
// since a call may add behaviours to the same list.
using BatchCall = void (*)(std::vector<Behaviour*>& items, size_t count);

class PhaseLists {
 public:
  void Join(Behaviour& b, FramePhase phase);
  void Leave(Behaviour& b, FramePhase phase);
  void Run(FramePhase phase);
  size_t size(FramePhase phase) const;

 private:
  struct Group {
    const TypeInfo* type;
    BatchCall call;
    std::vector<Behaviour*> items;
    bool holes = false;
  };
  void Compact(int phase, int group);

  std::vector<Group> groups_[kFramePhaseCount];  // by PhaseIndex
  std::unordered_map<const TypeInfo*, int> groupOf_[kFramePhaseCount];
  std::vector<size_t> sizes_;
};

}  // namespace rb
