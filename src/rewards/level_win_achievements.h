#pragma once
// The progress a won level reports. It sits on an object that lives from the level's start (it notes
// the completed-levels count then), and the win panel's ShownEvent calls LevelWon():
//   - every header of `levelsWon` gains 1;
//   - on a first win of a level (the completed-levels count went up since the start) the header of the
//     stored environment in `environmentFinished` gains 1, so each environment's achievement counts its
//     levels finished;
//   - `perfectWin` gains 1 when the player's car still has every hit point.
#include <string>
#include <vector>

#include "platform/core/behaviour.h"

namespace ramblast {

class LevelWinAchievements : public rb::Behaviour {
 public:
  std::vector<std::string> levelsWon;
  std::vector<std::string> environmentFinished;  // by environment 0, 1, 2
  std::string perfectWin;

  void Start() override;
  void LevelWon();

 private:
  int completedAtStart_ = 0;
  bool counted_ = false;
};

}  // namespace ramblast
