#pragma once
// The registered-singleton pattern of the game's behaviours: a class keeps its registered instance and
// offers Instance(), which returns it or else looks up the first live one in the loaded scenes and
// registers that. A registered instance whose object has been destroyed counts as none, for Instance()
// and for the registration of a newcomer alike (the reference reads as absent).
//
//   class GameController : public rb::Behaviour, public rb::Singleton<GameController> {
//     void Awake() override {
//       if (!Register(this, rb::Duplicates::DestroyNewcomerBehaviour)) return;
//       ...
//     }
//   };
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace rb {

enum class Duplicates {
  DestroyNewcomerObject,        // a later duplicate's scene object is destroyed (at the end of the frame)
  DestroyNewcomerObjectAtOnce,  // the same, at once
  DestroyNewcomerBehaviour,     // only the duplicate behaviour is destroyed
  NewestWins,                   // the newcomer replaces the registered instance
};

template <class T>
class Singleton {
 public:
  static T* Instance() {
    if (T* t = slot().get()) return t;
    World* w = World::Current();
    T* found = w ? w->template FindObjectOfType<T>() : nullptr;
    slot() = found;
    return found;
  }
  // The registered instance, without the lookup.
  static T* registered() { return slot().get(); }
  static void Unregister(T* self) {
    if (slot().get() == self) slot().reset();
  }

 protected:
  // Registers `self`; false if it was a duplicate and has been destroyed.
  static bool Register(T* self, Duplicates policy) {
    T* current = slot().get();
    if (!current || current == self || policy == Duplicates::NewestWins) {
      slot() = self;
      return true;
    }
    World& w = self->world();
    switch (policy) {
      case Duplicates::DestroyNewcomerObject: w.Destroy(self->gameObject()); break;
      case Duplicates::DestroyNewcomerObjectAtOnce: w.DestroyImmediate(self->gameObject()); break;
      case Duplicates::DestroyNewcomerBehaviour: w.Destroy(static_cast<Behaviour*>(self)); break;
      case Duplicates::NewestWins: break;
    }
    return false;
  }

 private:
  static Ref<T>& slot() {
    static Ref<T> instance;
    return instance;
  }
};

}  // namespace rb
