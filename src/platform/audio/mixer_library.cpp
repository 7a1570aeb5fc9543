/*
 * Loads SDL_mixer at run time and fills a table of function pointers by symbol name. The first
 * call to Get runs Open and keeps its outcome, good or bad, for the whole run, so a failed load is
 * not tried again. Callers get the table only when every symbol was found.
 */
#include "platform/audio/mixer_library.h"

#include <dlfcn.h>

namespace rb::audio {

namespace {

struct Opened {
  MixerLibrary api{};
  bool ok = false;
  std::string error;
};

// F is deduced from the table field, so the cast gives the untyped address the signature declared
// there, which must match the library's own.
template <class F>
bool Bind(void* lib, const char* name, F& fn, std::string& error) {
  fn = reinterpret_cast<F>(dlsym(lib, name));
  if (!fn) error = std::string("SDL_mixer lacks ") + name;
  return fn != nullptr;
}

Opened Open() {
  Opened o;
  // SDL_mixer links the same SDL2 the program already has, so both share one SDL.
  void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    // dlerror may return null, which a std::string must not be built from.
    const char* why = dlerror();
    o.error = std::string("SDL_mixer cannot be loaded: ") + (why ? why : "unknown reason");
    return o;
  }
  MixerLibrary& a = o.api;
  std::string& e = o.error;
  // The chain stops at the first missing symbol, so the error names that one and the later
  // pointers stay null.
  o.ok = Bind(lib, "Mix_OpenAudio", a.OpenAudio, e) && Bind(lib, "Mix_CloseAudio", a.CloseAudio, e) &&
         Bind(lib, "Mix_AllocateChannels", a.AllocateChannels, e) && Bind(lib, "Mix_LoadWAV_RW", a.LoadWAV_RW, e) &&
         Bind(lib, "Mix_LoadMUS_RW", a.LoadMUS_RW, e) && Bind(lib, "Mix_FreeChunk", a.FreeChunk, e) &&
         Bind(lib, "Mix_FreeMusic", a.FreeMusic, e) && Bind(lib, "Mix_GetChunk", a.GetChunk, e) &&
         Bind(lib, "Mix_PlayChannel", a.PlayChannel, e) && Bind(lib, "Mix_HaltChannel", a.HaltChannel, e) &&
         Bind(lib, "Mix_Volume", a.Volume, e) && Bind(lib, "Mix_SetPanning", a.SetPanning, e) &&
         Bind(lib, "Mix_Pause", a.Pause, e) && Bind(lib, "Mix_Resume", a.Resume, e) &&
         Bind(lib, "Mix_PlayMusic", a.PlayMusic, e) && Bind(lib, "Mix_HaltMusic", a.HaltMusic, e) &&
         Bind(lib, "Mix_VolumeMusic", a.VolumeMusic, e) && Bind(lib, "Mix_PauseMusic", a.PauseMusic, e) &&
         Bind(lib, "Mix_ResumeMusic", a.ResumeMusic, e);
  return o;  // stays loaded for the rest of the run, as the device may be opened again
}

}  // namespace

const MixerLibrary* MixerLibrary::Get(std::string* error) {
  static const Opened opened = Open();
  if (!opened.ok && error) *error = opened.error;
  return opened.ok ? &opened.api : nullptr;
}

}  // namespace rb::audio
