#include "viewer/principal.h"

#include <cstdio>

#include "base/consola.h"
#include "base/fallada.h"
#include "graphics/finestra.h"
#include "render/dibuix_cub.h"
#include "scene/ini_cub.h"
#include "viewer/ordres.h"

namespace {

void executar_ordre(escena& s, unsigned char codi) {
  for (const ordre& o : kOrdres) {
    if (o.codi == codi) {
      o.fer(s);
      return;
    }
  }
}

void bucle_tecles(escena& s) {
  // Polls without a pause of its own: the window library waits inside key_hit.
  while (s.opcio != 'S') {
    if (!key_hit()) continue;
    s.opcio = get_key();
    executar_ordre(s, s.opcio);
  }
}

}  // namespace

void principal(escena& s) {
  valors_inicials(s);
  std::int32_t x_max = 0, y_max = 0, x_char = 0, y_char = 0;
  ext_create_graph_window(x_max, y_max, x_char, y_char);  // the sizes are not used
  ini_cub(s);
  dibuixar_cub(s, WHITE);
  bucle_tecles(s);
}

int executar_cub() {
  escena s{};
  try {
    comprovar_versio();
    principal(s);
    buidar_consola();  // a trace that cannot be written is a failure too
  } catch (const fallada& f) {
    // The trace goes out before the message. If that flush is the first write to fail, both
    // failures are reported; the console drops everything after its first failure.
    fallada segona{};
    try {
      buidar_consola();
    } catch (const fallada& g) {
      segona = g;
    }
    std::fprintf(stderr, "cub: %s\n", f.text);
    if (segona.text[0] != '\0') std::fprintf(stderr, "cub: %s\n", segona.text);
    return 1;
  }
  return 0;
}
