// The displaced faces command ('e'): the six faces move apart along their normals, five
// yellow blinks, until a movement or lid command lets them blink again.

#include <cstdint>
#include <limits>

#include "base/consola.h"
#include "graphics/pausa.h"
#include "render/dibuix_cub.h"
#include "transform/normals.h"
#include "viewer/ordres.h"

namespace {

// Faces 3 to 6 keep the order of cares, so their normals point out of the cube; faces 1 and 2
// run the other way round, so those two move inwards.
constexpr int kVertexsCares2[6][4] = {
    {1, 2, 3, 4}, {8, 7, 6, 5}, {2, 6, 5, 1}, {4, 8, 7, 3}, {5, 8, 4, 1}, {7, 6, 2, 3},
};

void copiar_cares(escena& s) {
  const taulapuntscub& v = s.c.punts_cub;
  for (int f = 1; f <= 6; ++f) {
    const int* n = kVertexsCares2[f - 1];
    s.c.cares2[f] = {v[n[0]], v[n[1]], v[n[2]], v[n[3]]};
  }
}

// Every further 'e' counts one more. The count stops at the top of its range instead of
// overflowing: anything above 4 already means "no more blinks".
void comptar(escena& s) {
  if (s.control < std::numeric_limits<std::int32_t>::max()) ++s.control;
}

void escriure_comptador(std::int32_t n) {
  escriure_text("-------------------------CONTROL--------------------");
  escriure_enter(n);
  escriure_fi_linia();
}

void parpelleig(escena& s) {
  normalitzar_normal_exterior(s);
  dibuixar_cub_e(s, YELLOW);
  pausa(500);
  dibuixar_cub_e(s, BLACK);
  comptar(s);
  escriure_comptador(s.control);
}

}  // namespace

void ordre_cares(escena& s) {
  copiar_cares(s);
  borrar_tapa(s);
  borrar_cub(s);
  while (s.control <= 4) parpelleig(s);
  comptar(s);
  // Nothing is redrawn: the window stays empty until a command draws the cube again.
}
