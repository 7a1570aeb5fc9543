#pragma once
// Who decides how fast the game runs. Several features slow or stop the game at once (a pause, a result
// screen, an offer, a slow-motion zone); if each wrote the time scale and set it back to 1 on its own, the
// last one to finish would undo the others (resuming under an offer would run the game at full speed behind
// it). Instead each feature holds a request under a priority of its own and releases it when done; the held
// request with the highest priority sets the time scale, and the physics step when it names one. With none
// held the game runs at 1 on the step it had before the first request.
//
//   world.timeScales().Hold(kPausePriority, 0.0001f);   // ... later:
//   world.timeScales().Release(kPausePriority);
//
// Requests belong to the scene that made them: activating another scene drops them all.
#include <map>
#include <optional>

namespace rb {

class Time;

class TimeScaleRequests {
 public:
  explicit TimeScaleRequests(Time& time) : time_(time) {}

  // Holds (or replaces) the request of this priority.
  void Hold(int priority, float scale, std::optional<float> fixedStep = std::nullopt);
  void Release(int priority);
  // Drops every request; the game runs at 1 on its own step again, whatever set the scale before.
  void Clear();

  bool Holds(int priority) const { return requests_.count(priority) > 0; }
  // The scale the held requests ask for: 1 with none.
  float effectiveScale() const;

 private:
  struct Request {
    float scale;
    std::optional<float> fixedStep;
  };
  void Apply();

  Time& time_;
  std::map<int, Request> requests_;  // by priority, lowest first
  float ownStep_ = 0;                // the physics step before any request changed it
  bool stepChanged_ = false;
};

}  // namespace rb
