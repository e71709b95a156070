// The window's identity for the desktop: its class (X11) or app id (Wayland), which docks and
// task bars match to the installed desktop entry, and its own icon (_NET_WM_ICON on X11), the
// package's icon rendered at 48 pixels and built into the program.

#include "platform/sdl/icona.h"

#include <SDL.h>

#include <cstddef>
#include <cstdlib>

namespace {

// RGBA, row by row, straight alpha: packaging/cub-48.rgba, made into an array at configure time.
constexpr unsigned char kPixels[] = {
#include "icona_pixels.inc"
};
constexpr int kMida = 48;
static_assert(sizeof kPixels == std::size_t{kMida} * kMida * 4, "the icon is 48 by 48 RGBA pixels");

// The desktop entry's name (CMake's CUB_APP_ID).
constexpr const char* kAppId = CUB_APP_ID;

}  // namespace

void posar_identitat() {
  // SDL reads these from the environment when its video starts; a user's own value stays.
  // Called before the system's thread exists, so no other thread reads the environment.
  setenv("SDL_VIDEO_X11_WMCLASS", kAppId, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 0);
}

void posar_icona(SDL_Window* finestra) {
  // SDL only reads the pixels, and copies them; a window without its icon still works, so a
  // failure is let be.
  void* pixels = const_cast<unsigned char*>(kPixels);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels, kMida, kMida, 32, kMida * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (s == nullptr) return;
  SDL_SetWindowIcon(finestra, s);
  SDL_FreeSurface(s);
}
