#pragma once
// The notice that the player's progress is not being saved (a full disk, a save file another program
// holds): `notice` is shown while the store cannot save, with the reason in `message`, and hidden again
// once saving works. The behaviour sits on an object that stays active, over the menu and the level (a
// canvas of its own), so the notice shows whatever panel is up.
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"

namespace rb { class GameObject; }

namespace ramblast {

class StoreSaveNotice : public rb::Behaviour {
 public:
  rb::Ref<rb::GameObject> notice;   // shown while saving fails
  rb::Ref<rb::ui::Text> message;    // what the player reads

  void Update() override;

  // "PROGRESS IS NOT BEING SAVED: THE DISK IS FULL".
  static std::string MessageFor(const std::string& reason);
};

}  // namespace ramblast
