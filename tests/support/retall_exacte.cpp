#include "support/retall_exacte.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

__extension__ typedef __int128 ample;

// A parameter along the segment, n / d with d > 0.
struct fraccio {
  std::int64_t n;
  std::int64_t d;
};

bool menor(fraccio p, fraccio q) {
  return ample{p.n} * q.d < ample{q.n} * p.d;
}

// The interval of t in [0, 1] where base + t * delta lies in [0, lim]; false when empty.
bool restringir(std::int64_t base, std::int64_t delta, std::int64_t lim, fraccio& t0, fraccio& t1) {
  if (delta == 0) return base >= 0 && base <= lim;
  fraccio entrada = {0 - base, delta};
  fraccio sortida = {lim - base, delta};
  if (delta < 0) {
    entrada = {base - lim, -delta};
    sortida = {base, -delta};
  }
  if (menor(t0, entrada)) t0 = entrada;
  if (menor(sortida, t1)) t1 = sortida;
  return !menor(t1, t0);
}

// base + t * delta, exact in its integer part.
double coordenada(std::int64_t base, std::int64_t delta, fraccio t) {
  const ample producte = ample{t.n} * delta;
  const ample q = producte / t.d;
  const ample r = producte % t.d;
  return static_cast<double>(base + q) + static_cast<double>(r) / static_cast<double>(t.d);
}

double distancia_al_tros(double x, double y, const tros_visible& v) {
  const double ux = v.x1 - v.x0, uy = v.y1 - v.y0;
  const double l2 = ux * ux + uy * uy;
  double s = 0.0;
  if (l2 > 0.0) s = std::clamp(((x - v.x0) * ux + (y - v.y0) * uy) / l2, 0.0, 1.0);
  return std::hypot(x - (v.x0 + s * ux), y - (v.y0 + s * uy));
}

// Where a point falls along the visible piece, from its first end, in pixels.
double posicio_al_tros(double x, double y, const tros_visible& v) {
  const double ux = (v.x1 - v.x0) / v.llargada, uy = (v.y1 - v.y0) / v.llargada;
  return std::clamp((x - v.x0) * ux + (y - v.y0) * uy, 0.0, v.llargada);
}

std::string descriure(const char* fallada, const crida_linia* c, const tros_visible& v) {
  char text[256];
  if (v.buit) {
    std::snprintf(text, sizeof text, "%s; nothing is visible", fallada);
  } else if (c != nullptr) {
    std::snprintf(text, sizeof text,
                  "%s: piece (%d, %d)-(%d, %d); visible (%.3f, %.3f)-(%.3f, %.3f)", fallada, c->x1,
                  c->y1, c->x2, c->y2, v.x0, v.y0, v.x1, v.y1);
  } else {
    std::snprintf(text, sizeof text, "%s; visible (%.3f, %.3f)-(%.3f, %.3f)", fallada, v.x0, v.y0,
                  v.x1, v.y1);
  }
  return text;
}

constexpr double kMarge = 1.0 + 1e-6;

// The pieces' positions along the visible piece, joined, reach from within a pixel of its
// first end to within a pixel of its last.
bool cobreix(const std::vector<crida_linia>& dibuix, const tros_visible& v) {
  std::vector<std::pair<double, double>> trams;
  for (const crida_linia& c : dibuix) {
    const double p = posicio_al_tros(c.x1, c.y1, v);
    const double q = posicio_al_tros(c.x2, c.y2, v);
    trams.emplace_back(std::min(p, q), std::max(p, q));
  }
  std::sort(trams.begin(), trams.end());
  double fins = kMarge;
  for (const auto& [desde, final] : trams) {
    if (desde > fins + 1e-6) break;
    fins = std::max(fins, final);
  }
  return fins >= v.llargada - kMarge;
}

}  // namespace

tros_visible retall_exacte(p2d a, p2d b, std::int32_t xmax, std::int32_t ymax) {
  const std::int64_t dx = std::int64_t{b.x2d} - a.x2d;
  const std::int64_t dy = std::int64_t{b.y2d} - a.y2d;
  fraccio t0 = {0, 1}, t1 = {1, 1};
  if (!restringir(a.x2d, dx, xmax, t0, t1) || !restringir(a.y2d, dy, ymax, t0, t1)) {
    return {true, 0, 0, 0, 0, 0};
  }
  tros_visible v = {false,
                    coordenada(a.x2d, dx, t0),
                    coordenada(a.y2d, dy, t0),
                    coordenada(a.x2d, dx, t1),
                    coordenada(a.y2d, dy, t1),
                    0.0};
  v.llargada = std::hypot(v.x1 - v.x0, v.y1 - v.y0);
  return v;
}

std::string comprovar_retall(p2d a, p2d b, const std::vector<crida_linia>& dibuix,
                             std::int32_t xmax, std::int32_t ymax) {
  const tros_visible v = retall_exacte(a, b, xmax, ymax);
  for (const crida_linia& c : dibuix) {
    const bool dins = c.x1 >= 0 && c.x1 <= xmax && c.x2 >= 0 && c.x2 <= xmax && c.y1 >= 0 &&
                      c.y1 <= ymax && c.y2 >= 0 && c.y2 <= ymax;
    if (!dins) return descriure("drawn outside the window", &c, v);
    if (v.buit) return descriure("drawn although the segment misses the window", &c, v);
    if (distancia_al_tros(c.x1, c.y1, v) > kMarge || distancia_al_tros(c.x2, c.y2, v) > kMarge) {
      return descriure("drawn more than a pixel away from the visible piece", &c, v);
    }
  }
  if (!v.buit && v.llargada >= 2.0 && !cobreix(dibuix, v)) {
    return descriure(dibuix.empty() ? "nothing drawn" : "the visible piece is not covered",
                     dibuix.empty() ? nullptr : &dibuix.front(), v);
  }
  return "";
}
