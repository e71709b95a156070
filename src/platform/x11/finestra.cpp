// The window as the desktop sees it: its name, class, icon, close protocol and size hints, and
// its first size at the desktop's scale.

#include <X11/Xatom.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/colors.h"
#include "platform/x11/x11.h"

namespace {

// RGBA, row by row, straight alpha: packaging/cub-48.rgba, made into an array at configure time.
constexpr unsigned char kIcona[] = {
#include "icona_pixels.inc"
};
constexpr int kMidaIcona = 48;
static_assert(sizeof kIcona == std::size_t{kMidaIcona} * kMidaIcona * 4,
              "the icon is 48 by 48 RGBA pixels");

// _NET_WM_ICON's value: the size, then ARGB pixels, each in a long as Xlib passes 32-bit data.
long g_icona[2 + kMidaIcona * kMidaIcona];

// The desktop entry's name (CMake's CUB_APP_ID): the window's class, which docks and task bars
// match to it.
constexpr const char* kAppId = CUB_APP_ID;

constexpr int kEscalaMaxima = 16;

// A whole number at the start of text (digits only), or 0.
int enter(const char* text) {
  int v = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    v = v * 10 + (*text - '0');
    if (v > 100000) return 0;
  }
  return v;
}

// The scale the desktop asks for: Xft.dpi in the resource database (96 is 1) or GDK_SCALE,
// whichever is larger.
int escala_demanada() {
  int escala = 1;
  const char* recursos = XResourceManagerString(g_x.display);
  for (const char* p = recursos; p != nullptr && *p != '\0';) {
    if (std::strncmp(p, "Xft.dpi:", 8) == 0) {
      const char* v = p + 8;
      while (*v == ' ' || *v == '\t') ++v;
      const int dpi = enter(v);
      if (dpi / 96 > escala) escala = dpi / 96;
    }
    p = std::strchr(p, '\n');
    if (p != nullptr) ++p;
  }
  const char* gdk = std::getenv("GDK_SCALE");
  if (gdk != nullptr && enter(gdk) > escala) escala = enter(gdk);
  return escala < kEscalaMaxima ? escala : kEscalaMaxima;
}

void propietat(Window w, Atom nom, Atom tipus, int format, const void* dades, int n) {
  XChangeProperty(g_x.display, w, nom, tipus, format, PropModeReplace,
                  static_cast<const unsigned char*>(dades), n);
}

}  // namespace

void crear_finestra_x11(int& ample, int& alt) {
  Display* d = g_x.display;
  Screen* s = DefaultScreenOfDisplay(d);
  g_x.arrel = RootWindowOfScreen(s);
  g_x.ample_pantalla = WidthOfScreen(s);
  g_x.alt_pantalla = HeightOfScreen(s);
  // The largest whole factor asked for whose window the screen holds.
  int escala = escala_demanada();
  while (escala > 1 &&
         (kAmplePixels * escala > g_x.ample_pantalla || kAltPixels * escala > g_x.alt_pantalla)) {
    --escala;
  }
  ample = kAmplePixels * escala;
  alt = kAltPixels * escala;

  char* noms[] = {
      const_cast<char*>("WM_PROTOCOLS"),        const_cast<char*>("WM_DELETE_WINDOW"),
      const_cast<char*>("_NET_WM_NAME"),        const_cast<char*>("UTF8_STRING"),
      const_cast<char*>("_NET_WM_PID"),         const_cast<char*>("_NET_WM_ICON"),
      const_cast<char*>("_NET_WM_WINDOW_TYPE"), const_cast<char*>("_NET_WM_WINDOW_TYPE_NORMAL")};
  Atom atoms[8] = {};
  XInternAtoms(d, noms, 8, False, atoms);  // one round trip for all
  g_x.protocols = atoms[0];
  g_x.tancar = atoms[1];

  XSetWindowAttributes at{};
  at.background_pixmap = None;  // black from the first picture on (finestra_x11.cpp)
  at.border_pixel = g_x.valors[BLACK];
  at.event_mask =
      KeyPressMask | KeyReleaseMask | ExposureMask | StructureNotifyMask | FocusChangeMask;
  // Centred on a screen that holds it (a window manager may place it elsewhere), else at the
  // top left corner.
  const bool cap = ample <= g_x.ample_pantalla && alt <= g_x.alt_pantalla;
  const int x = cap ? (g_x.ample_pantalla - ample) / 2 : 0;
  const int y = cap ? (g_x.alt_pantalla - alt) / 2 : 0;
  const Window w = XCreateWindow(d, g_x.arrel, x, y, static_cast<unsigned>(ample),
                                 static_cast<unsigned>(alt), 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWBackPixmap | CWBorderPixel | CWEventMask, &at);
  g_x.finestra = w;

  XStoreName(d, w, "cub");
  propietat(w, atoms[2], atoms[3], 8, "cub", 3);
  XClassHint classe{const_cast<char*>(kAppId), const_cast<char*>(kAppId)};
  XSetClassHint(d, w, &classe);
  propietat(w, g_x.protocols, XA_ATOM, 32, &g_x.tancar, 1);
  propietat(w, atoms[6], XA_ATOM, 32, &atoms[7], 1);  // _NET_WM_WINDOW_TYPE_NORMAL
  XSizeHints mida{};
  // The place chosen, which window managers keep to (a screen smaller than the window: its
  // top left corner, the title bar on the screen).
  mida.flags = PMinSize | USPosition | PPosition | PWinGravity;
  mida.x = x;
  mida.y = y;
  mida.win_gravity = NorthWestGravity;
  mida.min_width = kAmplePixels;
  mida.min_height = kAltPixels;
  XSetWMNormalHints(d, w, &mida);
  XWMHints wm{};
  wm.flags = InputHint;
  wm.input = True;
  XSetWMHints(d, w, &wm);
  // The process and its machine, by which a desktop (and xdotool) finds the window.
  const long pid = getpid();
  propietat(w, atoms[4], XA_CARDINAL, 32, &pid, 1);
  char maquina[256] = {};
  if (gethostname(maquina, sizeof maquina - 1) == 0) {
    propietat(w, XA_WM_CLIENT_MACHINE, XA_STRING, 8, maquina,
              static_cast<int>(std::strlen(maquina)));
  }
  g_icona[0] = kMidaIcona;
  g_icona[1] = kMidaIcona;
  for (int i = 0; i < kMidaIcona * kMidaIcona; ++i) {
    const unsigned char* p = kIcona + std::size_t{4} * static_cast<std::size_t>(i);
    g_icona[2 + i] = static_cast<long>((std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) |
                                       (std::uint32_t{p[1]} << 8) | p[2]);
  }
  propietat(w, atoms[5], XA_CARDINAL, 32, g_icona, 2 + kMidaIcona * kMidaIcona);
}
