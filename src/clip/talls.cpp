#include "clip/talls.h"

#include <cstdint>
#include <limits>

#include "base/consola.h"

namespace {

constexpr std::int64_t kMinim = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMaxim = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kLluny = std::int64_t{1} << 40;

bool cap(std::int64_t v) {
  return v >= kMinim && v <= kMaxim;
}

std::int32_t signe(std::int64_t v) {
  return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

std::uint64_t magnitud(std::int64_t v) {
  return v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

std::int64_t mes_gran(std::int64_t p, std::int64_t q) {
  return p > q ? p : q;
}

std::int64_t abs64(std::int64_t v) {
  return v < 0 ? -v : v;
}

// One crossing formula, base + (n * m) / d, fits 32 bits at every step.
bool formula_cap(std::int64_t n, std::int64_t m, std::int64_t d, std::int64_t base) {
  if (!cap(n) || !cap(m) || !cap(d)) return false;
  const std::int64_t producte = n * m;  // both below 2^31 in size: no 64-bit overflow
  if (!cap(producte)) return false;
  const std::int64_t quocient = producte / d;
  return cap(quocient) && cap(quocient + base);
}

// base + (n * m) / d in 32 bits, as the rule has it: the product first, then the division
// truncating toward zero, then the coordinate of a. The guard has checked that every step fits.
tall tall_32(std::int32_t n, std::int32_t m, std::int32_t d, std::int32_t base) {
  const std::int32_t producte = n * m;
  const std::int64_t residu = std::int64_t{producte % d} * signe(d);
  return {producte / d + base, signe(residu), residu, abs64(d)};
}

// The same in 64 bits for any 32-bit end points: |n| < 2^31 + xmax and |m|, |d| < 2^32, so the
// product's size fits 64 unsigned bits. A crossing beyond the 32-bit range is far from the
// window; it keeps its side at the nearest limit, the only thing the rules ask of it.
tall tall_64(std::int64_t n, std::int64_t m, std::int64_t d, std::int64_t base) {
  const std::uint64_t producte = magnitud(n) * magnitud(m);
  const std::uint64_t divisor = magnitud(d);
  const std::uint64_t quocient = producte / divisor;
  const std::int32_t s = signe(n) * signe(m) * signe(d);
  // Beyond kLluny (2^40) the sum with a coordinate of a keeps the quotient's sign and leaves 32
  // bits whatever that coordinate is.
  const std::int64_t valor = quocient > static_cast<std::uint64_t>(kLluny)
                                 ? s * kLluny
                                 : base + s * static_cast<std::int64_t>(quocient);
  if (!cap(valor)) return {valor < 0 ? std::int32_t{kMinim} : std::int32_t{kMaxim}, 0, 0, 1};
  const std::uint64_t residu = producte % divisor;  // below 2^32, as the divisor is
  return {static_cast<std::int32_t>(valor), residu != 0 ? s : 0,
          s * static_cast<std::int64_t>(residu), static_cast<std::int64_t>(divisor)};
}

void calcular_talls_32(retall& r) {
  const std::int32_t dx = r.b.x2d - r.a.x2d;
  const std::int32_t dy = r.b.y2d - r.a.y2d;
  std::int32_t y = 0;
  r.corte[1] = tall_32(y - r.a.y2d, dx, dy, r.a.x2d);
  y = r.ymax;
  r.corte[2] = tall_32(y - r.a.y2d, dx, dy, r.a.x2d);
  std::int32_t x = 0;
  r.corte[3] = tall_32(x - r.a.x2d, dy, dx, r.a.y2d);
  x = r.xmax;
  r.corte[4] = tall_32(x - r.a.x2d, dy, dx, r.a.y2d);
}

void calcular_talls_64(retall& r) {
  const std::int64_t ax = r.a.x2d, ay = r.a.y2d;
  const std::int64_t dx = std::int64_t{r.b.x2d} - ax;
  const std::int64_t dy = std::int64_t{r.b.y2d} - ay;
  r.corte[1] = tall_64(0 - ay, dx, dy, ax);
  r.corte[2] = tall_64(r.ymax - ay, dx, dy, ax);
  r.corte[3] = tall_64(0 - ax, dy, dx, ay);
  r.corte[4] = tall_64(r.xmax - ax, dy, dx, ay);
}

// The coordinate guard: true when a difference, product, quotient or sum of the crossing
// formulas, or (with amb_e) a product e of a crossing on the border, would leave the 32-bit
// range for these two end points.
bool guarda_desborda(p2d a, p2d b, std::int32_t xmax, std::int32_t ymax, bool amb_e) {
  const std::int64_t ax = a.x2d, ay = a.y2d, bx = b.x2d;
  const std::int64_t dx = bx - ax;
  const std::int64_t dy = std::int64_t{b.y2d} - ay;
  const bool formules = formula_cap(0 - ay, dx, dy, ax) && formula_cap(ymax - ay, dx, dy, ax) &&
                        formula_cap(0 - ax, dy, dx, ay) && formula_cap(xmax - ax, dy, dx, ay);
  if (!formules) return true;
  if (!amb_e) return false;
  // e = (x - a.x2d) * (x - b.x2d) for the x of a crossing on the border, 0 <= x <= xmax: each
  // factor is largest in size at an end of that range.
  const std::int64_t fa = mes_gran(abs64(ax), abs64(xmax - ax));
  const std::int64_t fb = mes_gran(abs64(bx), abs64(xmax - bx));
  return !cap(fa * fb);
}

}  // namespace

void preparar_talls(retall& r, bool amb_e) {
  r.ample = guarda_desborda(r.a, r.b, r.xmax, r.ymax, amb_e);
  if (r.ample) {
    escriure_text("OVERFLOW");
    calcular_talls_64(r);
  } else {
    calcular_talls_32(r);
  }
}

std::int32_t limit_tall(const retall& r, int k) {
  return k <= 2 ? r.xmax : r.ymax;
}

void comptar_talls(retall& r, bool estricte) {
  r.ndintrepixels = 0;
  for (int k = 1; k <= 4; ++k) {
    const std::int32_t v = r.corte[k].valor;
    const std::int32_t lim = limit_tall(r, k);
    r.dins[k] = estricte ? (0 < v && v < lim) : (0 <= v && v <= lim);
    if (r.dins[k]) ++r.ndintrepixels;
  }
}

bool parella_comptada(const retall& r, int& i, int& j) {
  for (int p = 1; p <= 4; ++p) {
    for (int q = p + 1; q <= 4; ++q) {
      if (r.dins[p] && r.dins[q]) {
        i = p;
        j = q;
        return true;
      }
    }
  }
  return false;
}

p2d punt_tall(const retall& r, int k) {
  switch (k) {
    case 1:
      return {r.corte[1].valor, 0};
    case 2:
      return {r.corte[2].valor, r.ymax};
    case 3:
      return {0, r.corte[3].valor};
    default:
      return {r.xmax, r.corte[4].valor};
  }
}
