#include "transform/rotacio.h"

#include <algorithm>
#include <cmath>

#include "base/consola.h"
#include "base/trigonometria.h"

namespace {

constexpr matriu_rotacio kIdentitat = {{1.0F, 0.0F, 0.0F}, {0.0F, 1.0F, 0.0F}, {0.0F, 0.0F, 1.0F}};

// Where the sum of squares is zero, subnormal or infinite, its root is not the length (the
// cube would be scaled, or turned into NaN). Bringing the largest component into [0.5, 1) by a
// power of two is exact for it and makes the sum a normal number; a normal sum is kept as it is,
// so ordinary directions give the matrix bit for bit.
preal escala_util(preal u) {
  const float suma = u.x * u.x + u.y * u.y + u.z * u.z;
  if (std::isnormal(suma)) return u;
  const float maxim = std::max({std::fabs(u.x), std::fabs(u.y), std::fabs(u.z)});
  if (maxim == 0.0F || !std::isfinite(maxim)) return u;
  int exponent = 0;
  std::frexp(maxim, &exponent);
  return {std::ldexp(u.x, -exponent), std::ldexp(u.y, -exponent), std::ldexp(u.z, -exponent)};
}

}  // namespace

bool es_direccio_nula(preal u) {
  return u.x == 0.0F && u.y == 0.0F && u.z == 0.0F;
}

bool es_finit(preal punt) {
  return std::isfinite(punt.x) && std::isfinite(punt.y) && std::isfinite(punt.z);
}

matriu_rotacio fer_matriu(preal u, float angle_rot) {
  if (es_direccio_nula(u)) return kIdentitat;
  const preal w = escala_util(u);
  const float suma = w.x * w.x + w.y * w.y + w.z * w.z;
  const float m = std::sqrt(suma);
  const preal v = {w.x / m, w.y / m, w.z / m};
  const float c = cosinus(angle_rot);
  const float s = sinus(angle_rot);
  // The diagonal as v.x^2 + c*(1 - v.x^2), not c + v.x^2*(1 - c): the rounding differs.
  matriu_rotacio r;
  r.c1 = {v.x * v.x + c * (1.0F - v.x * v.x), v.x * v.y * (1.0F - c) + v.z * s,
          v.z * v.x * (1.0F - c) - v.y * s};
  r.c2 = {v.x * v.y * (1.0F - c) - v.z * s, v.y * v.y + c * (1.0F - v.y * v.y),
          v.y * v.z * (1.0F - c) + v.x * s};
  r.c3 = {v.z * v.x * (1.0F - c) + v.y * s, v.y * v.z * (1.0F - c) - v.x * s,
          v.z * v.z + c * (1.0F - v.z * v.z)};
  return r;
}

preal girar_punt(const matriu_rotacio& m, preal punt, preal p) {
  // M.P and p - M.p are rounded each on its own before the sum, which fixes the result's bits.
  const preal a = {m.c1.x * punt.x + m.c2.x * punt.y + m.c3.x * punt.z,
                   m.c1.y * punt.x + m.c2.y * punt.y + m.c3.y * punt.z,
                   m.c1.z * punt.x + m.c2.z * punt.y + m.c3.z * punt.z};
  const preal p_aux = {p.x - (m.c1.x * p.x + m.c2.x * p.y + m.c3.x * p.z),
                       p.y - (m.c1.y * p.x + m.c2.y * p.y + m.c3.y * p.z),
                       p.z - (m.c1.z * p.x + m.c2.z * p.y + m.c3.z * p.z)};
  return {a.x + p_aux.x, a.y + p_aux.y, a.z + p_aux.z};
}

void rotacio_cub(escena& s, preal u, preal p, float angle_rot) {
  const matriu_rotacio m = fer_matriu(u, angle_rot);
  escriure_text(" la matriu");
  escriure_fi_linia();

  // All twelve points move or none: a point that overflowed would turn into NaN at the next
  // step and the cube would never be drawn again.
  taulapuntscub vertexs;
  taulapuntstapa tapa;
  bool finits = true;
  for (int i = 1; i <= 8; ++i) {
    vertexs[i] = girar_punt(m, s.c.punts_cub[i], p);
    finits = finits && es_finit(vertexs[i]);
  }
  for (int i = 1; i <= 4; ++i) {
    tapa[i] = girar_punt(m, s.c.punts_tapa[i], p);
    finits = finits && es_finit(tapa[i]);
  }
  if (!finits) return;
  s.c.punts_cub = vertexs;
  s.c.punts_tapa = tapa;
}
