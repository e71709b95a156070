#include "platform/sdl/motiu.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/obertura.h"

const char* motiu_sdl(const char* provat) {
  const char* sdl = SDL_GetError();
  if (sdl != nullptr && sdl[0] != '\0') return sdl;
  // One thread at a time reports a failure: the window thread, or the system's at start.
  thread_local char text[kMidaMotiu];
  std::snprintf(text, sizeof text, "SDL gave no reason (%s)", provat);
  return text;
}

void motiu_inici(char* motiu, std::size_t n) {
  const char* sdl = SDL_GetError();
  char provat[160];
  const char* forcat = std::getenv("SDL_VIDEODRIVER");
  std::size_t fet = 0;
  if (forcat != nullptr && forcat[0] != '\0') {
    fet = static_cast<std::size_t>(
        std::snprintf(provat, sizeof provat, "the video driver SDL_VIDEODRIVER=%s", forcat));
  } else {
    fet = static_cast<std::size_t>(std::snprintf(provat, sizeof provat, "the video drivers"));
    for (int i = 0; i < SDL_GetNumVideoDrivers() && fet < sizeof provat; ++i) {
      fet += static_cast<std::size_t>(std::snprintf(provat + fet, sizeof provat - fet, "%s %s",
                                                    i == 0 ? "" : ",", SDL_GetVideoDriver(i)));
    }
  }
  for (const char* nom : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* valor = std::getenv(nom);
    if (fet >= sizeof provat || valor == nullptr || valor[0] == '\0') continue;
    fet += static_cast<std::size_t>(
        std::snprintf(provat + fet, sizeof provat - fet, ", %s=%s", nom, valor));
  }
  std::snprintf(motiu, n, "SDL_Init: no video driver started (tried %s)%s%s", provat,
                sdl != nullptr && sdl[0] != '\0' ? ": " : "", sdl != nullptr ? sdl : "");
}
