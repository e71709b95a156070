#include "render/visibilitat.h"

float volum_cara(const escena& s, const cara_cub& cares, preal p) {
  const preal& p1 = s.c.punts_cub[cares.p1];
  const preal& p2 = s.c.punts_cub[cares.p2];
  const preal& p3 = s.c.punts_cub[cares.p3];
  const preal c1 = {p.x - p1.x, p.y - p1.y, p.z - p1.z};
  const preal c2 = {p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
  const preal c3 = {p3.x - p1.x, p3.y - p1.y, p3.z - p1.z};
  const float u = (c1.x * c2.y * c3.z + c1.y * c2.z * c3.x + c1.z * c2.x * c3.y) -
                  (c3.x * c2.y * c1.z + c3.y * c2.z * c1.x + c3.z * c2.x * c1.y);
  return u;
}

bool visibilidad(const escena& s, const cara_cub& cares, preal p) {
  return volum_cara(s, cares, p) > 0.0F;
}
