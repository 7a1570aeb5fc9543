#pragma once
// The level scene's scenery: on the object the bootstrap shows last (GameObjectsContainer.environment),
// it puts in the scenery of the stored environment the first time that object is shown: the ground, the
// roads, the buildings and edges, the sky, the sun, the fog and the colour grading of that environment,
// from one template per environment.
//
//   { "type": "EnvironmentScenery", "sceneries": ["templates/environments/desert/scenery.json", ...] }
//
// An environment with no scenery of its own (a stored number the game does not have) shows the first.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/field_codec.h"
#include "platform/core/object.h"

namespace ramblast {

class EnvironmentScenery : public rb::Behaviour {
 public:
  std::vector<rb::TemplateRef> sceneries;  // indexed by environment number

  void OnEnable() override;
  // The environment whose scenery is shown (-1 before the object was first shown, or with none).
  int shownEnvironment() const { return shown_; }
  rb::GameObject* scenery() const { return built_.get(); }

 private:
  rb::Ref<rb::GameObject> built_;
  int shown_ = -1;
};

}  // namespace ramblast
