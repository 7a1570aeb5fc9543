#pragma once
// Raises `onShown` each time its object is shown, so content can count moments that show something (a
// pop-up, a burst of coins, a result panel) without code of its own; achievements are its main use:
//
//   { "type": "ShownEvent", "onShown": [ { "target": "/Coin", "op": "AddProgress", "arg": "Coin Collector" } ] }
//
// Put it on an object that starts hidden: an object shown when its scene loads raises it then too.
#include "platform/core/behaviour.h"
#include "platform/core/game_event.h"

namespace rb::achievements {

class ShownEvent : public Behaviour {
 public:
  GameEvent onShown;
  void OnEnable() override { onShown.Invoke(); }
};

}  // namespace rb::achievements
