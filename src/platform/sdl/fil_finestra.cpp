// The window thread: SDL and the window on the process's main thread, the system's entry on a
// second thread. The two share only the picture handed over and the key queue (estat.h).

#include <SDL.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/colors.h"
#include "platform/platform.h"
#include "platform/sdl/acabar.h"
#include "platform/sdl/estat.h"
#include "platform/sdl/icona.h"
#include "platform/sdl/lliurament.h"
#include "platform/sdl/presentacio.h"
#include "platform/sdl/tecles.h"
#include "platform/sdl/x11.h"

namespace {

constexpr std::int32_t kUpdateWindowError = codi_plataforma("UPDATE_WINDOW_ERROR");

SDL_Window* g_finestra = nullptr;
std::atomic<Uint32> g_despertar{0};   // our SDL event type; 0 until the window is open
bool g_x11 = false;                   // the picture goes to the window through Xlib
SDL_Surface* g_superficie = nullptr;  // elsewhere through SDL's window surface

// The picture on the screen: the window thread's own copy of the last one handed over.
imatge g_mostrada;
int g_ample = kAmplePixels, g_alt = kAltPixels;  // the window's size
geometria g_geometria;
bool g_mida_demanada = false;  // the minimum size was asked for since the window last had it
bool g_visible = false;        // shown once the first picture is handed over
bool g_lliurament = false;     // the system's thread has handed a picture over

void posar_pistes() {
  posar_identitat();
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Ctrl+C in the terminal ends the program as usual instead of becoming a quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // With XRandR SDL puts every window on the first screen; without it, on the one DISPLAY
  // names. A user's own setting of the hint stays.
  if (pantalla_demanada(std::getenv("DISPLAY")) > 0) SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
}

void motiu_sense_pantalla(char* motiu, std::size_t n, const char* driver) {
  // A driver the user forced is the reason, whatever display there is.
  const char* forcat = std::getenv("SDL_VIDEODRIVER");
  if (forcat != nullptr && forcat[0] != '\0') {
    std::snprintf(motiu, n, "the video driver \"%s\" (SDL_VIDEODRIVER=%s) shows no window",
                  driver != nullptr ? driver : "?", forcat);
    return;
  }
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  if (x != nullptr && x[0] != '\0') {
    std::snprintf(motiu, n, "cannot open display \"%s\"", x);
  } else if (w != nullptr && w[0] != '\0') {
    std::snprintf(motiu, n, "cannot open display \"%s\"", w);
  } else {
    std::snprintf(motiu, n, "no display: DISPLAY is not set");
  }
}

std::int32_t fallar_obertura(char* motiu, std::size_t n, const char* crida) {
  std::snprintf(motiu, n, "%s: %s", crida, SDL_GetError());
  SDL_Quit();
  return kCreateThreadFailed;
}

// The largest picture a screen holds whole bounds the scale.
void mida_pantalla(int& ample, int& alt) {
  if (g_x11) {
    pantalla_x11(ample, alt);
    return;
  }
  SDL_Rect r{0, 0, kAmplePixels, kAltPixels};
  SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(g_finestra), &r);
  ample = r.w;
  alt = r.h;
}

// Through SDL's window surface, where there is no X display: the surface is the window's size.
void presentar_superficie(const rect_finestra& d, bool tot) {
  if (g_superficie == nullptr) {
    g_superficie = SDL_GetWindowSurface(g_finestra);
    const int bytes = g_superficie != nullptr ? g_superficie->format->BytesPerPixel : 0;
    if (bytes != 2 && bytes != 4) {
      acabar_ara(1, "cub: UPDATE_WINDOW_ERROR: cannot draw into the window: ",
                 g_superficie == nullptr ? SDL_GetError() : "a pixel format of 3 bytes", "\n");
    }
    tot = true;
  }
  std::uint32_t valors[16];
  for (int i = 0; i < 16; ++i) {
    valors[i] = SDL_MapRGB(g_superficie->format, (kPaleta[i] >> 16) & 255, (kPaleta[i] >> 8) & 255,
                           kPaleta[i] & 255);
  }
  if (tot) SDL_FillRect(g_superficie, nullptr, valors[BLACK]);
  if (SDL_MUSTLOCK(g_superficie)) SDL_LockSurface(g_superficie);
  const int bytes = g_superficie->format->BytesPerPixel;
  auto* inici = static_cast<unsigned char*>(g_superficie->pixels) +
                static_cast<std::ptrdiff_t>(d.y) * g_superficie->pitch +
                static_cast<std::ptrdiff_t>(d.x) * bytes;
  if (d.ample > 0)
    omplir(g_mostrada, g_geometria, d, 0, d.alt, inici, g_superficie->pitch, bytes, valors);
  if (SDL_MUSTLOCK(g_superficie)) SDL_UnlockSurface(g_superficie);
  const SDL_Rect r{d.x, d.y, d.ample, d.alt};
  if (tot) {
    SDL_UpdateWindowSurface(g_finestra);
  } else if (d.ample > 0) {
    SDL_UpdateWindowSurfaceRects(g_finestra, &r, 1);
  }
}

// Shows what was handed over since the last time, or the whole picture when tot (on a window
// painted black, where only what is not black needs drawing).
void presentar(estat_finestra& e, bool tot) {
  rectangle r = prendre_imatge(e, g_mostrada);
  if (tot) r = no_negre(g_mostrada);
  const rect_finestra d = en_finestra(g_geometria, r, g_ample, g_alt);
  if (g_x11) {
    if (d.ample > 0) presentar_x11(g_mostrada, g_geometria, d);
  } else if (tot || d.ample > 0) {
    presentar_superficie(d, tot);
  }
}

// A new window size: the picture's place, and the minimum size asked for once when the window
// is smaller (with no window manager to keep to the size hints).
void canviar_mida(int ample, int alt) {
  g_ample = ample;
  g_alt = alt;
  if (ample < kAmplePixels || alt < kAltPixels) {
    if (!g_mida_demanada) {
      g_mida_demanada = true;
      const int a = ample < kAmplePixels ? kAmplePixels : ample;
      const int b = alt < kAltPixels ? kAltPixels : alt;
      if (g_x11) {
        redimensionar_x11(a, b);
      } else {
        SDL_SetWindowSize(g_finestra, a, b);
      }
    }
  } else {
    g_mida_demanada = false;
  }
  int ample_pantalla = 0, alt_pantalla = 0;
  mida_pantalla(ample_pantalla, alt_pantalla);
  const geometria g = calcular_geometria(ample, alt, ample_pantalla, alt_pantalla);
  if (g_x11 && !(g == g_geometria)) esborrar_x11();
  g_superficie = nullptr;  // SDL makes the surface anew for the new size
  g_geometria = g;
}

// Hidden until the picture can be shown, so no frame of anything else comes first.
SDL_Window* crear_finestra() {
  return SDL_CreateWindow("cub", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kAmplePixels,
                          kAltPixels, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
}

// SDL's video, ready for a window; 0, or a failure with its reason in motiu.
std::int32_t iniciar_video(char* motiu, std::size_t n) {
  posar_pistes();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return fallar_obertura(motiu, n, "SDL_Init");
  // With no usable display SDL falls back to drivers that show nothing: no window for us.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
      std::strcmp(driver, "dummy") == 0) {
    motiu_sense_pantalla(motiu, n, driver);
    SDL_Quit();
    return kCreateThreadFailed;
  }
  g_x11 = std::strcmp(driver, "x11") == 0;
  return 0;
}

// The result of iniciar_video, run before the system's thread starts, and its reason.
std::int32_t g_inici = 0;
char g_motiu_inici[kMidaMotiu] = {};

std::int32_t obrir(char* motiu, std::size_t n) {
  if (g_inici < 0) {
    std::snprintf(motiu, n, "%s", g_motiu_inici);
    return g_inici;
  }
  if (g_x11) vigilar_servidor_x();

  g_finestra = crear_finestra();
  char visual[32];
  if (g_finestra != nullptr && g_x11 && visual_per_defecte(g_finestra, visual, sizeof visual)) {
    SDL_DestroyWindow(g_finestra);
    SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, visual);
    g_finestra = crear_finestra();
  }
  if (g_finestra == nullptr) return fallar_obertura(motiu, n, "SDL_CreateWindow");
  posar_icona(g_finestra);
  SDL_SetWindowMinimumSize(g_finestra, kAmplePixels, kAltPixels);
  if (g_x11) {
    vigilar_servidor_x();  // again: SDL may have set handlers of its own meanwhile
    if (!preparar_x11(g_finestra, motiu, n)) {
      SDL_Quit();
      return kUpdateWindowError;
    }
    // The window's destruction by another client comes as an X event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  }
  const Uint32 tipus = SDL_RegisterEvents(1);
  if (tipus == static_cast<Uint32>(-1)) return fallar_obertura(motiu, n, "SDL_RegisterEvents");
  g_despertar = tipus;
  SDL_StartTextInput();
  int ample = 0, alt = 0;
  SDL_GetWindowSize(g_finestra, &ample, &alt);
  canviar_mida(ample, alt);
  return 0;
}

// Closing the window ends the program at once, the system's thread wherever it is: the trace
// it has written is out already, whole lines only, and nothing waits on it.
[[noreturn]] void tancar() {
  acabar_ara(0);
}

// Handles one event; true when the whole picture must be shown again.
bool tractar(const SDL_Event& ev, estat_teclat& teclat) {
  switch (ev.type) {
    case SDL_QUIT:
      tancar();
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          tancar();
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          canviar_mida(ev.window.data1, ev.window.data2);
          return true;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
          return true;
        default:
          return false;
      }
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT:
      rebre_tecla(teclat, finestra_sdl().cua, ev);
      return false;
    case SDL_SYSWMEVENT:
      if (destruida_x11(ev.syswm.msg)) {
        acabar_ara(1,
                   "cub: WINDOW_ALREADY_CLOSED: the window was destroyed by another X "
                   "client\n");
      }
      return false;
    default:
      g_lliurament = g_lliurament || ev.type == g_despertar;
      return false;
  }
}

// Sleeps until an event comes: a key, the window's own, or the system's thread handing a
// picture over; shows at once what there is to show; until the entry returns. The window is
// shown with the first picture handed over.
void bucle_finestra(estat_finestra& e) {
  estat_teclat teclat;
  bool tot = true;
  for (;;) {
    SDL_Event ev;
    if (SDL_WaitEvent(&ev) == 0) {
      acabar_ara(1, "cub: WAIT_FAILED_ERROR: SDL_WaitEvent: ", SDL_GetError(), "\n");
    }
    do {
      tot = tractar(ev, teclat) || tot;
    } while (SDL_PollEvent(&ev) != 0);
    const bool acabada = entrada_acabada(e);
    if (acabada && !g_visible) return;
    if (!g_visible) {
      // The window appears with its first picture: no empty frame comes before it.
      if (!g_lliurament) continue;
      SDL_ShowWindow(g_finestra);
      g_visible = true;
      tot = true;
    }
    presentar(e, tot);
    tot = false;
    if (acabada) return;
  }
}

// The main thread's work: open the window when the entry asks for it, then keep it alive.
void servir(estat_finestra& e) {
  if (!esperar_demanda(e)) return;
  char motiu[kMidaMotiu] = {};
  const std::int32_t resultat = obrir(motiu, sizeof motiu);
  contestar(e, resultat, motiu);
  if (resultat >= 0) {
    bucle_finestra(e);
    return;
  }
  esperar_fi(e);
}

void executar_entrada(int (*entrada)()) {
  const int estat = entrada();
  estat_finestra& e = finestra_sdl();
  // The end is a wait too: the last picture is handed over whole.
  if (e.oberta) lliurar_imatge(e);
  acabar_entrada(e, estat);
  despertar_finestra();
}

}  // namespace

void despertar_finestra() {
  const Uint32 tipus = g_despertar;
  if (tipus == 0) return;
  SDL_Event ev{};
  ev.type = tipus;
  SDL_PushEvent(&ev);
}

int plat_executar(int (*entrada)()) {
  estat_finestra& e = finestra_sdl();
  // SDL starts its video while this is the program's only thread: with a second one alive the
  // libraries it loads then take a quarter longer to set up. The window itself still opens only
  // when the system asks, and a failure here is the answer it gets then.
  g_inici = iniciar_video(g_motiu_inici, sizeof g_motiu_inici);
  // A local thread: when the window is closed the program ends with it still joinable, and no
  // destructor of static storage ever sees it.
  std::thread fil;
  try {
    fil = std::thread(executar_entrada, entrada);
  } catch (const std::system_error& err) {
    std::fprintf(stderr, "cub: CREATE_THREAD_FAILED: %s\n", err.what());
    return 1;
  }
  servir(e);
  fil.join();
  return e.estat_sortida;
}
