#pragma once
// The audio player: sound effects by name (also at a world position, attenuated by distance and panned
// from the listener), music by name, and the volumes: master (the settings panel's slider), music and
// effects (the settings record). Game code:
//
//   rb::Audio().PlaySfx("ButtonClick");
//   rb::Audio().PlaySfxAt("EnemyKilled", enemy->transform().position());
//   rb::Audio().PlayMusic("GamePlay");                 // loops
//   rb::Audio().SetMasterVolume(slider->GetValue());   // 0..1
//
// Playback goes through SDL_mixer when a sound device is open. In a window the system opens the real
// device and falls back to SDL's dummy driver when it cannot; headless it opens none. Without a device
// every call does the same bookkeeping (what plays, for how long, at what volume), just silently, so
// tests and bots see the same results with sound or without. Sounds play on real time: slow motion and
// pause of the game do not stretch them; the app going to the background pauses them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/audio/sound_list.h"
#include "platform/core/system.h"

namespace rb {

class World;

struct Spatial {
  float gain = 1;  // 0..1
  float pan = 0;   // -1 left .. 1 right
};
// Distance attenuation (full up to minDistance, minDistance / distance beyond it, silent past maxDistance)
// and the pan from the listener's right-hand direction.
Spatial SpatialFor(const glm::vec3& listener, const glm::vec3& listenerRight, const glm::vec3& source,
                   float minDistance, float maxDistance);

class AudioSystem : public WorldSystem {
 public:
  static constexpr float kMinDistance = 5;
  static constexpr float kMaxDistance = 150;

  explicit AudioSystem(World& world, const RunOptions& options = {});
  ~AudioSystem() override;
  static AudioSystem* Of(World& world);

  bool deviceOpen() const { return device_; }
  const std::string& driver() const { return driver_; }  // "dummy", "alsa", "pulseaudio", ... or "" without

  // ---- clips ----
  // Adds or replaces a clip from WAV bytes; throws std::runtime_error naming the clip when they are bad.
  void RegisterClip(const std::string& name, std::vector<uint8_t> wav, bool music = false);
  void RegisterClip(const std::string& name, std::shared_ptr<const std::vector<uint8_t>> wav, bool music = false);
  // A clip whose recording is made only when it is first sent to the sound device.
  void RegisterClip(const std::string& name, double seconds,
                    std::function<std::shared_ptr<const std::vector<uint8_t>>()> record, bool music = false);
  bool HasClip(std::string_view name) const;
  // Whether the clip's samples have been made: a clip is recorded when it first reaches the sound device,
  // so a headless run records none.
  bool ClipRecorded(std::string_view name) const;
  double ClipLength(std::string_view name) const;  // seconds; 0 when unknown
  // ---- the sound list (see sound_list.h) ----
  // Adds or replaces a named sound. Its volume multiplies every play of it; calls inside its shortest
  // time between two plays are dropped (so a burst of pickups does not stack the same sound); a looping
  // sound plays until its voice is stopped.
  void SetSound(const AudioItem& item);
  const AudioItem* FindSound(std::string_view name) const;
  // The sound of this name playing its own clip, with a volume and a shortest time between two plays.
  void ConfigureClip(const std::string& name, float volume, float minTimeBetweenCalls);

  // ---- effects ----
  // Each plays a name of the sound list (or a clip by its own name). A voice id (above 0), or 0 when the
  // clip is unknown or the call was dropped.
  int PlaySfx(std::string_view name, float volume = 1);
  int PlaySfxAt(std::string_view name, const glm::vec3& position, float volume = 1);
  // A voice that keeps playing until stopped (loop) or to its end; `position` when `spatial`.
  int PlayVoice(std::string_view name, float volume, bool loop, bool spatial, const glm::vec3& position = {});
  void StopVoice(int voice);
  void SetVoiceVolume(int voice, float volume);
  void SetVoicePosition(int voice, const glm::vec3& position);
  bool IsPlaying(int voice) const;
  void StopAllEffects();
  int playingEffects() const;

  // ---- music ----
  // Starts the named tune (restarting only if another, or none, is playing).
  bool PlayMusic(std::string_view name, bool loop = true);
  void StopMusic();
  bool musicPlaying() const;
  const std::string& currentMusic() const { return music_.name; }

  // ---- volumes, each 0..1 (values outside are clamped; a value that is not a number is ignored) ----
  void SetMasterVolume(float v);
  float masterVolume() const { return master_; }
  void SetMusicVolume(float v);
  float musicVolume() const { return musicVolume_; }
  void SetSfxVolume(float v);
  float sfxVolume() const { return sfxVolume_; }
  // What a voice is heard at now: master x effects x clip x voice x distance (0..1), and its pan.
  float EffectiveVolume(int voice) const;
  float EffectivePan(int voice) const;
  float EffectiveMusicVolume() const { return master_ * musicVolume_; }

  // ---- listener: the AudioListener in the scene, or this when code sets it ----
  void SetListener(const glm::vec3& position, const glm::vec3& right);
  bool paused() const { return paused_; }

  void BeginFrame() override;
  void ApplicationPaused(bool paused) override;
  void Shutdown() override;

 private:
  struct Clip {
    std::shared_ptr<const std::vector<uint8_t>> wav;
    std::function<std::shared_ptr<const std::vector<uint8_t>>()> record;  // makes `wav` when it is needed
    double seconds = 0;
    bool music = false;
    void* chunk = nullptr;  // Mix_Chunk
    void* tune = nullptr;   // Mix_Music
  };
  struct Voice {
    int id;
    std::string sound;  // the name it was played by
    std::string clip;
    float volume;
    bool loop;
    bool spatial;
    glm::vec3 position;
    double started;
    double length;
    int channel = -1;
    Spatial heard;
  };
  struct Music {
    std::string name;
    bool loop = true;
    double started = 0;
    double length = 0;
    bool playing = false;
  };
  Clip* FindClip(std::string_view name);
  const Clip* FindClip(std::string_view name) const;
  void LoadIntoDevice(Clip& clip);
  const std::vector<uint8_t>* Recording(Clip& clip);
  void FreeFromDevice(Clip& clip);
  void ApplyVoice(Voice& v);
  void ApplyMusicVolume();
  void UpdateListener();
  void Retire();
  Voice* FindVoice(int id);
  const Voice* FindVoice(int id) const;
  void OpenDevice(bool headless);
  void CloseDevice();

  friend AudioSystem& Audio();
  AudioSystem();  // the silent stand-in for code that runs without a world

  World* world_;
  bool device_ = false;
  std::string driver_;
  std::unordered_map<std::string, Clip> clips_;
  std::unordered_map<std::string, AudioItem> sounds_;
  std::vector<Voice> voices_;
  std::vector<int> channelOwner_;  // voice id per mixer channel
  Music music_;
  int nextVoice_ = 1;
  float master_ = 1, musicVolume_ = 1, sfxVolume_ = 1;
  glm::vec3 listener_{0}, listenerRight_{1, 0, 0};
  bool listenerSet_ = false;
  bool codeListener_ = false;
  bool paused_ = false;
  double clock_ = 0;  // real seconds of play, frozen while paused
  double lastRealtime_ = 0;
};

// The audio player of the current world. Calls on a world without one go to a silent stand-in.
AudioSystem& Audio();

}  // namespace rb
