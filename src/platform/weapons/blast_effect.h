#pragma once
// The look of a blast, sized to the blast: the behaviour on an explosion template's root. The particle
// effects below it are drawn for a blast of `radius` metres; a projectile that blows up calls FitTo with
// its own blast radius (a death explosion keeps the authored size), and before its first frame the effect
// scales its parts to that radius and starts them. It stands upright whatever pose it was spawned in, so
// its smoke rises and its debris flies up, and it lays its `ring` on the solid ground under the blast
// (no ring when the ground is farther away than the blast reaches).
//
// Nothing is drawn headless, so there the parts are sized but never started.
#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace rb {

class BlastEffect : public Behaviour {
 public:
  float radius = 4;       // "radius": the blast radius the parts are drawn for, metres
  Ref<GameObject> ring;   // "ring": the part laid on the ground

  // The blast radius to show (before its first frame); 0 or less keeps the authored size.
  void FitTo(float blastRadius) { fitted_ = blastRadius; }
  float shownRadius() const { return fitted_ > 0 ? fitted_ : radius; }

  void Awake() override;
  void Start() override;

 private:
  float fitted_ = 0;
};

}  // namespace rb
