/*
 * Turns a source's settings into calls on the audio player and keeps the one handle to what it
 * started. voice_ is 0 for nothing, above 0 for an effect and -1 for music. Play goes through Stop
 * first, so a source holds one running clip at most, while a one-shot leaves no handle and cannot
 * be stopped from here.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_system.h"
#include "platform/core/enabled_list.h"
#include "platform/core/registry.h"

namespace rb {

namespace {
// The behaviour's own world is asked first, as it need not be the current one that Audio() looks
// at.
AudioSystem& Player(const Behaviour& b) {
  if (auto* a = AudioSystem::Of(b.world())) return *a;
  return Audio();
}
}  // namespace

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::LateUpdate() {
  if (spatial && voice_ && !music) Player(*this).SetVoicePosition(voice_, transform().position());
}

void AudioSource::Play() {
  Stop();
  if (clip.empty() || !isActiveAndEnabled()) return;
  AudioSystem& a = Player(*this);
  if (music) {
    a.PlayMusic(clip, loop);
    voice_ = -1;  // stands for the music
    return;
  }
  // A dropped or unknown sound returns 0, which reads as nothing playing.
  voice_ = a.PlayVoice(clip, volume, loop, spatial, transform().position());
}

void AudioSource::Stop() {
  if (!voice_) return;
  AudioSystem& a = Player(*this);
  if (voice_ < 0) {
    // Another source may have changed the tune since; only music that is still this clip is
    // stopped.
    if (a.currentMusic() == clip) a.StopMusic();
  } else {
    a.StopVoice(voice_);
  }
  voice_ = 0;
}

void AudioSource::PlayOneShot(std::string clipName) {
  if (!isActiveAndEnabled()) return;
  Player(*this).PlayVoice(clipName, volume, false, spatial, transform().position());
}

void AudioSource::SetVolume(float v) {
  volume = v;
  // Music is left out, as its loudness comes from the player's music volume. The stored value
  // serves the next Play.
  if (voice_ > 0) Player(*this).SetVoiceVolume(voice_, v);
}

bool AudioSource::isPlaying() const {
  if (!voice_) return false;
  AudioSystem& a = Player(*this);
  if (voice_ < 0) return a.currentMusic() == clip && a.musicPlaying();
  return a.IsPlaying(voice_);
}

REGISTER_BEHAVIOUR(AudioSource,
    Field("clip", &AudioSource::clip),
    Field("volume", &AudioSource::volume),
    Field("loop", &AudioSource::loop),
    Field("playOnAwake", &AudioSource::playOnAwake),
    Field("spatial", &AudioSource::spatial),
    Field("music", &AudioSource::music),
    Op("Play", &AudioSource::Play),
    Op("Stop", &AudioSource::Stop),
    Op("PlayOneShot", &AudioSource::PlayOneShot));

REGISTER_BEHAVIOUR(AudioListener);

// Listed as it is shown and hidden: the sound system asks for the listener every frame.
void AudioListener::OnEnable() { EnabledList<AudioListener>::Join(*this); }
void AudioListener::OnDisable() { EnabledList<AudioListener>::Leave(*this); }

}  // namespace rb
