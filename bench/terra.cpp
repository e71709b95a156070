// The floor of the viewer's stack: the least SDL2 program that opens the same window the same
// way (801 x 601, resizable, the SDL backend's hints) and draws a wireframe cube into the
// window's own surface, again on each arrow key. Between events it blocks in SDL_WaitEvent.
// bench/figures.py measures the viewer beside it; S (shift+s) or closing the window ends it.

#include <SDL.h>

#include <cstddef>
#include <cstdlib>

#include "terra_cub.h"

namespace {

using terra::kAlt;
using terra::kAmple;
using terra::vista;

// The same hints as the viewer's SDL backend. On Wayland SDL 2.26 has no window surface of its
// own: it makes one of a texture, so the Wayland floor leaves that to SDL; and, as the viewer
// does there, it keeps Mesa's software renderer to the calling thread.
void posar_pistes() {
#ifndef TERRA_WAYLAND
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#else
  setenv("LP_NUM_THREADS", "0", 0);
#endif
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
}

void punt(SDL_Surface* s, int x, int y, Uint32 color) {
  if (x < 0 || y < 0 || x >= s->w || y >= s->h) return;
  if (s->format->BytesPerPixel == 4) {
    auto* fila = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                           static_cast<std::ptrdiff_t>(y) * s->pitch);
    fila[x] = color;
  } else {
    SDL_Rect r{x, y, 1, 1};
    SDL_FillRect(s, &r, color);
  }
}

// Bresenham's line, both ends drawn.
void linia(SDL_Surface* s, int x0, int y0, int x1, int y1, Uint32 color) {
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    punt(s, x0, y0, color);
    if (x0 == x1 && y0 == y1) return;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void dibuixar(SDL_Window* w, const vista& v) {
  SDL_Surface* s = SDL_GetWindowSurface(w);
  if (s == nullptr) return;
  const bool bloquejar = SDL_MUSTLOCK(s);
  if (bloquejar && SDL_LockSurface(s) != 0) return;
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
  const Uint32 blanc = SDL_MapRGB(s->format, 255, 255, 255);
  int x[8] = {};
  int y[8] = {};
  terra::projectar_tots(v, x, y);
  for (const auto& a : terra::kArestes) linia(s, x[a[0]], y[a[0]], x[a[1]], y[a[1]], blanc);
  if (bloquejar) SDL_UnlockSurface(s);
  SDL_UpdateWindowSurface(w);
}

// True when the key changed the view.
bool girar(vista& v, SDL_Keycode k) {
  switch (k) {
    case SDLK_LEFT:
      terra::girar(v, terra::fletxa::esquerra);
      return true;
    case SDLK_RIGHT:
      terra::girar(v, terra::fletxa::dreta);
      return true;
    case SDLK_UP:
      terra::girar(v, terra::fletxa::amunt);
      return true;
    case SDLK_DOWN:
      terra::girar(v, terra::fletxa::avall);
      return true;
    default:
      return false;
  }
}

}  // namespace

int main(int /*argc*/, char* /*argv*/[]) {
  posar_pistes();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    SDL_Log("terra: SDL_Init: %s", SDL_GetError());
    return 1;
  }
  SDL_Window* w = SDL_CreateWindow("terra", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                   kAmple, kAlt, SDL_WINDOW_RESIZABLE);
  if (w == nullptr) {
    SDL_Log("terra: SDL_CreateWindow: %s", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  vista v;
  dibuixar(w, v);
  SDL_Event ev;
  while (SDL_WaitEvent(&ev) != 0) {
    if (ev.type == SDL_QUIT) break;
    if (ev.type == SDL_WINDOWEVENT && (ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                       ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
      dibuixar(w, v);
    } else if (ev.type == SDL_KEYDOWN) {
      if (ev.key.keysym.sym == SDLK_s && (ev.key.keysym.mod & KMOD_SHIFT) != 0) break;
      if (girar(v, ev.key.keysym.sym)) dibuixar(w, v);
    }
  }
  // No teardown, as the viewer: SDL 2.26's can send its wake-up event to the window it has just
  // destroyed, and the X error ends the program with status 1. The exit closes the connection.
  return 0;
}
