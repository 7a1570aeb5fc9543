#pragma once
// How far a player must get before the front end opens more of the game. The menu applies these locks and
// the level lists are checked against them when the content loads, so no list can make a lock unreachable.
namespace ramblast::progress {

// An environment opens once the one before it has this many unlocked levels (three won).
inline constexpr int kEnvironmentOpensAtUnlockedLevels = 4;
// Modes open at these counts of first-time level completions ("LevelsCompleted").
inline constexpr int kSurvivalOpensAt = 4;
inline constexpr int kFreeOpensAt = 6;
inline constexpr int kCashOpensAt = 8;

}  // namespace ramblast::progress
