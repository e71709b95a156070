// The picture in the window's own pixel format, sent with XPutImage in bands of a fixed size:
// any depth with a colour for each of the 16 shows it, and no window size costs memory.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/colors.h"
#include "platform/posix/presentacio.h"
#include "platform/x11/x11.h"

namespace {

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

// The bytes of one band row of ample pixels.
int pas_banda(int ample) {
  const long long bits = static_cast<long long>(ample) * g_x.banda.bits_per_pixel;
  const int farciment = g_x.banda.bitmap_pad;
  return static_cast<int>((bits + farciment - 1) / farciment * (farciment / 8));
}

}  // namespace

// A colour-mapped screen gets cells in the screen's own colour map, which the window uses and
// which is installed whether or not a window manager installs one.
bool preparar_colors(Screen* s, char* motiu, std::size_t n) {
  const Visual* v = DefaultVisualOfScreen(s);
  if (v->c_class == TrueColor || v->c_class == DirectColor) {
    for (int i = 0; i < 16; ++i) {
      const std::uint32_t rgb = kPaleta[i];
      g_x.valors[i] = static_cast<std::uint32_t>(canal((rgb >> 16) & 255, v->red_mask) |
                                                 canal((rgb >> 8) & 255, v->green_mask) |
                                                 canal(rgb & 255, v->blue_mask));
    }
    return true;
  }
  for (int i = 0; i < 16; ++i) {
    XColor c{};
    c.red = static_cast<unsigned short>(((kPaleta[i] >> 16) & 255) * 257);
    c.green = static_cast<unsigned short>(((kPaleta[i] >> 8) & 255) * 257);
    c.blue = static_cast<unsigned short>((kPaleta[i] & 255) * 257);
    c.flags = DoRed | DoGreen | DoBlue;
    if (XAllocColor(g_x.display, DefaultColormapOfScreen(s), &c) == 0) {
      std::snprintf(motiu, n,
                    "cannot draw at the X screen's depth %d (%s): no colour cell is left for "
                    "the window's 16 colours",
                    DefaultDepthOfScreen(s), nom_classe(v->c_class));
      return false;
    }
    g_x.valors[i] = static_cast<std::uint32_t>(c.pixel);
  }
  return true;
}

bool preparar_banda(Screen* s, char* motiu, std::size_t n) {
  const int profunditat = DefaultDepthOfScreen(s);
  int quants = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(g_x.display, &quants);
  int bits = 0, farciment = 0;
  for (int i = 0; i < quants; ++i) {
    if (formats[i].depth == profunditat) {
      bits = formats[i].bits_per_pixel;
      farciment = formats[i].scanline_pad;
    }
  }
  if (formats != nullptr) XFree(formats);
  if (bits == 0 || farciment % 8 != 0 || farciment == 0) {
    std::snprintf(motiu, n, "cannot draw at the X screen's depth %d: no pixel format for it",
                  profunditat);
    return false;
  }
  const Visual* v = DefaultVisualOfScreen(s);
  std::memset(&g_x.banda, 0, sizeof g_x.banda);
  g_x.banda.format = ZPixmap;
  g_x.banda.depth = profunditat;
  g_x.banda.bits_per_pixel = bits;
  g_x.banda.bitmap_pad = farciment;
  g_x.banda.bitmap_unit = BitmapUnit(g_x.display);
  g_x.banda.bitmap_bit_order = BitmapBitOrder(g_x.display);
  // The bands are filled in this machine's order; Xlib converts them when the server's differs.
  const std::uint16_t u = 1;
  unsigned char primer = 0;
  std::memcpy(&primer, &u, 1);
  g_x.banda.byte_order = primer == 1 ? LSBFirst : MSBFirst;
  g_x.banda.red_mask = v->red_mask;
  g_x.banda.green_mask = v->green_mask;
  g_x.banda.blue_mask = v->blue_mask;
  g_x.bytes_pixel = (bits == 8 || bits == 16 || bits == 32) ? bits / 8 : 0;
  return true;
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
}
