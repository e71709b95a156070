// The window library's plain functions that hand the picture over or wait, called on the
// system's thread, for every real backend (crides.cpp has the rest). The window itself lives on
// the main thread (each backend's window thread); these only share the picture handed over and
// the key queue.

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/crides.h"
#include "platform/fil_finestra.h"
#include "platform/lliurament.h"
#include "platform/platform.h"
#include "platform/ritme.h"

namespace {

// The system stops drawing to wait: the window gets the picture as it stands. The first time
// the window is always woken, since it may show itself only then, even with nothing drawn.
void lliurar(estat_finestra& e) {
  static bool primera = true;
  if (lliurar_imatge(e) || primera) despertar_finestra();
  primera = false;
}

}  // namespace

estat_finestra& finestra_compartida() {
  // Never destroyed: an exit may come while the other thread still waits on its members.
  union sense_destructor {
    estat_finestra e;
    sense_destructor() : e() {}
    ~sense_destructor() {}
  };
  static sense_destructor u;
  return u.e;
}

std::int32_t CreateGraphWindow(std::int32_t /*mode*/) {
  return demanar_obertura(finestra_compartida(), motiu_plataforma());
}

std::int32_t KeyHit() {
  estat_finestra& e = finestra_compartida();
  if (!e.oberta) return fallada_propia(kWindowNotOpen);
  lliurar(e);
  return consultar_cua(ritme_sistema(), e.cua) ? 1 : 0;
}

std::int32_t GetKey() {
  estat_finestra& e = finestra_compartida();
  altra_crida(ritme_sistema());
  if (!e.oberta) return fallada_propia(kWindowNotOpen);
  return cua_treure(e.cua);
}

void plat_mostrar() {
  estat_finestra& e = finestra_compartida();
  if (e.oberta) lliurar(e);
}

// The system's thread sleeps; the window thread goes on showing the picture and queueing keys.
void plat_pausa(std::int32_t ms) {
  plat_mostrar();
  altra_crida(ritme_sistema());
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
