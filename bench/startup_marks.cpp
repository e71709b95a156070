// The start-up's steps, timed from inside a program without changing it: preloaded
// (LD_PRELOAD) into the viewer or the floor by bench/startup.py, this wraps the few SDL and
// Xlib calls that bound each step and appends "name seconds" lines (CLOCK_REALTIME, the first
// call of each name only) to the file named by CUB_STARTUP_MARKS. Calls SDL makes inside
// itself are not seen: only the program's own calls into SDL and Xlib.

#include <SDL.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

int g_fitxer = -1;
unsigned g_vistes = 0;  // a bit per mark already written

enum marca : unsigned {
  kCarregat,
  kSdlInit,
  kSdlInitFet,
  kFil,
  kCrearFinestra,
  kCrearFinestraFet,
  kMostrarFinestra,
  kPrimeraImatge,
  kPrimeraImatgeFeta,
};
constexpr const char* kNoms[] = {"loaded",      "sdl_init",      "sdl_init_done",
                                 "thread",      "create_window", "create_window_done",
                                 "show_window", "picture",       "picture_done"};

void marcar(marca m) {
  const unsigned bit = 1U << m;
  if (g_fitxer < 0 || (__atomic_fetch_or(&g_vistes, bit, __ATOMIC_RELAXED) & bit) != 0) return;
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  char linia[64];
  const int n = std::snprintf(linia, sizeof linia, "%s %lld.%09ld\n", kNoms[m],
                              static_cast<long long>(t.tv_sec), t.tv_nsec);
  if (n > 0 && write(g_fitxer, linia, static_cast<std::size_t>(n)) < 0) g_fitxer = -1;
}

template <typename F>
F seguent(const char* nom) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, nom));
}

__attribute__((constructor)) void obrir() {
  const char* cami = std::getenv("CUB_STARTUP_MARKS");
  if (cami == nullptr) return;
  g_fitxer = open(cami, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  marcar(kCarregat);  // every library loaded and relocated, the program's main not yet run
}

}  // namespace

extern "C" {

int SDL_Init(Uint32 banderes) {
  static auto* const original = seguent<int (*)(Uint32)>("SDL_Init");
  marcar(kSdlInit);
  const int r = original(banderes);
  marcar(kSdlInitFet);
  return r;
}

SDL_Window* SDL_CreateWindow(const char* titol, int x, int y, int w, int h, Uint32 banderes) {
  static auto* const original =
      seguent<SDL_Window* (*)(const char*, int, int, int, int, Uint32)>("SDL_CreateWindow");
  marcar(kCrearFinestra);
  SDL_Window* f = original(titol, x, y, w, h, banderes);
  marcar(kCrearFinestraFet);
  return f;
}

void SDL_ShowWindow(SDL_Window* f) {
  static auto* const original = seguent<void (*)(SDL_Window*)>("SDL_ShowWindow");
  marcar(kMostrarFinestra);
  original(f);
}

int SDL_UpdateWindowSurface(SDL_Window* f) {
  static auto* const original = seguent<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
  marcar(kPrimeraImatge);
  const int r = original(f);
  marcar(kPrimeraImatgeFeta);
  return r;
}

int XPutImage(Display* d, Drawable dw, GC gc, XImage* im, int sx, int sy, int dx, int dy,
              unsigned w, unsigned h) {
  static auto* const original =
      seguent<int (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned)>(
          "XPutImage");
  marcar(kPrimeraImatge);
  const int r = original(d, dw, gc, im, sx, sy, dx, dy, w, h);
  marcar(kPrimeraImatgeFeta);
  return r;
}

int pthread_create(pthread_t* fil, const pthread_attr_t* atributs, void* (*inici)(void*),
                   void* arg) {
  static auto* const original =
      seguent<int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)>(
          "pthread_create");
  marcar(kFil);
  return original(fil, atributs, inici, arg);
}

}  // extern "C"
