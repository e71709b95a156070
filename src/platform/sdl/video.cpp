// Starting SDL's video: the hints set before SDL_Init, the driver SDL chose, and the reason
// when no display can be reached.

#include "platform/sdl/video.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/termini.h"
#include "platform/sdl/icona.h"
#include "platform/sdl/motiu.h"
#include "platform/sdl/wayland.h"
#include "platform/sdl/x11.h"

namespace {

bool buit(const char* text) {
  return text == nullptr || text[0] == '\0';
}

void posar_pistes() {
  posar_identitat();
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Ctrl+C in the terminal ends the program as usual instead of becoming a quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  pistes_wayland();
  // With XRandR SDL puts every window on the first screen; without it, on the one DISPLAY
  // names. A user's own setting of the hint stays.
  if (pantalla_demanada(std::getenv("DISPLAY")) > 0) SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
  // SDL tries Wayland after X, and libwayland prints a line of its own on standard error when
  // XDG_RUNTIME_DIR is missing. With no Wayland display named and no driver chosen by the user,
  // X alone is tried: when DISPLAY names one, or when Wayland could not work anyway.
  if (buit(std::getenv("SDL_VIDEODRIVER")) && buit(std::getenv("WAYLAND_DISPLAY")) &&
      (!buit(std::getenv("DISPLAY")) || buit(std::getenv("XDG_RUNTIME_DIR")))) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  }
}

}  // namespace

const char* nom_pantalla(const char* driver) {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  const bool wayland = driver != nullptr && std::strncmp(driver, "wayland", 7) == 0;
  if (!wayland && !buit(x)) return x;
  if (!buit(w)) return w;
  return wayland ? "wayland-0" : nullptr;
}

namespace {

void motiu_sense_pantalla(char* motiu, std::size_t n, const char* driver) {
  // A driver the user forced is the reason, whatever display there is.
  const char* forcat = std::getenv("SDL_VIDEODRIVER");
  if (forcat != nullptr && forcat[0] != '\0') {
    std::snprintf(motiu, n, "the video driver \"%s\" (SDL_VIDEODRIVER=%s) shows no window",
                  driver != nullptr ? driver : "?", forcat);
    return;
  }
  const char* pantalla = nom_pantalla(driver);
  if (pantalla != nullptr) {
    std::snprintf(motiu, n, "cannot open display \"%s\"", pantalla);
  } else {
    std::snprintf(motiu, n, "no display: DISPLAY is not set");
  }
}

}  // namespace

std::int32_t iniciar_video(char* motiu, std::size_t n, bool& x11, bool& wayland) {
  posar_pistes();
  // With no display named, only Wayland's default one can be reached, and may stall.
  const char* pantalla = nom_pantalla(SDL_GetHint(SDL_HINT_VIDEODRIVER));
  vigilar_obertura(pantalla != nullptr ? pantalla : "wayland-0");
  const int iniciat = SDL_Init(SDL_INIT_VIDEO);
  fi_vigilancia_obertura();
  // A display that cannot be opened is named as such, unless the user chose the driver.
  if (iniciat != 0 && buit(std::getenv("SDL_VIDEODRIVER"))) {
    motiu_sense_pantalla(motiu, n, nullptr);
    SDL_Quit();
    return kWindowNotOpen;
  }
  if (iniciat != 0) {
    motiu_inici(motiu, n);
    SDL_Quit();
    return kWindowNotOpen;
  }
  // With no usable display SDL falls back to drivers that show nothing: no window for us.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
      std::strcmp(driver, "dummy") == 0) {
    motiu_sense_pantalla(motiu, n, driver);
    SDL_Quit();
    return kWindowNotOpen;
  }
  x11 = std::strcmp(driver, "x11") == 0;
  wayland = std::strcmp(driver, "wayland") == 0;
  return 0;
}
