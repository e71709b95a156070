#include "platform/obertura.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

std::int32_t demanar_obertura(obertura& o, char (&motiu)[kMidaMotiu]) {
  std::unique_lock<std::mutex> l(o.m);
  motiu[0] = '\0';
  if (o.demanada) {
    if (o.oberta) return kWindowAlreadyOpen;
  } else {
    o.demanada = true;
    o.cv.notify_all();
    o.cv.wait(l, [&o] { return o.contestada; });
  }
  if (o.resultat < 0) std::memcpy(motiu, o.motiu, sizeof motiu);
  return o.resultat;
}

bool esperar_demanda(obertura& o) {
  std::unique_lock<std::mutex> l(o.m);
  o.cv.wait(l, [&o] { return o.demanada || o.acabada; });
  return !o.acabada;
}

void contestar(obertura& o, std::int32_t resultat, const char (&motiu)[kMidaMotiu]) {
  {
    std::lock_guard<std::mutex> l(o.m);
    o.resultat = resultat;
    o.contestada = true;
    std::memcpy(o.motiu, motiu, sizeof motiu);
    o.oberta = resultat >= 0;
  }
  o.cv.notify_all();
}

void anunciar_pantalla(obertura& o, const char* nom) {
  std::lock_guard<std::mutex> l(o.m);
  std::snprintf(o.pantalla, sizeof o.pantalla, "%s", nom != nullptr ? nom : "");
}

void esperar_fi(obertura& o) {
  std::unique_lock<std::mutex> l(o.m);
  o.cv.wait(l, [&o] { return o.acabada; });
}

bool entrada_acabada(obertura& o) {
  std::lock_guard<std::mutex> l(o.m);
  return o.acabada;
}

void acabar_entrada(obertura& o, int estat) {
  {
    std::lock_guard<std::mutex> l(o.m);
    o.acabada = true;
    o.estat_sortida = estat;
  }
  o.cv.notify_all();
}
