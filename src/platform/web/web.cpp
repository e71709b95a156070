// The web backend: the window is the page's canvas and the program runs on the browser's one
// thread, called directly as the fake calls it. Every wait (KeyHit's wait for a press, the
// pause, the console's read) hands the browser its thread back through Asyncify and resumes
// when the page says a press, the time or a line has come, so the page never spins and needs no
// shared memory. The page's side of each call is in pagina.js (Module.pagina).

#include <emscripten.h>
#include <poll.h>

#include <chrono>

#include "platform/crides.h"
#include "platform/estat.h"
#include "platform/lliurament.h"
#include "platform/platform.h"
#include "platform/ritme.h"

// The page's side. Each takes what it needs straight from the module's memory.
// clang-format off
EM_JS(void, pagina_mostrar, (const std::uint8_t* files, int x0, int y0, int x1, int y1), {
  Module['pagina'].mostrar(HEAPU8, files, x0, y0, x1, y1);
});
// Moves the presses typed since the last call into codis (at most n), each code with 256 added
// for a held key's auto-repeat; returns how many.
EM_JS(int, pagina_tecles, (std::int32_t* codis, int n), {
  return Module['pagina'].tecles(HEAP32, codis >> 2, n);
});
// The program has ended with this status: the page says so.
EM_JS(void, pagina_acabar, (int estat), {
  Module['pagina'].acabar(estat);
});
EM_ASYNC_JS(void, pagina_esperar_tecla, (), {
  await Module['pagina'].esperarTecla();
});
EM_ASYNC_JS(void, pagina_pausa, (int ms), {
  await Module['pagina'].pausa(ms);
});
EM_ASYNC_JS(void, pagina_esperar_entrada, (), {
  await Module['pagina'].esperarEntrada();
});
// clang-format on

// The picture drawn, the one handed over and the presses, as a real backend keeps them; one
// thread uses them, so their locks never wait.
estat_finestra& finestra_compartida() {
  static estat_finestra e;
  return e;
}

namespace {

// The picture the canvas shows, as palette indices: the page turns the rows that changed into
// colours.
imatge g_mostrada;

// The system stops drawing to wait: the canvas gets what changed, at once, so a key's new
// picture is there by the browser's next frame.
void lliurar() {
  estat_finestra& e = finestra_compartida();
  if (!e.oberta) return;
  lliurar_imatge(e);
  const rectangle r = prendre_imatge(e, g_mostrada);
  if (!es_buit(r)) pagina_mostrar(&g_mostrada.pixel[0][0], r.x0, r.y0, r.x1, r.y1);
}

// The presses the page has seen since the last call, into the queue (which drops a held key's
// repeats while a press waits, and presses beyond its capacity).
void recollir() {
  std::int32_t codis[64];
  int n = 0;
  do {
    n = pagina_tecles(codis, 64);
    for (int i = 0; i < n; ++i)
      cua_posar(finestra_compartida().cua, codis[i] & 255, codis[i] >= 256);
  } while (n == 64);
}

}  // namespace

// The entry's end reaches the page from here: under Asyncify main's own return comes back to
// no caller once the program has waited.
int plat_executar(int (*entrada)()) {
  const int estat = entrada();
  lliurar();
  pagina_acabar(estat);
  return estat;
}

std::int32_t CreateGraphWindow(std::int32_t /*mode*/) {
  estat_finestra& e = finestra_compartida();
  if (e.oberta) return kWindowAlreadyOpen;
  e.oberta = true;
  return 0;
}

std::int32_t KeyHit() {
  estat_finestra& e = finestra_compartida();
  if (!e.oberta) return kWindowNotOpen;
  lliurar();
  recollir();
  if (cua_mida(e.cua) == 0) {
    const auto ara = std::chrono::steady_clock::now();
    if (!espera_consulta(ritme_sistema(), ara)) {
      consulta_buida(ritme_sistema(), ara);
      return 0;
    }
    // The browser has the thread until a press comes: no frame or timer runs meanwhile.
    while (cua_mida(e.cua) == 0) {
      pagina_esperar_tecla();
      recollir();
    }
  }
  altra_crida(ritme_sistema());
  return 1;
}

std::int32_t GetKey() {
  estat_finestra& e = finestra_compartida();
  altra_crida(ritme_sistema());
  if (!e.oberta) return kWindowNotOpen;
  recollir();
  if (cua_mida(e.cua) == 0) return kWaitFailedError;  // no press to take
  return cua_treure(e.cua);
}

void plat_mostrar() {
  lliurar();
}

void plat_pausa(std::int32_t ms) {
  lliurar();
  altra_crida(ritme_sistema());
  pagina_pausa(ms);
}

// The console's read waits here. Standard input is the page's input line, a device that says
// "nothing yet" (EAGAIN) rather than block, and the reader then polls it as it polls any
// non-blocking input. This poll, which the link takes instead of the C library's, lets the
// browser run until the page has a line or the end of the input for it; any other descriptor is
// ready at once, as the C library's poll finds the page's devices.
extern "C" int poll(pollfd* fds, nfds_t n, int /*timeout*/) {
  for (nfds_t i = 0; i < n; ++i) {
    if (fds[i].fd == 0 && (fds[i].events & POLLIN) != 0) {
      lliurar();
      pagina_esperar_entrada();
    }
    fds[i].revents = static_cast<short>(fds[i].events & (POLLIN | POLLOUT));
  }
  return static_cast<int>(n);
}
