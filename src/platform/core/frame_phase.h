#pragma once
// The per-frame calls of a behaviour that the frame loop keeps lists for. (The frame runs FixedUpdate
// first, in its fixed steps; see World::Frame.)
#include <cstdint>

namespace rb {

enum class FramePhase : uint8_t { Update = 0, LateUpdate = 1, FixedUpdate = 2 };

inline constexpr int kFramePhaseCount = 3;
inline constexpr FramePhase kFramePhases[kFramePhaseCount] = {FramePhase::Update, FramePhase::LateUpdate,
                                                              FramePhase::FixedUpdate};

constexpr int PhaseIndex(FramePhase p) { return static_cast<int>(p); }
// The phase's bit in a class's set of overridden calls (Behaviour::phases_, TypeInfo::phases).
constexpr uint8_t PhaseBit(FramePhase p) { return static_cast<uint8_t>(1u << PhaseIndex(p)); }
constexpr const char* PhaseName(FramePhase p) {
  switch (p) {
    case FramePhase::Update: return "Update";
    case FramePhase::LateUpdate: return "LateUpdate";
    case FramePhase::FixedUpdate: return "FixedUpdate";
  }
  return "?";
}

}  // namespace rb
