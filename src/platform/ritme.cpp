#include "platform/ritme.h"

namespace {

// A poll this long after the last one's return follows work of the caller's own.
constexpr std::chrono::milliseconds kFeina{20};
// Two polls in a row only look: an animation polls once after its pause and once before its
// next step.
constexpr int kGratuites = 2;

}  // namespace

bool espera_consulta(ritme_consultes& r, std::chrono::steady_clock::time_point ara) {
  if (r.buides > 0 && ara - r.darrera > kFeina) r.buides = 0;
  return r.buides >= kGratuites;
}

void consulta_buida(ritme_consultes& r, std::chrono::steady_clock::time_point ara) {
  if (r.buides < kGratuites) ++r.buides;
  r.darrera = ara;
}

void altra_crida(ritme_consultes& r) {
  r.buides = 0;
}

bool consultar_cua(ritme_consultes& r, cua_tecles& q) {
  if (espera_consulta(r, std::chrono::steady_clock::now())) {
    cua_esperar(q);
  } else if (cua_mida(q) == 0) {
    consulta_buida(r, std::chrono::steady_clock::now());
    return false;
  }
  altra_crida(r);
  return true;
}
