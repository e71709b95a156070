#include "platform/geometria.h"

#include <algorithm>

#include "platform/raster.h"

namespace {

// floor(n / d) for d > 0.
int dividir_avall(int n, int d) {
  const int q = n / d;
  return (n % d != 0 && n < 0) ? q - 1 : q;
}

}  // namespace

geometria calcular_geometria(int ample, int alt, int ample_pantalla, int alt_pantalla) {
  const int limit = std::max(1, std::min(ample_pantalla / kAmplePixels, alt_pantalla / kAltPixels));
  const int cap = std::min(ample / kAmplePixels, alt / kAltPixels);
  geometria g;
  g.escala = std::clamp(cap, 1, limit);
  // A window's side is at most 65535, and the scaled picture no larger than the screen.
  g.x = (ample - kAmplePixels * g.escala) / 2;
  g.y = (alt - kAltPixels * g.escala) / 2;
  return g;
}

rect_finestra en_finestra(const geometria& g, const rectangle& r, int ample, int alt) {
  if (es_buit(r)) return {};
  const int x0 = std::max(g.x + r.x0 * g.escala, 0);
  const int y0 = std::max(g.y + r.y0 * g.escala, 0);
  const int x1 = std::min(g.x + (r.x1 + 1) * g.escala, ample);  // past the end
  const int y1 = std::min(g.y + (r.y1 + 1) * g.escala, alt);
  if (x0 >= x1 || y0 >= y1) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

rectangle en_imatge(const geometria& g, const rect_finestra& d) {
  if (d.ample <= 0 || d.alt <= 0) return {};
  const rectangle r{std::max(dividir_avall(d.x - g.x, g.escala), 0),
                    std::max(dividir_avall(d.y - g.y, g.escala), 0),
                    std::min(dividir_avall(d.x + d.ample - 1 - g.x, g.escala), kAmplePixels - 1),
                    std::min(dividir_avall(d.y + d.alt - 1 - g.y, g.escala), kAltPixels - 1)};
  return es_buit(r) ? rectangle{} : r;
}
