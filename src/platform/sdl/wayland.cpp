#include "platform/sdl/wayland.h"

#include <SDL_syswm.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/colors.h"
#include "platform/obertura.h"
#include "platform/posix/acabar.h"
#include "platform/sdl/motiu.h"

namespace {

SDL_Window* g_finestra = nullptr;
SDL_Renderer* g_renderer = nullptr;
// The picture at its scale: the window around it is cleared black each frame, so a window of
// any size costs no more than the scaled picture, which the screen holds.
SDL_Texture* g_textura = nullptr;
int g_escala_textura = 0;
int g_ample_presentat = 0, g_alt_presentat = 0;  // the window's size at the last frame
wl_display* g_display = nullptr;
std::uint32_t g_valors[16];  // each colour as an XRGB8888 pixel

// The names of SDL's renderers, for a failure that SDL gives no reason for.
void renderers_provats(char* text, std::size_t n) {
  std::size_t fet = static_cast<std::size_t>(std::snprintf(text, n, "tried the renderers"));
  const int quants = SDL_GetNumRenderDrivers();
  for (int i = 0; i < quants && fet < n; ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) != 0) continue;
    fet += static_cast<std::size_t>(
        std::snprintf(text + fet, n - fet, "%s %s", i == 0 ? "" : ",", info.name));
  }
  if (quants <= 0) std::snprintf(text, n, "SDL has no renderer");
}

// The texture for the picture at scale escala; false with the reason in motiu when SDL has
// none.
bool textura(int escala, char* motiu, std::size_t n) {
  if (g_textura != nullptr && escala == g_escala_textura) return true;
  if (g_textura != nullptr) SDL_DestroyTexture(g_textura);
  const int ample = kAmplePixels * escala, alt = kAltPixels * escala;
  g_textura = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                ample, alt);
  if (g_textura == nullptr) {
    char provat[64];
    std::snprintf(provat, sizeof provat, "a streaming texture of %dx%d pixels", ample, alt);
    std::snprintf(motiu, n, "SDL_CreateTexture: %s", motiu_sdl(provat));
    return false;
  }
  // Copied one to one; nearest all the same, so that no filtering can blend a pixel.
  SDL_SetTextureScaleMode(g_textura, SDL_ScaleModeNearest);
  g_escala_textura = escala;
  return true;
}

[[noreturn]] void no_es_pot_dibuixar(const char* motiu) {
  acabar_ara(1, "cub: UPDATE_WINDOW_ERROR: cannot draw into the window: ", motiu, "\n");
}

// Fills the texture from the picture placed by g: its rectangle d of window pixels (inside
// the picture), or the whole texture when tot, black but for d.
void omplir_textura(const imatge& im, const geometria& g, const rect_finestra& d, bool tot) {
  // In the texture the picture's top left corner is at 0, 0.
  const geometria gt{g.escala, 0, 0};
  const rect_finestra dt{d.x - g.x, d.y - g.y, d.ample, d.alt};
  const SDL_Rect r = tot ? SDL_Rect{0, 0, kAmplePixels * g.escala, kAltPixels * g.escala}
                         : SDL_Rect{dt.x, dt.y, dt.ample, dt.alt};
  void* pixels = nullptr;
  int pas = 0;
  if (SDL_LockTexture(g_textura, &r, &pixels, &pas) != 0) {
    no_es_pot_dibuixar(motiu_sdl("SDL_LockTexture of a streaming texture"));
  }
  auto* inici = static_cast<unsigned char*>(pixels);
  if (tot) {
    for (int y = 0; y < r.h; ++y) {
      std::memset(inici + static_cast<std::ptrdiff_t>(y) * pas, 0,
                  static_cast<std::size_t>(r.w) * 4);
    }
  }
  if (dt.ample > 0) {
    unsigned char* desti = inici + static_cast<std::ptrdiff_t>(dt.y - r.y) * pas +
                           static_cast<std::ptrdiff_t>(dt.x - r.x) * 4;
    omplir(im, gt, dt, 0, dt.alt, desti, pas, 4, g_valors);
  }
  SDL_UnlockTexture(g_textura);
}

// One frame: black, and the picture at its place.
void dibuixar_marc(const geometria& g) {
  const SDL_Rect desti{g.x, g.y, kAmplePixels * g.escala, kAltPixels * g.escala};
  if (SDL_RenderClear(g_renderer) != 0 ||
      SDL_RenderCopy(g_renderer, g_textura, nullptr, &desti) != 0) {
    no_es_pot_dibuixar(motiu_sdl("SDL_RenderCopy of the picture's texture"));
  }
  SDL_RenderPresent(g_renderer);
}

}  // namespace

void pistes_wayland() {
  setenv("LP_NUM_THREADS", "0", 0);
}

bool preparar_wayland(SDL_Window* finestra, char* motiu, std::size_t n) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(finestra, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND) {
    std::snprintf(motiu, n, "SDL_GetWindowWMInfo: %s",
                  motiu_sdl("the Wayland connection of an SDL window"));
    return false;
  }
  g_display = info.info.wl.display;
  g_finestra = finestra;
  // No wait for the compositor's frame: a picture is shown as soon as it is handed over, and
  // nothing runs while none is.
  g_renderer = SDL_CreateRenderer(finestra, -1, 0);
  if (g_renderer == nullptr) {
    char sdl[kMidaMotiu];
    std::snprintf(sdl, sizeof sdl, "%s", SDL_GetError());  // before SDL is asked anything else
    char provat[160];
    renderers_provats(provat, sizeof provat);
    std::snprintf(motiu, n, "SDL_CreateRenderer: %s (%s)",
                  sdl[0] != '\0' ? sdl : "SDL gave no reason", provat);
    return false;
  }
  for (int i = 0; i < 16; ++i) g_valors[i] = kPaleta[i] & 0xFFFFFFu;
  if (SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255) != 0) {
    std::snprintf(motiu, n, "SDL_SetRenderDrawColor: %s", motiu_sdl("black"));
    return false;
  }
  return textura(1, motiu, n);
}

void presentar_wayland(const imatge& im, const geometria& g, const rect_finestra& d, bool tot,
                       int ample, int alt) {
  // SDL may know of a new size whose event has not come yet: the frame for it comes then.
  int ample_sdl = 0, alt_sdl = 0;
  SDL_GetWindowSize(g_finestra, &ample_sdl, &alt_sdl);
  if (ample_sdl != ample || alt_sdl != alt) return;
  if (g_escala_textura != g.escala) {
    char motiu[kMidaMotiu];
    if (!textura(g.escala, motiu, sizeof motiu)) no_es_pot_dibuixar(motiu);
    tot = true;  // a new texture holds nothing yet
  }
  if (tot || d.ample > 0) omplir_textura(im, g, d, tot);
  // The frame is drawn whole each time: what a buffer held before is not kept.
  dibuixar_marc(g);
  // Mesa's Wayland surface shows a new size only from the third frame drawn at it: the first
  // may still go out at the old size, the second misplaced. The same frame goes out thrice.
  if (ample != g_ample_presentat || alt != g_alt_presentat) {
    dibuixar_marc(g);
    dibuixar_marc(g);
    g_ample_presentat = ample;
    g_alt_presentat = alt;
  }
}

void vigilar_compositor() {
  if (g_display == nullptr || wl_display_get_error(g_display) == 0) return;
  const char* nom = std::getenv("WAYLAND_DISPLAY");
  acabar_ara(1, "cub: WINDOW_ALREADY_CLOSED: lost the connection to the Wayland compositor \"",
             nom != nullptr && nom[0] != '\0' ? nom : "wayland-0", "\"\n");
}
