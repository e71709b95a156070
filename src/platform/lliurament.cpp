#include "platform/lliurament.h"

#include <algorithm>
#include <cstring>

void marcar_segment(rectangle& r, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                    std::int32_t y2) {
  // The segment's bounding box cut to the picture: every pixel it sets lies inside.
  const rectangle s{std::max(std::min(x1, x2), 0), std::max(std::min(y1, y2), 0),
                    std::min(std::max(x1, x2), kAmplePixels - 1),
                    std::min(std::max(y1, y2), kAltPixels - 1)};
  unir(r, s);
}

// Not defaulted in the class: a defaulted constructor there would have value-initialisation
// clear the whole state, pictures included, first.
estat_finestra::estat_finestra() = default;

bool lliurar_imatge(estat_finestra& e) {
  if (es_buit(e.dibuixat)) return false;
  const rectangle r = e.dibuixat;
  e.dibuixat = rectangle{};
  // Only where the picture really differs from the one handed over is shown again: a segment
  // erased and drawn again in the same place changes nothing.
  rectangle canvi;
  bool avisar = false;
  {
    std::lock_guard<std::mutex> l(e.m_imatge);
    const int n = r.x1 - r.x0 + 1;
    for (int y = r.y0; y <= r.y1; ++y) {
      const std::uint8_t* nova = &e.dibuix.pixel[y][r.x0];
      std::uint8_t* vella = &e.lliurada.pixel[y][r.x0];
      if (std::memcmp(nova, vella, static_cast<std::size_t>(n)) == 0) continue;
      int a = 0;
      while (nova[a] == vella[a]) ++a;
      int b = n - 1;
      while (nova[b] == vella[b]) --b;
      std::memcpy(vella + a, nova + a, static_cast<std::size_t>(b - a) + 1);
      unir(canvi, rectangle{r.x0 + a, y, r.x0 + b, y});
    }
    avisar = !es_buit(canvi) && es_buit(e.pendent);
    unir(e.pendent, canvi);
  }
  return avisar;
}

namespace {

// Where the picture handed over changed since the window last took, taken: m_imatge is held.
rectangle treure_pendent(estat_finestra& e) {
  const rectangle r = e.pendent;
  e.pendent = rectangle{};
  return r;
}

}  // namespace

rectangle prendre_canvi(estat_finestra& e) {
  const std::lock_guard<std::mutex> l(e.m_imatge);
  return treure_pendent(e);
}

rectangle prendre_imatge(estat_finestra& e, std::uint8_t* files, int pas) {
  std::lock_guard<std::mutex> l(e.m_imatge);
  const rectangle r = treure_pendent(e);
  if (es_buit(r)) return r;
  const std::size_t n = static_cast<std::size_t>(r.x1 - r.x0) + 1;
  for (int y = r.y0; y <= r.y1; ++y) {
    std::memcpy(files + static_cast<std::ptrdiff_t>(y) * pas + r.x0, &e.lliurada.pixel[y][r.x0], n);
  }
  return r;
}
