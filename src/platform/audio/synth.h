#pragma once
// The game's sounds, made in code: short tones, sweeps and noise bursts for the effects and two looping
// tunes for the menu and the level, written as 16-bit mono WAV files in memory. Nothing is read from disk,
// so no sound file of unknown origin is ever shipped.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rb::audio {

constexpr int kSynthRate = 22050;

// Samples -1..1 to a WAV file (16-bit mono PCM).
std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int rate = kSynthRate);

// Reads the length in seconds of a PCM WAV file; false (with the reason) if it is not one this game plays.
bool WavLength(const std::vector<uint8_t>& wav, double& seconds, std::string* error = nullptr);

// A built-in sound. Its length is known at once; its samples are made the first time its WAV file is
// asked for (once per process), so a run that plays nothing aloud, a headless one say, makes none.
struct SynthSound {
  std::string name;
  bool music = false;  // plays as music (looping tune) rather than an effect
  double seconds = 0;
  std::shared_ptr<const std::vector<uint8_t>> Wav() const;

  struct Recording;
  std::shared_ptr<Recording> recording;
};

// Every built-in sound: "ButtonClick", "Music", "GamePlay", "LevelWin", "LevelFail", "EnemyKilled",
// "HealthPick", "BulletPick", "RocketPick", "Coins", "NOs", "Perfect", "GoodHit", "BadHit",
// "VehicleSelectionSound", and for the vehicles and weapons "GunShot", "MissileLaunch", "Explosion",
// "Engine" (a loop), "Claim", "CoinPop".
const std::vector<SynthSound>& BuiltInSounds();

}  // namespace rb::audio
