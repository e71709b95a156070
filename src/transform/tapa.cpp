#include "transform/tapa.h"

#include "transform/rotacio.h"

void obrir_tapa(escena& s, preal u, preal p, float angle_rot) {
  const matriu_rotacio m = fer_matriu(u, angle_rot);

  // Both free corners turn or neither, so an overflow never leaves a NaN corner behind.
  const preal girat1 = girar_punt(m, s.c.punts_tapa[1], p);
  const preal girat2 = girar_punt(m, s.c.punts_tapa[2], p);
  if (es_finit(girat1) && es_finit(girat2)) {
    s.c.punts_tapa[1] = girat1;
    s.c.punts_tapa[2] = girat2;
  }

  // The hinge corners follow the cube, whatever it has been turned by.
  s.c.punts_tapa[3] = s.c.punts_cub[5];
  s.c.punts_tapa[4] = s.c.punts_cub[6];
}
