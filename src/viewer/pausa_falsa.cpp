// The pause of the in-process tests: it moves the fake window's clock on and never sleeps.

#include "graphics/fake_adagraph.h"
#include "scene/consola.h"
#include "viewer/pausa.h"

void pausa(std::int32_t ms) {
  buidar_consola();
  fake_avancar(ms);
}
