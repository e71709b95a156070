// The two threads of a real backend: the window on the process's main thread, the system's
// entry on a second one (lliurament.h draws how they meet).

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "platform/fil_finestra.h"
#include "platform/lliurament.h"
#include "platform/platform.h"

namespace {

// The window's backend for this run, chosen before the system's thread starts.
std::atomic<const finestra_backend*> g_backend{nullptr};

// The main thread's work: open the window when the entry asks for it, then keep it alive.
void servir(const finestra_backend& b, estat_finestra& e) {
  if (!esperar_demanda(e)) return;
  char motiu[kMidaMotiu] = {};
  const std::int32_t resultat = b.obrir(motiu, sizeof motiu);
  contestar(e, resultat, motiu);
  if (resultat >= 0 && !obertura_encallada(e)) {
    b.bucle(e);
    return;
  }
  esperar_fi(e);
}

void executar_entrada(int (*entrada)()) {
  const int estat = entrada();
  estat_finestra& e = finestra_compartida();
  // The window thread is stuck opening a display that never answered: nothing it holds is
  // waited for. The entry has written its trace and its message already.
  if (obertura_encallada(e)) std::_Exit(estat);
  // The end is a wait too: the last picture is handed over whole.
  if (e.oberta) lliurar_imatge(e);
  acabar_entrada(e, estat);
  despertar_finestra();
}

}  // namespace

void despertar_finestra() {
  const finestra_backend* b = g_backend.load();
  if (b != nullptr) b->despertar();
}

int plat_executar(int (*entrada)()) {
  estat_finestra& e = finestra_compartida();
  const finestra_backend& b = triar_finestra();
  g_backend = &b;
  b.preparar();
  // A local thread: when the window is closed the program ends with it still joinable, and no
  // destructor of static storage ever sees it.
  std::thread fil;
  try {
    fil = std::thread(executar_entrada, entrada);
  } catch (const std::system_error& err) {
    std::fprintf(stderr, "cub: CREATE_THREAD_FAILED: %s\n", err.what());
    return 1;
  }
  servir(b, e);
  fil.join();
  b.acabar(e.estat_sortida);
  return e.estat_sortida;
}
