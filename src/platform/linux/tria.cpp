// The Linux program's choice of window system: native Wayland or X11, both linked in, one
// chosen at start. The chosen table is itself a table of plain functions that hands each call
// to the backend whose window opened.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/fil_finestra.h"
#include "platform/platform.h"
#include "platform/wayland/finestra_wayland.h"
#include "platform/x11/finestra_x11.h"

namespace {

// The backends to try, in order, and the one whose window is open.
const finestra_backend* g_ordre[2] = {};
int g_n = 0;
std::atomic<const finestra_backend*> g_oberta{nullptr};
// A value of the user's that names no backend: the opening fails with it.
char g_desconegut[kMidaMotiu] = {};

bool buit(const char* text) {
  return text == nullptr || text[0] == '\0';
}

const finestra_backend* per_nom(const char* nom) {
  if (std::strcmp(nom, "x11") == 0) return &kFinestraX11;
  if (std::strcmp(nom, "wayland") == 0) return &kFinestraWayland;
  return nullptr;
}

// CUB_BACKEND forces one backend (SDL_VIDEODRIVER is its old name); otherwise Wayland first when
// a Wayland display is named, then X11.
void triar() {
  const char* forcat = std::getenv("CUB_BACKEND");
  const char* variable = "CUB_BACKEND";
  if (buit(forcat)) {
    forcat = std::getenv("SDL_VIDEODRIVER");
    variable = "SDL_VIDEODRIVER";
  }
  if (!buit(forcat)) {
    const finestra_backend* b = per_nom(forcat);
    if (b == nullptr) {
      std::snprintf(g_desconegut, sizeof g_desconegut,
                    "%s=%s names no window system this program has (x11, wayland)", variable,
                    forcat);
      return;
    }
    g_ordre[g_n++] = b;
    return;
  }
  if (!buit(std::getenv("WAYLAND_DISPLAY"))) {
    g_ordre[g_n++] = &kFinestraWayland;
    g_ordre[g_n++] = &kFinestraX11;
  } else {
    g_ordre[g_n++] = &kFinestraX11;
    g_ordre[g_n++] = &kFinestraWayland;
  }
}

void preparar() {
  triar();
  for (int i = 0; i < g_n; ++i) g_ordre[i]->preparar();
}

std::int32_t obrir(char* motiu, std::size_t n) {
  if (g_desconegut[0] != '\0') {
    std::snprintf(motiu, n, "%s", g_desconegut);
    return kWindowNotOpen;
  }
  std::int32_t resultat = kWindowNotOpen;
  std::size_t fet = 0;
  motiu[0] = '\0';
  for (int i = 0; i < g_n; ++i) {
    char m[kMidaMotiu] = {};
    resultat = g_ordre[i]->obrir(m, sizeof m);
    if (resultat >= 0) {
      g_oberta = g_ordre[i];
      return resultat;
    }
    // Each backend's reason, in the order tried.
    const int escrit = std::snprintf(motiu + fet, n - fet, "%s%s", fet > 0 ? "; " : "", m);
    if (escrit > 0) fet += static_cast<std::size_t>(escrit) < n - fet ? escrit : n - fet - 1;
  }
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
