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

}  // namespace

int comparar_tall(const retall& r, int k, std::int32_t v) {
  // The exact value is within one of the rounded one, on the side the rest's sign gives.
  const int s = signe_de(r.corte[k].valor, v);
  return s != 0 ? s : r.corte[k].resta;
}

bool sobre_vora(const retall& r, int k) {
  return comparar_tall(r, k, 0) >= 0 && comparar_tall(r, k, limit_tall(r, k)) <= 0;
}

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
