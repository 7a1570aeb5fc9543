#pragma once
// SDL_ttf, opened with the first interface drawn rather than with the program: a headless run draws no
// text, and SDL_ttf with FreeType, HarfBuzz and GLib weighs over a megabyte of mapped pages. Only
// ui_renderer.cpp uses this.
#include <string>

#include <SDL_ttf.h>

namespace rb::ui {

struct FontLibrary {
  int (*Init)();
  int (*WasInit)();
  void (*Quit)();
  TTF_Font* (*OpenFont)(const char* file, int pixelSize);
  void (*CloseFont)(TTF_Font* font);
  void (*SetFontWrappedAlign)(TTF_Font* font, int align);
  SDL_Surface* (*RenderUTF8_Blended)(TTF_Font* font, const char* text, SDL_Color colour);
  SDL_Surface* (*RenderUTF8_Blended_Wrapped)(TTF_Font* font, const char* text, SDL_Color colour, Uint32 wrap);

  // The library, opened on the first call; nullptr when it cannot be, with the reason in `error`.
  static const FontLibrary* Get(std::string* error = nullptr);
};

}  // namespace rb::ui
