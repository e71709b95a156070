#include "transform/normals.h"

#include <cmath>

namespace {

preal menys(preal a, preal b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

preal mes(preal a, preal b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// The unit normal of the side from which p1, p2, p3 run counter-clockwise; p4 plays no part,
// so the direction follows only the order in which the face was stored.
preal normal_unitaria(const cara_cub2& cara) {
  const preal n = menys(cara.p2, cara.p1);
  const preal v = menys(cara.p3, cara.p1);
  const preal p = {n.y * v.z - n.z * v.y, n.z * v.x - n.x * v.z, n.x * v.y - n.y * v.x};
  // The sum is stored as a float before the root.
  const float quadrat = p.x * p.x + p.y * p.y + p.z * p.z;
  const float denom = std::sqrt(quadrat);
  return {p.x / denom, p.y / denom, p.z / denom};
}

}  // namespace

void normalitzar_normal_exterior(escena& s) {
  for (int i = 1; i <= 6; ++i) {
    cara_cub2& cara = s.c.cares2[i];
    const preal p = normal_unitaria(cara);
    cara.p1 = mes(cara.p1, p);
    cara.p2 = mes(cara.p2, p);
    cara.p3 = mes(cara.p3, p);
    cara.p4 = mes(cara.p4, p);
  }
}
