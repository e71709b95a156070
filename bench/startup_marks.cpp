// The start-up's steps, timed from inside a program without changing it: preloaded
// (LD_PRELOAD) into the viewer or the floor by bench/startup.py, this wraps the few Xlib and
// libwayland calls that bound each step and appends "name seconds" lines (CLOCK_REALTIME, the
// first call of each name only) to the file named by CUB_STARTUP_MARKS. Only calls into the
// libraries' exported functions are seen, the program's and other libraries' alike.

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

struct wl_display;
struct wl_surface;

namespace {

int g_fitxer = -1;
unsigned g_vistes = 0;  // a bit per mark already written

enum marca : unsigned {
  kCarregat,
  kConnectar,
  kConnectarFet,
  kFil,
  kCrearFinestra,
  kCrearFinestraFet,
  kMostrarFinestra,
  kPrimeraImatge,
  kPrimeraImatgeFeta,
};
constexpr const char* kNoms[] = {"loaded",      "connect",       "connect_done",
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

Display* XOpenDisplay(const char* nom) {
  static auto* const original = seguent<Display* (*)(const char*)>("XOpenDisplay");
  marcar(kConnectar);
  Display* d = original(nom);
  marcar(kConnectarFet);
  return d;
}

wl_display* wl_display_connect(const char* nom) {
  static auto* const original = seguent<wl_display* (*)(const char*)>("wl_display_connect");
  marcar(kConnectar);
  wl_display* d = original(nom);
  marcar(kConnectarFet);
  return d;
}

Window XCreateWindow(Display* d, Window pare, int x, int y, unsigned w, unsigned h, unsigned vora,
                     int fons, unsigned classe, Visual* v, unsigned long mascara,
                     XSetWindowAttributes* a) {
  static auto* const original =
      seguent<Window (*)(Display*, Window, int, int, unsigned, unsigned, unsigned, int, unsigned,
                         Visual*, unsigned long, XSetWindowAttributes*)>("XCreateWindow");
  marcar(kCrearFinestra);
  const Window f = original(d, pare, x, y, w, h, vora, fons, classe, v, mascara, a);
  marcar(kCrearFinestraFet);
  return f;
}

Window XCreateSimpleWindow(Display* d, Window pare, int x, int y, unsigned w, unsigned h,
                           unsigned vora, unsigned long color_vora, unsigned long color_fons) {
  static auto* const original =
      seguent<Window (*)(Display*, Window, int, int, unsigned, unsigned, unsigned, unsigned long,
                         unsigned long)>("XCreateSimpleWindow");
  marcar(kCrearFinestra);
  const Window f = original(d, pare, x, y, w, h, vora, color_vora, color_fons);
  marcar(kCrearFinestraFet);
  return f;
}

int XMapWindow(Display* d, Window f) {
  static auto* const original = seguent<int (*)(Display*, Window)>("XMapWindow");
  marcar(kMostrarFinestra);
  return original(d, f);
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
