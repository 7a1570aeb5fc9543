#pragma once
// When a level's result is settled: the result panel and its buttons are up and every payout and the
// progress are stored, so a player could leave the level with nothing more to come. A run started with
// --until-result ends there, so that its summary and the store agree with what a player would have.
namespace rb { class World; }

namespace ramblast {

bool IsLevelResultSettled(rb::World& world);
// Called by whatever may settle the result last (the flows' final step, the win panel's count-up).
void EndRunIfLevelResultSettled(rb::World& world);

}  // namespace ramblast
