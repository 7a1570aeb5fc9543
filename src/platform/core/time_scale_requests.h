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
// Features of one kind that may run at the same time (two cut-scene shots, a shot inside a slow-motion
// zone) share a priority as peers: each holds under an owner of its own (usually `this`) and releases only
// its own. Among the peers of a priority the slowest request counts, so whichever ends first leaves the
// other's slow motion in place:
//
//   world.timeScales().Hold(kShots, this, 0.2f, 0.004f);  ...  world.timeScales().Release(kShots, this);
//
// Requests belong to the scene that made them: activating another scene drops them all.
#include <map>
#include <optional>
#include <vector>

namespace rb {

class Time;

class TimeScaleRequests {
 public:
  explicit TimeScaleRequests(Time& time) : time_(time) {}

  // Holds (or replaces) the request of this priority that has no owner.
  void Hold(int priority, float scale, std::optional<float> fixedStep = std::nullopt) {
    Hold(priority, nullptr, scale, fixedStep);
  }
  // Holds (or replaces) the request of this owner at this priority.
  void Hold(int priority, const void* owner, float scale, std::optional<float> fixedStep = std::nullopt);
  // Lets go of the ownerless request of this priority (the peers' own requests stay).
  void Release(int priority) { Release(priority, nullptr); }
  void Release(int priority, const void* owner);
  // Drops every request; the game runs at 1 on its own step again, whatever set the scale before.
  void Clear();

  // Whether anyone holds a request at this priority; whether this owner does.
  bool Holds(int priority) const { return requests_.count(priority) > 0; }
  bool Holds(int priority, const void* owner) const;
  // The scale the held requests ask for: 1 with none.
  float effectiveScale() const;

 private:
  struct Request {
    const void* owner;
    float scale;
    std::optional<float> fixedStep;
  };
  // The request that decides: the slowest of the highest priority held; nullptr with none.
  const Request* Deciding() const;
  void Apply();

  Time& time_;
  std::map<int, std::vector<Request>> requests_;  // by priority, lowest first; never an empty list
  float ownStep_ = 0;                             // the physics step before any request changed it
  bool stepChanged_ = false;
};

}  // namespace rb
