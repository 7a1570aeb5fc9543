/*
 * Loads SDL_ttf at run time and hands out its functions as a table of pointers. Get runs Open
 * once, and Open fills the table through Bind. Callers receive the table only if each function was
 * found.
 */
#include "platform/ui/font_library.h"

#include <dlfcn.h>

namespace rb::ui {

namespace {

struct Opened {
  FontLibrary api{};
  bool ok = false;
  std::string error;
};

template <class F>
bool Bind(void* lib, const char* name, F& fn, std::string& error) {
  fn = reinterpret_cast<F>(dlsym(lib, name));
  if (!fn) error = std::string("SDL_ttf lacks ") + name;
  return fn != nullptr;
}

Opened Open() {
  Opened o;
  // SDL_ttf links the same SDL2 the program already has, so both share one SDL.
  void* lib = dlopen("libSDL2_ttf-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    o.error = std::string("SDL_ttf cannot be loaded: ") + (why ? why : "unknown reason");
    return o;
  }
  FontLibrary& a = o.api;
  std::string& e = o.error;
  // The chain stops at the first missing function, so the error names that one and the later
  // pointers stay null.
  o.ok = Bind(lib, "TTF_Init", a.Init, e) && Bind(lib, "TTF_WasInit", a.WasInit, e) && Bind(lib, "TTF_Quit", a.Quit, e) &&
         Bind(lib, "TTF_OpenFont", a.OpenFont, e) && Bind(lib, "TTF_CloseFont", a.CloseFont, e) &&
         Bind(lib, "TTF_SetFontWrappedAlign", a.SetFontWrappedAlign, e) &&
         Bind(lib, "TTF_RenderUTF8_Blended", a.RenderUTF8_Blended, e) &&
         Bind(lib, "TTF_RenderUTF8_Blended_Wrapped", a.RenderUTF8_Blended_Wrapped, e);
  return o;  // stays loaded for the rest of the run
}

}  // namespace

const FontLibrary* FontLibrary::Get(std::string* error) {
  // A static local is initialised once, even with several threads calling, so a failure is kept
  // and not retried.
  static const Opened opened = Open();
  if (!opened.ok && error) *error = opened.error;
  return opened.ok ? &opened.api : nullptr;
}

}  // namespace rb::ui
