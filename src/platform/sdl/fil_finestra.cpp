// The SDL backend's window thread: SDL and the window on the process's main thread. It shares
// with the system's thread only the picture handed over and the key queue (estat.h).

#include "platform/fil_finestra.h"

#include <SDL.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/colors.h"
#include "platform/lliurament.h"
#include "platform/platform.h"
#include "platform/posix/acabar.h"
#include "platform/posix/presentacio.h"
#include "platform/posix/termini.h"
#include "platform/sdl/icona.h"
#include "platform/sdl/motiu.h"
#include "platform/sdl/superficie.h"
#include "platform/sdl/tecles.h"
#include "platform/sdl/video.h"
#include "platform/sdl/wayland.h"
#include "platform/sdl/x11.h"

namespace {

constexpr std::int32_t kUpdateWindowError = codi_plataforma("UPDATE_WINDOW_ERROR");
constexpr std::int32_t kCreateEventFailed = codi_plataforma("CREATE_EVENT_FAILED");

// The window thread's own state (but despertar, which any thread reads).
struct fil_sdl {
  SDL_Window* finestra = nullptr;
  std::atomic<Uint32> despertar{0};   // our SDL event type; 0 until the window is open
  bool x11 = false;                   // the picture goes to the window through Xlib
  bool wayland = false;               // through an SDL renderer (wayland.h)
  SDL_Surface* superficie = nullptr;  // elsewhere through SDL's window surface

  int ample = kAmplePixels, alt = kAltPixels;  // the window's size
  geometria geo;
  bool mida_demanada = false;  // the minimum size was asked for since the window last had it
  bool visible = false;        // shown once the first picture is handed over
  bool lliurament = false;     // the system's thread has handed a picture over

  // The result of iniciar_video, run before the system's thread starts, and its reason.
  std::int32_t inici = 0;
  char motiu_inici[kMidaMotiu] = {};
};
fil_sdl g_fil;

// The picture on the screen: the window thread's own copy of the last one handed over. Apart
// from g_fil, whose non-zero start values would put its 481 KB into the program's file.
imatge g_mostrada;

std::int32_t fallar_obertura(char* motiu, std::size_t n, const char* crida, std::int32_t codi) {
  const char* sdl = SDL_GetError();
  if (sdl != nullptr && sdl[0] != '\0') {
    std::snprintf(motiu, n, "%s: %s", crida, sdl);
  } else {
    const char* driver = SDL_GetCurrentVideoDriver();  // sets an error of its own when none
    std::snprintf(motiu, n, "%s: SDL gave no reason (%s on the video driver \"%s\")", crida, crida,
                  driver != nullptr ? driver : "none");
  }
  SDL_Quit();
  return codi;
}

// The largest picture a screen holds whole bounds the scale.
void mida_pantalla(int& ample, int& alt) {
  if (g_fil.x11) {
    pantalla_x11(ample, alt);
    return;
  }
  SDL_Rect r{0, 0, kAmplePixels, kAltPixels};
  SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(g_fil.finestra), &r);
  ample = r.w;
  alt = r.h;
}

// Shows what was handed over since the last time, or the whole picture when tot (on a window
// painted black, where only what is not black needs drawing).
void presentar(estat_finestra& e, bool tot) {
  rectangle r = prendre_imatge(e, g_mostrada);
  if (tot) r = no_negre(g_mostrada);
  const rect_finestra d = en_finestra(g_fil.geo, r, g_fil.ample, g_fil.alt);
  if (g_fil.x11) {
    if (d.ample > 0) presentar_x11(g_mostrada, g_fil.geo, d);
  } else if (g_fil.wayland) {
    if (tot || d.ample > 0) {
      presentar_wayland(g_mostrada, g_fil.geo, d, tot, g_fil.ample, g_fil.alt);
    }
  } else if (tot || d.ample > 0) {
    presentar_superficie(g_fil.finestra, g_fil.superficie, g_mostrada, g_fil.geo, d, tot);
  }
}

// A new window size: the picture's place, and the minimum size asked for once when the window
// is smaller (with no window manager to keep to the size hints).
void canviar_mida(int ample, int alt) {
  g_fil.ample = ample;
  g_fil.alt = alt;
  if (ample < kAmplePixels || alt < kAltPixels) {
    if (!g_fil.mida_demanada) {
      g_fil.mida_demanada = true;
      const int a = ample < kAmplePixels ? kAmplePixels : ample;
      const int b = alt < kAltPixels ? kAltPixels : alt;
      if (g_fil.x11) {
        redimensionar_x11(a, b);
      } else {
        SDL_SetWindowSize(g_fil.finestra, a, b);
      }
    }
  } else {
    g_fil.mida_demanada = false;
  }
  int ample_pantalla = 0, alt_pantalla = 0;
  mida_pantalla(ample_pantalla, alt_pantalla);
  const geometria g = calcular_geometria(ample, alt, ample_pantalla, alt_pantalla);
  if (g_fil.x11 && !(g == g_fil.geo)) esborrar_x11();
  g_fil.superficie = nullptr;  // SDL makes the surface anew for the new size
  g_fil.geo = g;
}

// Hidden until the picture can be shown, so no frame of anything else comes first.
SDL_Window* crear_finestra() {
  return SDL_CreateWindow("cub", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kAmplePixels,
                          kAltPixels, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
}

// Closing the window ends the program at once, the system's thread wherever it is: the trace
// it has written is out already, whole lines only, and nothing waits on it.
[[noreturn]] void tancar() {
  acabar_ara(0);
}

// While this thread waits, SDL wakes it with an X message of its own for each event queued,
// and with the X events on, that message's own event is queued while it waits again: one key
// would start a chain of wake-ups, its length a matter of timing. Of the X events only the
// window's destruction is let into the queue.
int SDLCALL filtrar(void* /*dades*/, SDL_Event* ev) {
  return ev->type != SDL_SYSWMEVENT || destruida_x11(ev->syswm.msg) ? 1 : 0;
}

// Handles one event; true when the whole picture must be shown again.
bool tractar(const SDL_Event& ev, estat_teclat& teclat) {
  switch (ev.type) {
    case SDL_QUIT:
      if (g_fil.wayland) vigilar_compositor();  // SDL's quit for a lost compositor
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
      rebre_tecla(teclat, finestra_compartida().cua, ev);
      return false;
    case SDL_SYSWMEVENT:
      if (destruida_x11(ev.syswm.msg)) {
        acabar_ara(1,
                   "cub: WINDOW_ALREADY_CLOSED: the window was destroyed by another X "
                   "client\n");
      }
      return false;
    default:
      g_fil.lliurament = g_fil.lliurament || ev.type == g_fil.despertar;
      return false;
  }
}

void acabar_sdl(int /*estat*/) {}

void preparar_sdl() {
  // SDL starts its video while this is the program's only thread: with a second one alive the
  // libraries it loads then take a quarter longer to set up. The window itself still opens only
  // when the system asks, and a failure here is the answer it gets then.
  g_fil.inici =
      iniciar_video(g_fil.motiu_inici, sizeof g_fil.motiu_inici, g_fil.x11, g_fil.wayland);
}

// The window, ready to show pictures; 0, or a failure with its reason in motiu.
std::int32_t fer_finestra(char* motiu, std::size_t n) {
  g_fil.finestra = crear_finestra();
  char visual[32];
  if (g_fil.finestra != nullptr && g_fil.x11 &&
      visual_per_defecte(g_fil.finestra, visual, sizeof visual)) {
    SDL_DestroyWindow(g_fil.finestra);
    SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, visual);
    g_fil.finestra = crear_finestra();
  }
  if (g_fil.finestra == nullptr) {
    return fallar_obertura(motiu, n, "SDL_CreateWindow", kWindowNotOpen);
  }
  posar_icona(g_fil.finestra);
  SDL_SetWindowMinimumSize(g_fil.finestra, kAmplePixels, kAltPixels);
  if (g_fil.x11) {
    vigilar_servidor_x();  // again: SDL may have set handlers of its own meanwhile
    if (!preparar_x11(g_fil.finestra, motiu, n)) {
      SDL_Quit();
      return kUpdateWindowError;
    }
    // The window's destruction by another client comes as an X event.
    SDL_SetEventFilter(filtrar, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  }
  if (g_fil.wayland && !preparar_wayland(g_fil.finestra, motiu, n)) {
    SDL_Quit();
    return kUpdateWindowError;
  }
  const Uint32 tipus = SDL_RegisterEvents(1);
  if (tipus == static_cast<Uint32>(-1)) {
    return fallar_obertura(motiu, n, "SDL_RegisterEvents", kCreateEventFailed);
  }
  g_fil.despertar = tipus;
  SDL_StartTextInput();
  int ample = 0, alt = 0;
  SDL_GetWindowSize(g_fil.finestra, &ample, &alt);
  canviar_mida(ample, alt);
  return 0;
}

std::int32_t obrir_sdl(char* motiu, std::size_t n) {
  if (g_fil.inici < 0) {
    std::snprintf(motiu, n, "%s", g_fil.motiu_inici);
    return g_fil.inici;
  }
  if (g_fil.x11) vigilar_servidor_x();
  // The window's making asks the server too, and a server may stall after the set-up.
  vigilar_obertura(nom_pantalla(SDL_GetCurrentVideoDriver()));
  const std::int32_t fet = fer_finestra(motiu, n);
  fi_vigilancia_obertura();
  return fet;
}

// Sleeps until an event comes: a key, the window's own, or the system's thread handing a
// picture over; shows at once what there is to show; until the entry returns. The window is
// shown with the first picture handed over.
void bucle_sdl(estat_finestra& e) {
  estat_teclat teclat;
  bool tot = true;
  for (;;) {
    SDL_Event ev;
    if (SDL_WaitEvent(&ev) == 0) {
      acabar_ara(1, "cub: WAIT_FAILED_ERROR: SDL_WaitEvent: ",
                 motiu_sdl("SDL_WaitEvent with no time limit"), "\n");
    }
    do {
      tot = tractar(ev, teclat) || tot;
    } while (SDL_PollEvent(&ev) != 0);
    const bool acabada = entrada_acabada(e);
    if (acabada && !g_fil.visible) return;
    if (!g_fil.visible) {
      // The window appears with its first picture: no empty frame comes before it.
      if (!g_fil.lliurament) continue;
      SDL_ShowWindow(g_fil.finestra);
      g_fil.visible = true;
      tot = true;
    }
    presentar(e, tot);
    tot = false;
    if (acabada) return;
  }
}

void despertar_sdl() {
  const Uint32 tipus = g_fil.despertar;
  if (tipus == 0) return;
  SDL_Event ev{};
  ev.type = tipus;
  SDL_PushEvent(&ev);
}

}  // namespace

const finestra_backend& triar_finestra() {
  static constexpr finestra_backend kFinestra{"sdl",     preparar_sdl, obrir_sdl,
                                              bucle_sdl, acabar_sdl,   despertar_sdl};
  return kFinestra;
}
