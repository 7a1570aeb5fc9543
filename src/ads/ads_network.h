#pragma once
// Whether the publisher's server can be reached, for the switch and promotion downloads: the configured
// ad server's host and port are probed (the SDK's settings or RAMBLAST_AD_SERVER). With no server configured
// there is nothing to download from, and the answer is no. Probes run off the frame thread; until the first
// answer is in,
// Answered() is false, and a download routine waits for it (the probe's time limit bounds the wait).
//
//   co_await rb::WaitUntil(AdsNetwork::Answered);
//   if (!AdsNetwork::IsReachable()) { ... }
namespace ramblast {

struct AdsNetwork {
  static bool Answered();
  static bool IsReachable();
};

}  // namespace ramblast
