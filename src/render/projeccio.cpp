#include "render/projeccio.h"

#include <cmath>

#include "base/constants.h"
#include "base/trigonometria.h"

float calcular_landa(const escena& s, preal p, preal n, float d) {
  const preal& v = s.puntvisio;
  const float a = p.x - v.x;
  const float b = p.y - v.y;
  const float c = p.z - v.z;
  float divisor = n.x * a + n.y * b + n.z * c;
  // Strict and without absolute value: points beside or behind the viewer get 0.1 as well.
  if (divisor < 0.0001F) divisor = 0.1F;
  const float landa = (d - (n.x * v.x + n.y * v.y + n.z * v.z)) / divisor;
  return landa;
}

p2d projectar(const escena& s, preal p) {
  return pantallareal(s, p, s.angle, kXmax, kYmax);
}

std::int32_t a_pixel(float v) {
  // Far outside the window, on no particular side: a NaN has none.
  if (std::isnan(v)) return -2147483647 - 1;
  // 2147483648.0F is the first float above the range; -2147483648.0F is the range's floor.
  if (v >= 2147483648.0F) return 2147483647;
  if (v <= -2147483648.0F) return -2147483647 - 1;
  // By hand: MinGW's lround adds one half first, so 0.49999997 rounds up to 1. Truncation
  // and the fraction it leaves are both exact.
  std::int32_t n = static_cast<std::int32_t>(v);
  const float fraccio = v - static_cast<float>(n);
  if (fraccio >= 0.5F) ++n;
  if (fraccio <= -0.5F) --n;
  return n;
}

p2d pantallareal(const escena& s, preal p, float angle, std::int32_t xpantalla2d,
                 std::int32_t ypantalla2d) {
  const preal& v = s.puntvisio;
  const preal n = {cosinus(angle), sinus(angle), 0.0F};
  const float d = v.x * n.x + v.y * n.y + 0.5F;
  const float landa = calcular_landa(s, p, n, d);

  // The point of the screen plane on the sight line.
  preal prima = {(p.x - v.x) * landa + v.x, (p.y - v.y) * landa + v.y, (p.z - v.z) * landa + v.z};

  // Offsets from the centre of view, and the height above the visible rectangle's lower edge.
  prima.x = prima.x - v.x - 0.5F * n.x;  // n is (cos, sin) of the heading
  prima.y = prima.y - v.y - 0.5F * n.y;
  prima.z = prima.z - v.z + 0.1F;

  // Along the viewer's right-hand direction, then from the rectangle's left edge.
  prima.y = sinus(kPi - angle) * prima.x + cosinus(kPi - angle) * prima.y;
  prima.y = prima.y + 0.14F;

  prima.x = (static_cast<float>(xpantalla2d) / 2.0F) * prima.y / 0.14F;
  prima.y = (static_cast<float>(ypantalla2d) / 2.0F) * prima.z / 0.1F;
  prima.y = static_cast<float>(kYmax) - prima.y;

  return {a_pixel(prima.x), a_pixel(prima.y)};
}
