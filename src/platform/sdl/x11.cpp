#include "platform/sdl/x11.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/colors.h"
#include "platform/posix/acabar.h"
#include "platform/sdl/motiu.h"

namespace {

// The band buffer's size: a window of any size is sent through it in rows that fit.
constexpr std::size_t kMidaBanda = std::size_t{1} << 20;

// The window thread's Xlib state (but finestra, which the X handlers read on any thread).
struct connexio_x11 {
  Display* display = nullptr;
  std::atomic<unsigned long> finestra{0};  // the X window
  GC gc = nullptr;
  XImage banda = {};    // describes the band being sent; its data is pixels
  int bytes_pixel = 0;  // 1, 2 or 4 when the format is filled directly, 0 for XPutPixel
  std::uint32_t valors[16] = {};
  int ample_pantalla = 0, alt_pantalla = 0;
  alignas(8) unsigned char pixels[kMidaBanda] = {};
  unsigned char fila[65536] = {};  // one row of colour positions, for the XPutPixel formats
};
connexio_x11 g_x;

int servidor_perdut(Display* d) {
  acabar_ara(1, "cub: WINDOW_ALREADY_CLOSED: lost the connection to the X server \"",
             DisplayString(d), "\"\n");
}

// The decimal text of n, into text (at least 12 bytes).
const char* decimal(unsigned n, char* text) {
  char revers[12];
  int i = 0;
  do {
    revers[i++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  int j = 0;
  while (i > 0) text[j++] = revers[--i];
  text[j] = '\0';
  return text;
}

// Xlib's default would print and exit() while the other thread may still run; an X error is a
// failure of ours, the window's destruction by another client the one with a name.
int error_x(Display* d, XErrorEvent* ev) {
  if ((ev->error_code == BadWindow || ev->error_code == BadDrawable) &&
      ev->resourceid == g_x.finestra.load()) {
    acabar_ara(1, "cub: WINDOW_ALREADY_CLOSED: the window was destroyed by another X client\n");
  }
  char text[160] = {};
  XGetErrorText(d, ev->error_code, text, sizeof text);
  char peticio[12];
  acabar_ara(1, "cub: UNKNOWN_GRAPHICS_ERROR: X error \"", text, "\" in request ",
             decimal(ev->request_code, peticio), "\n");
}

// One channel of a colour in a TrueColor pixel: the 8-bit value scaled to the mask's width.
unsigned long canal(unsigned valor, unsigned long mascara) {
  if (mascara == 0) return 0;
  int desplacament = 0;
  while (((mascara >> desplacament) & 1U) == 0) ++desplacament;
  const unsigned long maxim = mascara >> desplacament;
  return ((valor * maxim + 127) / 255) << desplacament;
}

const char* nom_classe(int classe) {
  switch (classe) {
    case StaticGray:
      return "StaticGray";
    case GrayScale:
      return "GrayScale";
    case StaticColor:
      return "StaticColor";
    case PseudoColor:
      return "PseudoColor";
    case TrueColor:
      return "TrueColor";
    default:
      return "DirectColor";
  }
}

// The window's value of each colour. A colour-mapped screen gets cells in the screen's own
// colour map, which is installed whether or not a window manager installs ours.
bool preparar_colors(Window w, const XWindowAttributes& at, char* motiu, std::size_t n) {
  const Visual* v = at.visual;
  if (v->c_class == TrueColor || v->c_class == DirectColor) {
    for (int i = 0; i < 16; ++i) {
      const std::uint32_t rgb = kPaleta[i];
      g_x.valors[i] = static_cast<std::uint32_t>(canal((rgb >> 16) & 255, v->red_mask) |
                                                 canal((rgb >> 8) & 255, v->green_mask) |
                                                 canal(rgb & 255, v->blue_mask));
    }
    return true;
  }
  Colormap mapa = at.colormap;
  if (at.visual == DefaultVisualOfScreen(at.screen)) {
    mapa = DefaultColormapOfScreen(at.screen);
    XSetWindowColormap(g_x.display, w, mapa);
  }
  for (int i = 0; i < 16; ++i) {
    XColor c{};
    c.red = static_cast<unsigned short>(((kPaleta[i] >> 16) & 255) * 257);
    c.green = static_cast<unsigned short>(((kPaleta[i] >> 8) & 255) * 257);
    c.blue = static_cast<unsigned short>((kPaleta[i] & 255) * 257);
    c.flags = DoRed | DoGreen | DoBlue;
    if (XAllocColor(g_x.display, mapa, &c) == 0) {
      std::snprintf(motiu, n,
                    "cannot draw at the X screen's depth %d (%s): no colour cell is left for "
                    "the window's 16 colours",
                    at.depth, nom_classe(v->c_class));
      return false;
    }
    g_x.valors[i] = static_cast<std::uint32_t>(c.pixel);
  }
  return true;
}

bool preparar_banda(const XWindowAttributes& at, char* motiu, std::size_t n) {
  int quants = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(g_x.display, &quants);
  int bits = 0, farciment = 0;
  for (int i = 0; i < quants; ++i) {
    if (formats[i].depth == at.depth) {
      bits = formats[i].bits_per_pixel;
      farciment = formats[i].scanline_pad;
    }
  }
  if (formats != nullptr) XFree(formats);
  if (bits == 0 || farciment % 8 != 0 || farciment == 0) {
    std::snprintf(motiu, n, "cannot draw at the X screen's depth %d: no pixel format for it",
                  at.depth);
    return false;
  }
  std::memset(&g_x.banda, 0, sizeof g_x.banda);
  g_x.banda.format = ZPixmap;
  g_x.banda.depth = at.depth;
  g_x.banda.bits_per_pixel = bits;
  g_x.banda.bitmap_pad = farciment;
  g_x.banda.bitmap_unit = BitmapUnit(g_x.display);
  g_x.banda.bitmap_bit_order = BitmapBitOrder(g_x.display);
  // The bands are filled in this machine's order; Xlib converts them when the server's differs.
  const std::uint16_t u = 1;
  unsigned char primer = 0;
  std::memcpy(&primer, &u, 1);
  g_x.banda.byte_order = primer == 1 ? LSBFirst : MSBFirst;
  g_x.banda.red_mask = at.visual->red_mask;
  g_x.banda.green_mask = at.visual->green_mask;
  g_x.banda.blue_mask = at.visual->blue_mask;
  g_x.bytes_pixel = (bits == 8 || bits == 16 || bits == 32) ? bits / 8 : 0;
  return true;
}

// The bytes of one band row of ample pixels.
int pas_banda(int ample) {
  const long long bits = static_cast<long long>(ample) * g_x.banda.bits_per_pixel;
  const int farciment = g_x.banda.bitmap_pad;
  return static_cast<int>((bits + farciment - 1) / farciment * (farciment / 8));
}

}  // namespace

int pantalla_demanada(const char* display) {
  if (display == nullptr) return 0;
  const char* dos_punts = std::strrchr(display, ':');
  if (dos_punts == nullptr) return 0;
  const char* punt = std::strchr(dos_punts, '.');
  if (punt == nullptr || punt[1] == '\0') return 0;
  int pantalla = 0;
  for (const char* p = punt + 1; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9' || pantalla > 100000) return 0;
    pantalla = pantalla * 10 + (*p - '0');
  }
  return pantalla;
}

void vigilar_servidor_x() {
  XSetIOErrorHandler(servidor_perdut);
  XSetErrorHandler(error_x);
}

bool visual_per_defecte(SDL_Window* finestra, char* id, std::size_t n) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(finestra, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  XWindowAttributes at;
  if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &at) == 0) return false;
  const Visual* defecte = DefaultVisualOfScreen(at.screen);
  if (at.visual == defecte || defecte->c_class == TrueColor) return false;
  std::snprintf(id, n, "0x%lx", XVisualIDFromVisual(DefaultVisualOfScreen(at.screen)));
  return true;
}

bool preparar_x11(SDL_Window* finestra, char* motiu, std::size_t n) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(finestra, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    std::snprintf(motiu, n, "SDL_GetWindowWMInfo: %s", motiu_sdl("the X window of an SDL window"));
    return false;
  }
  g_x.display = info.info.x11.display;
  const Window w = info.info.x11.window;
  g_x.finestra = w;
  XWindowAttributes at;
  if (XGetWindowAttributes(g_x.display, w, &at) == 0) {
    std::snprintf(motiu, n, "XGetWindowAttributes failed");
    return false;
  }
  g_x.ample_pantalla = WidthOfScreen(at.screen);
  g_x.alt_pantalla = HeightOfScreen(at.screen);
  if (!preparar_colors(w, at, motiu, n) || !preparar_banda(at, motiu, n)) return false;
  g_x.gc = XCreateGC(g_x.display, w, 0, nullptr);
  // The server paints what lies around the picture, and every exposed part, black: no pixels
  // of ours are needed for it.
  XSetWindowBackground(g_x.display, w, g_x.valors[BLACK]);
  return true;
}

void pantalla_x11(int& ample, int& alt) {
  ample = g_x.ample_pantalla;
  alt = g_x.alt_pantalla;
}

bool destruida_x11(const SDL_SysWMmsg* msg) {
  return msg != nullptr && msg->subsystem == SDL_SYSWM_X11 &&
         msg->msg.x11.event.type == DestroyNotify &&
         msg->msg.x11.event.xdestroywindow.window == g_x.finestra.load();
}

void esborrar_x11() {
  XClearWindow(g_x.display, g_x.finestra.load());
}

void redimensionar_x11(int ample, int alt) {
  XResizeWindow(g_x.display, g_x.finestra.load(), static_cast<unsigned>(ample),
                static_cast<unsigned>(alt));
  XFlush(g_x.display);
}

void presentar_x11(const imatge& im, const geometria& g, const rect_finestra& d) {
  static constexpr std::uint32_t kPosicions[16] = {0, 1, 2,  3,  4,  5,  6,  7,
                                                   8, 9, 10, 11, 12, 13, 14, 15};
  const Window w = g_x.finestra.load();
  const int pas = pas_banda(d.ample);
  const int files = std::max(1, static_cast<int>(kMidaBanda / static_cast<std::size_t>(pas)));
  for (int f = 0; f < d.alt; f += files) {
    const int n = std::min(files, d.alt - f);
    g_x.banda.width = d.ample;
    g_x.banda.height = n;
    g_x.banda.bytes_per_line = pas;
    g_x.banda.data = reinterpret_cast<char*>(g_x.pixels);
    if (XInitImage(&g_x.banda) == 0) return;
    if (g_x.bytes_pixel != 0) {
      omplir(im, g, d, f, n, g_x.pixels, pas, g_x.bytes_pixel, g_x.valors);
    } else {
      for (int i = 0; i < n; ++i) {
        omplir(im, g, d, f + i, 1, g_x.fila, 0, 1, kPosicions);
        for (int x = 0; x < d.ample; ++x) XPutPixel(&g_x.banda, x, i, g_x.valors[g_x.fila[x]]);
      }
    }
    XPutImage(g_x.display, w, g_x.gc, &g_x.banda, 0, 0, d.x, d.y + f,
              static_cast<unsigned>(d.ample), static_cast<unsigned>(n));
  }
  g_x.banda.data = nullptr;
  XFlush(g_x.display);
}
