#pragma once
// Engine clocks. Game time and frame time are scaled by the time scale; real time is not.
namespace rb {

// Frame lengths such as 1/60 s are not exact in binary: a wait or step counts as reached within this much,
// so 30 frames of 1/60 s make half a second.
constexpr double kTimeEpsilon = 1e-7;

class Time {
 public:
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }

  // Inside a fixed step this is the fixed step length, as behaviours expect from FixedUpdate.
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return inFixedStep_ ? fixedTime_ : time_; }       // game seconds since start
  double unscaledTime() const { return unscaledTime_; }
  double realtimeSinceStartup() const { return realtime_; }
  double fixedTime() const { return fixedTime_; }
  int frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void SetFixedDeltaTime(float dt) { fixedDeltaTime_ = dt > 1e-5f ? dt : 1e-5f; }
  float maximumDeltaTime() const { return maximumDeltaTime_; }
  void SetMaximumDeltaTime(float dt) { maximumDeltaTime_ = dt; }

 private:
  friend class World;
  float timeScale_ = 1.0f;
  float deltaTime_ = 0, unscaledDeltaTime_ = 0;
  double time_ = 0, unscaledTime_ = 0, realtime_ = 0, fixedTime_ = 0;
  float fixedDeltaTime_ = 0.02f;
  float maximumDeltaTime_ = 1.0f / 3.0f;
  double fixedAccumulator_ = 0;
  int frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace rb
