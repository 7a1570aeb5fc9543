#pragma once
// Reports progress to the achievements package from events in the scenes and templates:
//
//   "onDeath": [ { "target": "/Raider", "op": "AddProgress", "arg": "First Blood" } ]   // by header
//   "onClick": [ { "target": "/Canvas/Hud/Nitro Button", "op": "AddProgress", "arg": 12 } ]  // by id
//
// By header or by achievement it adds `countProgress`; by identifier alone it adds 1 (and countProgress
// becomes 1); by identifier and count (a record {"id": 3, "countProgress": 5} from content) the count given.
#include <string>

#include "platform/achievements/achievement_definition.h"
#include "platform/core/behaviour.h"
#include "platform/core/field_codec.h"

namespace ramblast {

struct ProgressCount {
  int id = 0;
  int countProgress = 1;
};

class ProgressAchievementHandle : public rb::Behaviour {
 public:
  int countProgress = 1;

  void AddProgress(const rb::achievements::AchievementDefinition& achievement);
  void AddProgress(std::string header);
  void AddProgress(int id);
  void AddProgress(int id, int count);
  void AddProgress(ProgressCount progress) { AddProgress(progress.id, progress.countProgress); }
};

}  // namespace ramblast

RB_STRUCT(ramblast::ProgressCount, rb::Field("id", &ramblast::ProgressCount::id),
          rb::Field("countProgress", &ramblast::ProgressCount::countProgress))
