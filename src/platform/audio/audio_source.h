#pragma once
// Sound sources placed on scene objects, and the listener the world hears from.
//
//   { "type": "AudioSource", "clip": "Coins", "volume": 0.8, "spatial": true }
//
// A source plays its clip (by name) through the audio player; a spatial one is heard from its object's
// position as it moves. Hiding the object or switching the source off stops it.
#include <string>

#include "platform/core/behaviour.h"

namespace rb {

class AudioSource : public Behaviour {
 public:
  std::string clip;
  float volume = 1;
  bool loop = false;
  bool playOnAwake = false;
  bool spatial = false;
  bool music = false;  // plays its clip as the music instead of as an effect

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  void Play();
  void Stop();
  void PlayOneShot(std::string clipName);  // an extra effect at this source, leaving its own clip alone
  void SetClip(std::string clipName) { clip = std::move(clipName); }
  void SetVolume(float v);
  bool isPlaying() const;

 private:
  int voice_ = 0;
};

// The ears of the world: usually on the camera. The first active one is used.
class AudioListener : public Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace rb
