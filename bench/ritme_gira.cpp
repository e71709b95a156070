// KeyHit's rhythm for the viewer's spinning copy, cub_gira: no poll ever waits, so a loop that
// polls spins, which is what the idle figure compares the real rhythm (src/platform/ritme.cpp)
// with. The same functions, linked in its place.

#include "platform/ritme.h"

bool espera_consulta(ritme_consultes& /*r*/, std::chrono::steady_clock::time_point /*ara*/) {
  return false;
}

void consulta_buida(ritme_consultes& r, std::chrono::steady_clock::time_point ara) {
  r.darrera = ara;
}

void altra_crida(ritme_consultes& r) {
  r.buides = 0;
}

bool consultar_cua(ritme_consultes& r, cua_tecles& q) {
  if (cua_mida(q) == 0) {
    consulta_buida(r, std::chrono::steady_clock::now());
    return false;
  }
  altra_crida(r);
  return true;
}
