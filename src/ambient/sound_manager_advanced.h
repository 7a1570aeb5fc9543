#pragma once
// The holder of the background and action sound sources and the clips of the menus' clicks, claims and
// coin pops. It survives scene changes, and the newest one wins: a scene that brings its own replaces the
// one before, whose object is destroyed. It plays nothing itself.
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/singleton.h"

namespace ramblast {

class SoundManagerAdvanced : public rb::Behaviour, public rb::Singleton<SoundManagerAdvanced> {
 public:
  rb::Ref<rb::AudioSource> bgAudioSource;
  rb::Ref<rb::AudioSource> actionSoundAudioSource;
  std::string buttonClickClip;  // clip names of the audio player
  std::string claimClickClip;
  std::string coinPopClip;

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace ramblast
