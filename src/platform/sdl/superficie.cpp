#include "platform/sdl/superficie.h"

#include <cstddef>
#include <cstdint>

#include "platform/colors.h"
#include "platform/posix/acabar.h"
#include "platform/posix/presentacio.h"
#include "platform/sdl/motiu.h"

void presentar_superficie(SDL_Window* finestra, SDL_Surface*& superficie, const imatge& im,
                          const geometria& g, const rect_finestra& d, bool tot) {
  if (superficie == nullptr) {
    superficie = SDL_GetWindowSurface(finestra);
    const int bytes = superficie != nullptr ? superficie->format->BytesPerPixel : 0;
    if (bytes != 2 && bytes != 4) {
      acabar_ara(
          1, "cub: UPDATE_WINDOW_ERROR: cannot draw into the window: ",
          superficie == nullptr ? motiu_sdl("SDL_GetWindowSurface") : "a pixel format of 3 bytes",
          "\n");
    }
    tot = true;
  }
  std::uint32_t valors[16];
  for (int i = 0; i < 16; ++i) {
    valors[i] = SDL_MapRGB(superficie->format, (kPaleta[i] >> 16) & 255, (kPaleta[i] >> 8) & 255,
                           kPaleta[i] & 255);
  }
  if (tot) SDL_FillRect(superficie, nullptr, valors[BLACK]);
  if (SDL_MUSTLOCK(superficie)) SDL_LockSurface(superficie);
  const int bytes = superficie->format->BytesPerPixel;
  auto* inici = static_cast<unsigned char*>(superficie->pixels) +
                static_cast<std::ptrdiff_t>(d.y) * superficie->pitch +
                static_cast<std::ptrdiff_t>(d.x) * bytes;
  if (d.ample > 0) omplir(im, g, d, 0, d.alt, inici, superficie->pitch, bytes, valors);
  if (SDL_MUSTLOCK(superficie)) SDL_UnlockSurface(superficie);
  const SDL_Rect r{d.x, d.y, d.ample, d.alt};
  if (tot) {
    SDL_UpdateWindowSurface(finestra);
  } else if (d.ample > 0) {
    SDL_UpdateWindowSurfaceRects(finestra, &r, 1);
  }
}
