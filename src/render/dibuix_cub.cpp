#include "render/dibuix_cub.h"

#include "clip/dibuixarrecta.h"
#include "render/projeccio.h"
#include "render/visibilitat.h"

namespace {

// The lid's outline by corner number: the free edge 1-2 and the sides 1-3 and 2-4. The hinge
// 3-4 is left out: it is the cube's edge 5-6.
constexpr int kContornTapa[3][2] = {{1, 2}, {1, 3}, {2, 4}};

bool es_vertex_de(std::int32_t n, const cara_cub& f) {
  return n == f.p1 || n == f.p2 || n == f.p3 || n == f.p4;
}

}  // namespace

void dibuixar_cub(const escena& s, color_type color) {
  // Every vertex is projected before any face is tested.
  taula<p2d, 8> pp;
  for (int i = 1; i <= 8; ++i) pp[i] = projectar(s, s.c.punts_cub[i]);

  // An edge shared by two visible faces is drawn once in each face's pass, always from
  // pinici to pfi, so both passes cover the same pixels.
  for (int i = 1; i <= 6; ++i) {
    if (!visibilidad(s, s.c.cares[i], s.puntvisio)) continue;
    for (int j = 1; j <= 12; ++j) {
      const aresta& ar = s.c.aresta[j];
      if (es_vertex_de(ar.pinici, s.c.cares[i]) && es_vertex_de(ar.pfi, s.c.cares[i])) {
        dibuixarrecta(s, pp[ar.pinici], pp[ar.pfi], color);
      }
    }
  }
}

void borrar_cub(const escena& s) {
  dibuixar_cub(s, BLACK);
}

void dibuixar_tapa(const escena& s, const taulapuntstapa2d& punts, color_type color) {
  for (const auto& [i, j] : kContornTapa) dibuixarrecta(s, punts[i], punts[j], color);
}

void dibuixar_tapa_nova(escena& s) {
  // The corners are drawn from the stored points, so the lid is later erased where it was drawn.
  for (int i = 1; i <= 4; ++i) s.puntspant2[i] = projectar(s, s.c.punts_tapa[i]);
  dibuixar_tapa(s, s.puntspant2, WHITE);
}

void borrar_tapa(const escena& s) {
  // The stored points, not a new projection: the lid is erased where it was drawn.
  dibuixar_tapa(s, s.puntspant2, BLACK);
}

void dibuixar_cub_e(const escena& s, color_type color) {
  taula<p2d, 24> pp;
  for (int f = 1; f <= 6; ++f) {
    const cara_cub2& cara = s.c.cares2[f];
    pp[4 * f - 3] = projectar(s, cara.p1);
    pp[4 * f - 2] = projectar(s, cara.p2);
    pp[4 * f - 1] = projectar(s, cara.p3);
    pp[4 * f] = projectar(s, cara.p4);
    dibuixarrecta(s, pp[4 * f - 3], pp[4 * f - 2], color);
    dibuixarrecta(s, pp[4 * f - 2], pp[4 * f - 1], color);
    dibuixarrecta(s, pp[4 * f - 1], pp[4 * f], color);
    dibuixarrecta(s, pp[4 * f], pp[4 * f - 3], color);
  }
}
