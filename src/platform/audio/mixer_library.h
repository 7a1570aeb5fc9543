#pragma once
// SDL_mixer, opened with the first sound device rather than with the program: a headless run opens no
// device, and SDL_mixer with the decoders it pulls in (FluidSynth, GLib, FLAC, Opus, MP3...) weighs a few
// megabytes of mapped pages. Only audio_system.cpp uses this.
#include <string>

#include <SDL_mixer.h>

namespace rb::audio {

struct MixerLibrary {
  int (*OpenAudio)(int frequency, Uint16 format, int channels, int chunkSize);
  void (*CloseAudio)();
  int (*AllocateChannels)(int channels);
  Mix_Chunk* (*LoadWAV_RW)(SDL_RWops* src, int freeSource);
  Mix_Music* (*LoadMUS_RW)(SDL_RWops* src, int freeSource);
  void (*FreeChunk)(Mix_Chunk* chunk);
  void (*FreeMusic)(Mix_Music* music);
  Mix_Chunk* (*GetChunk)(int channel);
  int (*PlayChannel)(int channel, Mix_Chunk* chunk, int loops);
  int (*HaltChannel)(int channel);
  int (*Volume)(int channel, int volume);
  int (*SetPanning)(int channel, Uint8 left, Uint8 right);
  void (*Pause)(int channel);
  void (*Resume)(int channel);
  int (*PlayMusic)(Mix_Music* music, int loops);
  int (*HaltMusic)();
  int (*VolumeMusic)(int volume);
  void (*PauseMusic)();
  void (*ResumeMusic)();

  // The library, opened on the first call; nullptr when it cannot be, with the reason in `error`.
  static const MixerLibrary* Get(std::string* error = nullptr);
};

}  // namespace rb::audio
