// The Linux program's choice of window system: native Wayland or X11, both linked in, one
// chosen at start (linux/ordre.h says how). The chosen table is itself a table of plain
// functions that hands each call to the backend whose window opened.

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/citar.h"
#include "platform/estat.h"
#include "platform/fil_finestra.h"
#include "platform/linux/ordre.h"
#include "platform/platform.h"
#include "platform/posix/termini.h"
#include "platform/wayland/finestra_wayland.h"
#include "platform/x11/finestra_x11.h"

namespace {

// The backends to try, in order, and the one whose window is open.
const finestra_backend* g_ordre[2] = {};
int g_n = 0;
std::atomic<const finestra_backend*> g_oberta{nullptr};
// A value of the user's that names no backend: the opening fails with it.
char g_desconegut[kMidaMotiu] = {};

// Wayland's default display, a socket in the runtime folder, when nothing names one.
bool socol_wayland() {
  const char* carpeta = std::getenv("XDG_RUNTIME_DIR");
  if (carpeta == nullptr || carpeta[0] != '/') return false;
  char cami[4096];
  const int n = std::snprintf(cami, sizeof cami, "%s/wayland-0", carpeta);
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof cami) return false;
  struct stat s {};
  return stat(cami, &s) == 0 && S_ISSOCK(s.st_mode);
}

void triar() {
  entorn_finestra e;
  e.cub_backend = std::getenv("CUB_BACKEND");
  e.sdl_videodriver = std::getenv("SDL_VIDEODRIVER");
  e.wayland_display = std::getenv("WAYLAND_DISPLAY");
  // A compositor that started the program may hand it its connection instead of a name.
  const char* socol = std::getenv("WAYLAND_SOCKET");
  e.socol_wayland =
      (socol != nullptr && socol[0] != '\0') || (e.wayland_display == nullptr && socol_wayland());
  const ordre_finestra o = triar_ordre(e);
  if (o.n == 0) {
    char valor[kMidaMotiu / 2];
    std::snprintf(g_desconegut, sizeof g_desconegut,
                  "%s=%s names no window system this program has (x11, wayland)", o.variable,
                  citar(valor, sizeof valor, o.valor));
    return;
  }
  for (int i = 0; i < o.n; ++i) {
    g_ordre[g_n++] = o.ordre[i] == sistema_finestra::wayland ? &kFinestraWayland : &kFinestraX11;
  }
}

// The display's time limit, read before anything starts: a value that is no limit ends the
// program here, as a bad argument does.
void llegir_limit() {
  const char* text = std::getenv(kVariableTermini);
  termini_pantalla t;
  if (!llegir_termini(text, t)) {
    char valor[kMidaMotiu / 2];
    std::fprintf(stderr, "cub: %s=%s is not a number of seconds from 0 to 86400 (0: no limit)\n",
                 kVariableTermini, citar(valor, sizeof valor, text));
    std::exit(2);
  }
  posar_termini(finestra_compartida(), t.ns, t.mostrat, temps_propi_fil_principal,
                altre_fil_a_punt);
}

void preparar() {
  llegir_limit();
  triar();
  for (int i = 0; i < g_n; ++i) g_ordre[i]->preparar();
}

std::int32_t obrir(char* motiu, std::size_t n) {
  if (g_desconegut[0] != '\0') {
    std::snprintf(motiu, n, "%s", g_desconegut);
    return kWindowNotOpen;
  }
  const finestra_backend* oberta = nullptr;
  const std::int32_t resultat = obrir_en_ordre(g_ordre, g_n, motiu, n, oberta);
  g_oberta = oberta;
  return resultat;
}

void bucle(estat_finestra& e) {
  g_oberta.load()->bucle(e);
}

void acabar(int estat) {
  const finestra_backend* b = g_oberta.load();
  if (b != nullptr) b->acabar(estat);
}

void despertar() {
  const finestra_backend* b = g_oberta.load();
  if (b != nullptr) b->despertar();
}

constexpr finestra_backend kTria{"linux", preparar, obrir, bucle, acabar, despertar};

}  // namespace

const finestra_backend& triar_finestra() {
  return kTria;
}
