#include "platform/sdl/motiu.h"

#include <SDL.h>

#include <cstdio>

#include "platform/obertura.h"

const char* motiu_sdl(const char* provat) {
  const char* sdl = SDL_GetError();
  if (sdl != nullptr && sdl[0] != '\0') return sdl;
  // One thread at a time reports a failure: the window thread, or the system's at start.
  thread_local char text[kMidaMotiu];
  std::snprintf(text, sizeof text, "SDL gave no reason (%s)", provat);
  return text;
}
