#pragma once
// What the level's cameras showed during a run, for the headless summary line ("cut_scenes": full-screen
// shots, inset shots and the player's entries into slow-motion zones), so a bot's run can be checked to
// have passed through them. Counted over the whole run; a new World starts from nothing.
namespace ramblast {

struct CutSceneLog {
  static inline int fullScreenShots = 0;
  static inline int insetShots = 0;
  static inline int slowMotionZones = 0;

  static void ShotStarted(bool fullScreen) { ++(fullScreen ? fullScreenShots : insetShots); }
  static void SlowMotionEntered() { ++slowMotionZones; }
};

}  // namespace ramblast
