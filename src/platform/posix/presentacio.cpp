#include "platform/posix/presentacio.h"

#include <algorithm>
#include <cstring>

#include "platform/colors.h"

rectangle no_negre(const imatge& im) {
  rectangle r;
  for (int y = 0; y < kAltPixels; ++y) {
    const std::uint8_t* fila = im.pixel[y];
    int a = 0;
    while (a < kAmplePixels && fila[a] == BLACK) ++a;
    if (a == kAmplePixels) continue;
    int b = kAmplePixels - 1;
    while (fila[b] == BLACK) --b;
    unir(r, rectangle{a, y, b, y});
  }
  return r;
}

namespace {

template <typename T>
void omplir_fila(const std::uint8_t* font, int rep, int escala, int n, T* fila,
                 const std::uint32_t (&valors)[16]) {
  // font[0] is the picture pixel under the row's first window pixel, rep window pixels of it
  // already left of the row.
  if (escala == 1) {  // the usual window: one lookup a pixel, no counting
    for (int i = 0; i < n; ++i) fila[i] = static_cast<T>(valors[font[i] & 15]);
    return;
  }
  T v = static_cast<T>(valors[*font & 15]);
  for (int i = 0; i < n; ++i) {
    fila[i] = v;
    if (++rep == escala && i + 1 < n) {
      rep = 0;
      v = static_cast<T>(valors[*++font & 15]);
    }
  }
}

}  // namespace

void omplir(const imatge& im, const geometria& g, const rect_finestra& d, int fila0, int files,
            unsigned char* pixels, int pas, int bytes_pixel, const std::uint32_t (&valors)[16]) {
  const int dx = d.x - g.x;  // from the picture's left edge, in window pixels
  const int sx = dx / g.escala, rep = dx % g.escala;
  const auto mida_fila = static_cast<std::size_t>(d.ample) * static_cast<std::size_t>(bytes_pixel);
  int anterior = -1;  // the picture row of the last window row filled
  for (int f = 0; f < files; ++f) {
    const int sy = (d.y + fila0 + f - g.y) / g.escala;
    unsigned char* fila = pixels + static_cast<std::ptrdiff_t>(f) * pas;
    if (sy == anterior) {
      std::memcpy(fila, fila - pas, mida_fila);  // the rows of one picture row are alike
      continue;
    }
    anterior = sy;
    const std::uint8_t* font = &im.pixel[sy][sx];
    switch (bytes_pixel) {
      case 4:
        omplir_fila(font, rep, g.escala, d.ample, reinterpret_cast<std::uint32_t*>(fila), valors);
        break;
      case 2:
        omplir_fila(font, rep, g.escala, d.ample, reinterpret_cast<std::uint16_t*>(fila), valors);
        break;
      default:
        omplir_fila(font, rep, g.escala, d.ample, fila, valors);
        break;
    }
  }
}
