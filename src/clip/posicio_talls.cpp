#include "clip/posicio_talls.h"

#include "clip/talls.h"

namespace {

int signe_de(std::int32_t p, std::int32_t q) {
  return p < q ? -1 : (p > q ? 1 : 0);
}

// Crossings 1 and 2 lie on edge lines of fixed y, 3 and 4 on edge lines of fixed x.
bool en_vora_horitzontal(int k) {
  return k <= 2;
}

// The fixed coordinate of crossing k's edge line.
std::int32_t fixa(const retall& r, int k) {
  switch (k) {
    case 1:
    case 3:
      return 0;
    case 2:
      return r.ymax;
    default:
      return r.xmax;
  }
}

// A natural number below 2^160 in 32-bit digits, the lowest first: the short-piece test
// compares sums of squares below 2^133.
struct natural {
  std::uint32_t xifra[5];
};

natural natural_de(std::uint64_t v) {
  return {{static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32), 0, 0, 0}};
}

// p * q; the callers keep it below 2^160, so no digit is lost.
natural producte(const natural& p, const natural& q) {
  natural r{};
  for (int i = 0; i < 5; ++i) {
    std::uint64_t porta = 0;
    for (int j = 0; i + j < 5; ++j) {
      // At most (2^32 - 1)^2 + 2 (2^32 - 1) = 2^64 - 1.
      const std::uint64_t t = std::uint64_t{p.xifra[i]} * q.xifra[j] + r.xifra[i + j] + porta;
      r.xifra[i + j] = static_cast<std::uint32_t>(t);
      porta = t >> 32;
    }
  }
  return r;
}

natural suma(const natural& p, const natural& q) {
  natural r{};
  std::uint64_t porta = 0;
  for (int i = 0; i < 5; ++i) {
    const std::uint64_t t = std::uint64_t{p.xifra[i]} + q.xifra[i] + porta;
    r.xifra[i] = static_cast<std::uint32_t>(t);
    porta = t >> 32;
  }
  return r;
}

bool menor(const natural& p, const natural& q) {
  for (int i = 4; i >= 0; --i) {
    if (p.xifra[i] != q.xifra[i]) return p.xifra[i] < q.xifra[i];
  }
  return false;
}

// (n * m)^2 for |n| below 2^34 and m below 2^33.
natural quadrat_del_producte(std::int64_t n, std::int64_t m) {
  const std::uint64_t mn = static_cast<std::uint64_t>(n < 0 ? -n : n);
  const natural p = producte(natural_de(mn), natural_de(static_cast<std::uint64_t>(m)));
  return producte(p, p);
}

// The sign of (exact crossing k - v).
int comparar_tall(const retall& r, int k, std::int32_t v) {
  // The exact value is within one of the rounded one, on the side the rest's sign gives.
  const int s = signe_de(r.corte[k].valor, v);
  return s != 0 ? s : r.corte[k].resta;
}

// Crossing k, exactly, lies on the closed edge.
bool sobre_vora(const retall& r, int k) {
  return comparar_tall(r, k, 0) >= 0 && comparar_tall(r, k, limit_tall(r, k)) <= 0;
}

// The sign of (t_i - t_j), where t is the position along the segment from a (0) to b (1).
int ordre_talls(const retall& r, int i, int j) {
  // Along the segment x and y move monotonically, so positions compare as the coordinates
  // do; each pair is compared in a coordinate where one of the two is fixed and exact.
  const int sx = signe_de(r.b.x2d, r.a.x2d);
  const int sy = signe_de(r.b.y2d, r.a.y2d);
  const bool hi = en_vora_horitzontal(i);
  const bool hj = en_vora_horitzontal(j);
  if (hi && hj) return signe_de(fixa(r, i), fixa(r, j)) * sy;
  if (!hi && !hj) return signe_de(fixa(r, i), fixa(r, j)) * sx;
  if (hi) return -comparar_tall(r, j, fixa(r, i)) * sy;
  return comparar_tall(r, i, fixa(r, j)) * sy;
}

}  // namespace

int tall_sortida(const retall& r, bool p_es_a) {
  // From a the segment runs toward larger positions, from b toward smaller ones.
  const int sentit = p_es_a ? 1 : -1;
  int sortida = 0;
  for (int k = 1; k <= 4; ++k) {
    if (!sobre_vora(r, k)) continue;
    if (sortida == 0 || ordre_talls(r, k, sortida) * sentit > 0) sortida = k;
  }
  return sortida;
}

bool es_sortida(const retall& r, int k, int sortida) {
  return sortida != 0 && sobre_vora(r, k) && ordre_talls(r, k, sortida) == 0;
}

bool parella_del_tros(const retall& r, int& i, int& j) {
  for (int p = 1; p <= 4; ++p) {
    for (int q = p + 1; q <= 4; ++q) {
      if (sobre_vora(r, p) && sobre_vora(r, q) && ordre_talls(r, p, q) != 0) {
        i = p;
        j = q;
        return true;
      }
    }
  }
  return false;
}

bool tros_curt(const retall& r, int i, int j) {
  // Between opposite edges the piece spans the window.
  if (en_vora_horitzontal(i) == en_vora_horitzontal(j)) return false;
  // i lies on a horizontal edge, j on a vertical one: the piece cuts their corner, and its legs
  // along the edges are i's x and j's y less the corner's.
  const tall& h = r.corte[i];
  const tall& v = r.corte[j];
  const std::int64_t kx = std::int64_t{h.valor} - fixa(r, j);
  const std::int64_t ky = std::int64_t{v.valor} - fixa(r, i);
  // A rounded value is within one of the exact one: beyond 2 the leg is 2 or more.
  if (kx < -2 || kx > 2 || ky < -2 || ky > 2) return false;
  // The legs are exactly nx / dh and ny / dv, |nx| < 3 dh, |ny| < 3 dv, both divisors below
  // 2^32. Shorter than two: nx^2 / dh^2 + ny^2 / dv^2 < 4, that is
  // (nx dv)^2 + (ny dh)^2 < (2 dh dv)^2, compared in integers wide enough to be exact.
  const std::int64_t dh = h.divisor, dv = v.divisor;
  const std::int64_t nx = kx * dh + h.residu;
  const std::int64_t ny = ky * dv + v.residu;
  const natural llarg = suma(quadrat_del_producte(nx, dv), quadrat_del_producte(ny, dh));
  return menor(llarg, quadrat_del_producte(2 * dh, dv));
}
