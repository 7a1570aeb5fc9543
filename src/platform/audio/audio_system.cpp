/*
 * Keeps the books of effects and music on its own clock and mirrors them to SDL_mixer when a
 * device is open. A name goes through the sound list to a clip, becomes a Voice and takes a mixer
 * channel if one is free. Whether a sound has ended is judged from clock_ and the clip's length,
 * not by asking the mixer, so silent runs agree with audible ones. BeginFrame moves the clock, the
 * listener and the spatial voices in that order, then retires what has ended. The device is shared
 * and counted across the process, while clips, voices and volumes belong to each system.
 */
#include "platform/audio/audio_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/audio/audio_source.h"
#include "platform/audio/mixer_library.h"
#include "platform/audio/synth.h"
#include "platform/core/enabled_list.h"
#include "platform/core/class_wide.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace rb {

namespace {

constexpr int kChannels = 32;
constexpr size_t kMaxVoices = 128;  // bookkeeping of effects that have not ended yet

// SDL_mixer drives one device for the whole process; worlds share it.
struct DeviceShare {
  // Systems holding the device: the first opens it and the last closes it.
  int users = 0;
  std::string driver;
};
DeviceShare& Share() {
  static DeviceShare d;
  return d;
}

// SDL_mixer is opened with the first device (headless runs never open one); every other mixer call is
// made with a device open, so it is there.
const audio::MixerLibrary* g_mixer = nullptr;
const audio::MixerLibrary& Mixer() { return *g_mixer; }

// Takes back the SDL audio start when the mixer fails, so that a second attempt can start afresh
// with another driver.
bool TryOpen() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mixer().OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// MIX_MAX_VOLUME is 128, so 0.5 becomes 64.
int MixerVolume(float v) { return static_cast<int>(std::lround(Clamp01(v) * MIX_MAX_VOLUME)); }

}  // namespace

// With the limits 5 and 150, a source 20 away has gain 5 / 20 = 0.25, and one at 150 drops
// straight to 0. The pan is the cosine of the angle between the source's direction and the
// right-hand one: 1 directly to the right, 0 ahead or behind.
Spatial SpatialFor(const glm::vec3& listener, const glm::vec3& right, const glm::vec3& source, float minDistance,
                   float maxDistance) {
  Spatial s;
  glm::vec3 d = source - listener;
  float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (!std::isfinite(dist) || dist >= maxDistance) {
    s.gain = 0;
  } else if (dist > minDistance) {
    s.gain = minDistance / dist;
  }
  float rl = std::sqrt(right.x * right.x + right.y * right.y + right.z * right.z);
  // A source on top of the listener, or a right vector without length, gives no direction; the pan
  // then stays in the middle.
  if (dist > 1e-4f && rl > 1e-6f && std::isfinite(dist))
    s.pan = std::clamp((d.x * right.x + d.y * right.y + d.z * right.z) / (dist * rl), -1.0f, 1.0f);
  return s;
}

// ---- life ----

namespace {
void RegisterBuiltInSounds(AudioSystem& audio) {
  // The recorder holds a reference to the list's entry, so that list has to outlive the systems
  // registered from it.
  for (const auto& s : audio::BuiltInSounds())
    audio.RegisterClip(s.name, s.seconds, [&s] { return s.Wav(); }, s.music);
}
}  // namespace

// With no world BeginFrame returns at once, so the clock stays at 0 and a voice leaves the list
// only by being stopped or pushed out by newer ones.
AudioSystem::AudioSystem() : world_(nullptr) { RegisterBuiltInSounds(*this); }

AudioSystem::AudioSystem(World& world, const RunOptions& options) : world_(&world) {
  OpenDevice(options.headless);
  RegisterBuiltInSounds(*this);
  // Starts the measurement here, so the first frame does not add the time the world ran before
  // this system existed.
  lastRealtime_ = world.time().realtimeSinceStartup();
}

AudioSystem::~AudioSystem() { Shutdown(); }

AudioSystem* AudioSystem::Of(World& world) { return world.GetSystem<AudioSystem>(); }

namespace {
// The stand-in for code that runs without an audio system; each World gets a fresh one, so volumes and
// counted plays do not carry over from the last.
std::unique_ptr<AudioSystem>& SilentStandIn() {
  static std::unique_ptr<AudioSystem> silent;
  return silent;
}
[[maybe_unused]] const bool resetSilent = ResetWithWorld([] { SilentStandIn().reset(); });
}  // namespace

AudioSystem& Audio() {
  if (World* w = World::Current())
    if (auto* a = w->GetSystem<AudioSystem>()) return *a;
  auto& silent = SilentStandIn();
  if (!silent) silent.reset(new AudioSystem());
  return *silent;
}

void AudioSystem::OpenDevice(bool headless) {
  if (headless) return;  // no sound device for headless runs
  DeviceShare& share = Share();
  if (share.users == 0) {
    std::string why;
    // Kept for the whole process once found; a failed search is tried again by the next system
    // that opens a device.
    if (!g_mixer) g_mixer = audio::MixerLibrary::Get(&why);
    if (!g_mixer) {
      log::Warn("audio: no sound at all ({}); sounds are only counted", why);
      return;
    }
    bool ok = TryOpen();
    if (!ok) {
      log::Warn("audio: the sound device cannot be opened ({}); using the silent dummy driver", SDL_GetError());
      // Over any driver named in the environment, for this attempt only.
      SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
      ok = TryOpen();
      SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (!ok) {
      log::Warn("audio: no sound at all ({}); sounds are only counted", SDL_GetError());
      // Leaves device_ false and the share uncounted, so CloseDevice has nothing to undo.
      return;
    }
    Mixer().AllocateChannels(kChannels);
    const char* name = SDL_GetCurrentAudioDriver();
    // Stored in the share because later systems skip the opening and copy the name from here.
    share.driver = name ? name : "";
  }
  ++share.users;
  device_ = true;
  driver_ = share.driver;
  // 0 marks a free channel; voice ids start at 1.
  channelOwner_.assign(kChannels, 0);
}

// Clearing device_ first makes a second call do nothing, so one system gives up its share only
// once.
void AudioSystem::CloseDevice() {
  if (!device_) return;
  device_ = false;
  DeviceShare& share = Share();
  if (--share.users > 0) return;
  Mixer().HaltChannel(-1);
  Mixer().HaltMusic();
  Mixer().CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  share.driver.clear();
}

// Chunks and tunes are freed while the mixer is still open, so the device goes last. The
// destructor calls this again after an explicit shutdown; by then the lists and handles are empty
// and nothing happens twice.
void AudioSystem::Shutdown() {
  StopAllEffects();
  StopMusic();
  for (auto& [name, clip] : clips_) FreeFromDevice(clip);
  CloseDevice();
}

// ---- clips ----

void AudioSystem::RegisterClip(const std::string& name, std::vector<uint8_t> wav, bool music) {
  RegisterClip(name, std::make_shared<const std::vector<uint8_t>>(std::move(wav)), music);
}

void AudioSystem::RegisterClip(const std::string& name, std::shared_ptr<const std::vector<uint8_t>> wav, bool music) {
  // All checks come before any change, so a recording that is refused leaves the old clip in place
  // and playing.
  if (name.empty()) throw std::runtime_error("a sound needs a name");
  if (!wav) throw std::runtime_error("sound '" + name + "' has no data");
  double seconds = 0;
  std::string why;
  if (!audio::WavLength(*wav, seconds, &why)) throw std::runtime_error("sound '" + name + "': " + why);
  if (Clip* old = FindClip(name)) {
    if (music_.name == name) StopMusic();
    for (auto& v : voices_)
      if (v.clip == name) StopVoice(v.id);
    FreeFromDevice(*old);
  }
  Clip& c = clips_[name];  // the sound list's settings are kept apart, so they survive a new recording
  c = Clip{};
  c.wav = std::move(wav);
  c.seconds = seconds;
  c.music = music;
}

void AudioSystem::RegisterClip(const std::string& name, double seconds,
                               std::function<std::shared_ptr<const std::vector<uint8_t>>()> record, bool music) {
  if (name.empty()) throw std::runtime_error("a sound needs a name");
  // The comparison also refuses a NaN length. The given length is what the books use; it is not
  // measured against the recording made later.
  if (!record || !(seconds > 0)) throw std::runtime_error("sound '" + name + "' has no data");
  if (Clip* old = FindClip(name)) {
    if (music_.name == name) StopMusic();
    for (auto& v : voices_)
      if (v.clip == name) StopVoice(v.id);
    FreeFromDevice(*old);
  }
  Clip& c = clips_[name];
  c = Clip{};
  c.record = std::move(record);
  c.seconds = seconds;
  c.music = music;
}

const std::vector<uint8_t>* AudioSystem::Recording(Clip& c) {
  // Made once and then kept; a recorder that returns nothing is asked again at the next need.
  if (!c.wav && c.record) c.wav = c.record();
  return c.wav.get();
}

bool AudioSystem::HasClip(std::string_view name) const { return FindClip(name) != nullptr; }

bool AudioSystem::ClipRecorded(std::string_view name) const {
  const Clip* c = FindClip(name);
  return c && c->wav;
}

double AudioSystem::ClipLength(std::string_view name) const {
  const Clip* c = FindClip(name);
  return c ? c->seconds : 0;
}

void AudioSystem::SetSound(const AudioItem& item) {
  if (item.name.empty()) return;
  AudioItem s = item;
  s.volume = std::isfinite(s.volume) ? Clamp01(s.volume) : 1.0f;
  s.MinTimeBetweenCall = std::isfinite(s.MinTimeBetweenCall) ? std::max(0.0f, s.MinTimeBetweenCall) : 0.0f;
  // Carries the last play over, so replacing a sound's settings does not cut short its wait
  // between two plays.
  if (auto it = sounds_.find(s.name); it != sounds_.end()) s.lastTimePlayed = it->second.lastTimePlayed;
  sounds_[s.name] = s;
}

const AudioItem* AudioSystem::FindSound(std::string_view name) const {
  auto it = sounds_.find(std::string(name));
  return it == sounds_.end() ? nullptr : &it->second;
}

// Starts from the sound's present entry, so its other settings stay. An argument that is not
// finite keeps the old value, and a name without a clip is ignored.
void AudioSystem::ConfigureClip(const std::string& name, float volume, float minTimeBetweenCalls) {
  if (!FindClip(name)) return;
  AudioItem s;
  if (const AudioItem* old = FindSound(name)) s = *old;
  s.name = name;
  if (std::isfinite(volume)) s.volume = volume;
  if (std::isfinite(minTimeBetweenCalls)) s.MinTimeBetweenCall = minTimeBetweenCalls;
  SetSound(s);
}

AudioSystem::Clip* AudioSystem::FindClip(std::string_view name) {
  auto it = clips_.find(std::string(name));
  return it == clips_.end() ? nullptr : &it->second;
}
const AudioSystem::Clip* AudioSystem::FindClip(std::string_view name) const {
  auto it = clips_.find(std::string(name));
  return it == clips_.end() ? nullptr : &it->second;
}

void AudioSystem::LoadIntoDevice(Clip& c) {
  // Chunks are made only with a device open, which is why FreeFromDevice may call the mixer for
  // any handle it finds.
  if (!device_ || c.chunk) return;
  const std::vector<uint8_t>* wav = Recording(c);
  SDL_RWops* rw = wav ? SDL_RWFromConstMem(wav->data(), static_cast<int>(wav->size())) : nullptr;
  // The 1 hands the stream over: the mixer closes it, also when loading fails.
  c.chunk = rw ? Mixer().LoadWAV_RW(rw, 1) : nullptr;
  if (!c.chunk) log::Warn("audio: a sound cannot be prepared: {}", SDL_GetError());
}

void AudioSystem::FreeFromDevice(Clip& c) {
  if (c.tune) {
    Mixer().HaltMusic();
    Mixer().FreeMusic(static_cast<Mix_Music*>(c.tune));
    c.tune = nullptr;
  }
  if (c.chunk) {
    // Channels are matched by the chunk they hold rather than by owner, because a channel whose
    // voice has been retired may still refer to this memory.
    for (int ch = 0; ch < static_cast<int>(channelOwner_.size()); ++ch)
      if (Mixer().GetChunk(ch) == c.chunk) Mixer().HaltChannel(ch);
    Mixer().FreeChunk(static_cast<Mix_Chunk*>(c.chunk));
    c.chunk = nullptr;
  }
}

// ---- effects ----

int AudioSystem::PlaySfx(std::string_view name, float volume) { return PlayVoice(name, volume, false, false); }

int AudioSystem::PlaySfxAt(std::string_view name, const glm::vec3& position, float volume) {
  return PlayVoice(name, volume, false, true, position);
}

// The name is looked up in the sound list first and the clip it leads to second; a name that is
// not listed is taken as a clip's own.
int AudioSystem::PlayVoice(std::string_view name, float volume, bool loop, bool spatial, const glm::vec3& position) {
  auto item = sounds_.find(std::string(name));
  AudioItem* sound = item == sounds_.end() ? nullptr : &item->second;
  const std::string clipName = sound ? sound->clipName() : std::string(name);
  Clip* c = FindClip(clipName);
  if (!c) {
    log::Warn("audio: no sound named '{}'", name);
    return 0;
  }
  if (sound) {
    // With a shortest time of 0.1 and a last play at 2.00, a call at 2.05 is dropped. It does not
    // move lastTimePlayed, so a call at 2.11 plays.
    if (sound->MinTimeBetweenCall > 0 && clock_ - sound->lastTimePlayed < sound->MinTimeBetweenCall) return 0;
    sound->lastTimePlayed = static_cast<float>(clock_);
    loop = loop || sound->loop;
  }
  if (voices_.size() >= kMaxVoices) {
    // Voices are appended as they start, so the first one that does not loop is the oldest. A
    // looping voice is given up only when all of them loop.
    auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
    StopVoice(oldest != voices_.end() ? oldest->id : voices_.front().id);
  }
  Voice v{nextVoice_++, std::string(name), clipName, std::isfinite(volume) ? Clamp01(volume) : 1.0f, loop, spatial,
          position, clock_, c->seconds, -1, Spatial{}};
  if (device_) {
    LoadIntoDevice(*c);
    if (c->chunk) {
      // The first -1 asks for any free channel, the last argument repeats forever (-1) or plays
      // once (0). With no channel free the voice stays in the books unheard and runs its length.
      int ch = Mixer().PlayChannel(-1, static_cast<Mix_Chunk*>(c->chunk), loop ? -1 : 0);
      if (ch >= 0 && ch < static_cast<int>(channelOwner_.size())) {
        // An earlier voice may still name this channel if the mixer finished it before the clock
        // did. Overwriting the owner keeps that voice from changing or halting the new sound.
        channelOwner_[ch] = v.id;
        v.channel = ch;
      }
    }
  }
  ApplyVoice(v);
  voices_.push_back(v);
  return v.id;
}

AudioSystem::Voice* AudioSystem::FindVoice(int id) {
  for (auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}
const AudioSystem::Voice* AudioSystem::FindVoice(int id) const {
  for (const auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

// The distance result is stored before the device check, so the effective volume and pan are the
// same in silent runs. Without a listener a spatial voice counts as near and centred.
void AudioSystem::ApplyVoice(Voice& v) {
  v.heard = v.spatial && listenerSet_ ? SpatialFor(listener_, listenerRight_, v.position, kMinDistance, kMaxDistance)
                                      : Spatial{};
  if (!device_ || v.channel < 0 || channelOwner_[v.channel] != v.id) return;
  Mixer().Volume(v.channel, MixerVolume(EffectiveVolume(v.id)));
  if (v.spatial) {
    // Equal loudness across the pan: both sides full in the middle, one side fading to nothing at the edge.
    float a = (v.heard.pan + 1) * 3.14159265f / 4;
    auto side = [](float x) { return static_cast<Uint8>(std::clamp(x * 1.41421356f * 255.0f, 0.0f, 255.0f)); };
    // Pan 0 gives 255 and 255, pan 1 gives 0 and 255, and pan 0.5 gives about 138 and 255.
    Mixer().SetPanning(v.channel, side(std::cos(a)), side(std::sin(a)));
  } else {
    // Panning stays with the channel, so what an earlier spatial voice set has to be taken off.
    Mixer().SetPanning(v.channel, 255, 255);
  }
}

// An id that has ended or was never given out is ignored, so callers may stop a voice without
// asking whether it still plays.
void AudioSystem::StopVoice(int id) {
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
  if (it == voices_.end()) return;
  if (device_ && it->channel >= 0 && channelOwner_[it->channel] == id) {
    Mixer().HaltChannel(it->channel);
    channelOwner_[it->channel] = 0;
  }
  voices_.erase(it);
}

void AudioSystem::SetVoiceVolume(int id, float volume) {
  if (Voice* v = FindVoice(id); v && std::isfinite(volume)) {
    v->volume = Clamp01(volume);
    ApplyVoice(*v);
  }
}

void AudioSystem::SetVoicePosition(int id, const glm::vec3& position) {
  if (Voice* v = FindVoice(id)) {
    v->position = position;
    ApplyVoice(*v);
  }
}

bool AudioSystem::IsPlaying(int id) const {
  const Voice* v = FindVoice(id);
  // A retired voice is no longer found and reads as ended. Loops have no end on the clock.
  return v && (v->loop || clock_ - v->started < v->length);
}

void AudioSystem::StopAllEffects() {
  while (!voices_.empty()) StopVoice(voices_.back().id);
}

// Asks for each voice, because one that has ended stays in the list until the next Retire.
int AudioSystem::playingEffects() const {
  int n = 0;
  for (const auto& v : voices_)
    if (IsPlaying(v.id)) ++n;
  return n;
}

float AudioSystem::EffectiveVolume(int id) const {
  const Voice* v = FindVoice(id);
  if (!v) return 0;
  const AudioItem* s = FindSound(v->sound);
  // Master 0.5, effects 1, sound 0.8, voice 0.5 and gain 0.25 give 0.05.
  return master_ * sfxVolume_ * (s ? s->volume : 1) * v->volume * v->heard.gain;
}

float AudioSystem::EffectivePan(int id) const {
  const Voice* v = FindVoice(id);
  return v ? v->heard.pan : 0;
}

// ---- music ----

bool AudioSystem::PlayMusic(std::string_view name, bool loop) {
  Clip* c = FindClip(name);
  if (!c) {
    log::Warn("audio: no music named '{}'", name);
    return false;
  }
  if (music_.name == name && musicPlaying()) {
    music_.loop = loop;
    return true;
  }
  StopMusic();
  // Booked before the mixer is asked, so a tune that cannot be prepared or started still counts as
  // playing for its length, as it does without a device.
  music_ = Music{std::string(name), loop, clock_, c->seconds, true};
  if (device_) {
    if (!c->tune) {
      const std::vector<uint8_t>* wav = Recording(*c);
      // The stream reads the clip's bytes in place while the tune plays, so the recording must
      // stay alive until FreeFromDevice has freed the tune.
      SDL_RWops* rw = wav ? SDL_RWFromConstMem(wav->data(), static_cast<int>(wav->size())) : nullptr;
      c->tune = rw ? Mixer().LoadMUS_RW(rw, 1) : nullptr;
      if (!c->tune) log::Warn("audio: music '{}' cannot be prepared: {}", name, SDL_GetError());
    }
    if (c->tune && Mixer().PlayMusic(static_cast<Mix_Music*>(c->tune), loop ? -1 : 0) != 0)
      log::Warn("audio: music '{}' does not start: {}", name, SDL_GetError());
    // A tune started in the background is held at once, to match the frozen clock, until
    // ApplicationPaused(false).
    if (paused_) Mixer().PauseMusic();
  }
  ApplyMusicVolume();
  return true;
}

void AudioSystem::StopMusic() {
  if (device_ && music_.playing) Mixer().HaltMusic();
  music_.playing = false;
  // An empty name tells sources that their music is no longer the current one.
  music_.name.clear();
}

bool AudioSystem::musicPlaying() const {
  return music_.playing && (music_.loop || clock_ - music_.started < music_.length);
}

void AudioSystem::ApplyMusicVolume() {
  if (device_) Mixer().VolumeMusic(MixerVolume(EffectiveMusicVolume()));
}

// ---- volumes ----

void AudioSystem::SetMasterVolume(float v) {
  if (!std::isfinite(v)) return;
  master_ = Clamp01(v);
  for (auto& voice : voices_) ApplyVoice(voice);
  ApplyMusicVolume();
}

void AudioSystem::SetMusicVolume(float v) {
  if (!std::isfinite(v)) return;
  musicVolume_ = Clamp01(v);
  ApplyMusicVolume();
}

void AudioSystem::SetSfxVolume(float v) {
  if (!std::isfinite(v)) return;
  sfxVolume_ = Clamp01(v);
  // Voices already playing are passed on again, so the change is heard at once and not only by
  // later sounds.
  for (auto& voice : voices_) ApplyVoice(voice);
}

// ---- frame ----

void AudioSystem::SetListener(const glm::vec3& position, const glm::vec3& right) {
  // From here on UpdateListener leaves the position alone, so the scene's listener no longer
  // counts.
  codeListener_ = true;
  listenerSet_ = true;
  listener_ = position;
  listenerRight_ = right;
  for (auto& v : voices_)
    if (v.spatial) ApplyVoice(v);
}

void AudioSystem::UpdateListener() {
  if (codeListener_ || !world_) return;
  // Cleared each frame, so when the last listener is hidden spatial voices go back to full gain in
  // the middle.
  listenerSet_ = false;
  if (auto* l = EnabledList<AudioListener>::First(*world_)) {  // asked every frame: no walk of the level
    listenerSet_ = true;
    listener_ = l->transform().position();
    listenerRight_ = l->transform().right();
  }
}

void AudioSystem::Retire() {
  std::erase_if(voices_, [&](const Voice& v) {
    if (IsPlaying(v.id)) return false;
    // The channel is released only if it is still this voice's; a newer voice may have taken it.
    if (device_ && v.channel >= 0 && channelOwner_[v.channel] == v.id) channelOwner_[v.channel] = 0;
    return true;
  });
  // Unlike StopMusic, the name stays, so currentMusic still tells which tune ran out.
  if (music_.playing && !musicPlaying()) music_.playing = false;
}

void AudioSystem::BeginFrame() {
  if (!world_) return;
  double now = world_->time().realtimeSinceStartup();
  if (!paused_) clock_ += std::max(0.0, now - lastRealtime_);
  // Moves on in paused frames too, so the time they cover is not added to the clock on resuming.
  lastRealtime_ = now;
  UpdateListener();
  for (auto& v : voices_)
    if (v.spatial) ApplyVoice(v);
  // Comes last so that it judges by the clock as moved in this frame.
  Retire();
}

void AudioSystem::ApplicationPaused(bool paused) {
  // A repeated call changes nothing. Without a device, freezing the clock through paused_ is the
  // whole pause.
  if (paused == paused_) return;
  paused_ = paused;
  if (!device_) return;
  if (paused) {
    Mixer().Pause(-1);
    Mixer().PauseMusic();
  } else {
    Mixer().Resume(-1);
    Mixer().ResumeMusic();
  }
}

namespace {
std::unique_ptr<WorldSystem> MakeAudioSystem(World& world, const RunOptions& options) {
  auto audio = std::make_unique<AudioSystem>(world, options);
  // Applied after construction, when the built-in clips are already registered.
  ApplySoundList(world.content(), *audio);
  return audio;
}
}  // namespace
REGISTER_SYSTEM("audio", 300, MakeAudioSystem)

}  // namespace rb
