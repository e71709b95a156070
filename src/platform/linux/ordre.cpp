#include "platform/linux/ordre.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace {

bool buit(const char* text) {
  return text == nullptr || text[0] == '\0';
}

bool per_nom(const char* nom, sistema_finestra& s) {
  if (std::strcmp(nom, "x11") == 0) {
    s = sistema_finestra::x11;
    return true;
  }
  if (std::strcmp(nom, "wayland") == 0) {
    s = sistema_finestra::wayland;
    return true;
  }
  return false;
}

}  // namespace

ordre_finestra triar_ordre(const entorn_finestra& e) {
  ordre_finestra o;
  // A value of either that names nothing is an error even when the other names a backend: a
  // typing mistake never passes unseen.
  sistema_finestra forcat = sistema_finestra::x11, antic = sistema_finestra::x11;
  if (!buit(e.cub_backend) && !per_nom(e.cub_backend, forcat)) {
    o.variable = "CUB_BACKEND";
    o.valor = e.cub_backend;
    return o;
  }
  if (!buit(e.sdl_videodriver) && !per_nom(e.sdl_videodriver, antic)) {
    o.variable = "SDL_VIDEODRIVER";
    o.valor = e.sdl_videodriver;
    return o;
  }
  if (!buit(e.cub_backend) || !buit(e.sdl_videodriver)) {
    o.n = 1;
    o.ordre[0] = !buit(e.cub_backend) ? forcat : antic;
    return o;
  }
  const bool wayland = !buit(e.wayland_display) || e.socol_wayland;
  o.n = 2;
  o.ordre[0] = wayland ? sistema_finestra::wayland : sistema_finestra::x11;
  o.ordre[1] = wayland ? sistema_finestra::x11 : sistema_finestra::wayland;
  return o;
}

std::int32_t obrir_en_ordre(const finestra_backend* const* ordre, int n, char* motiu,
                            std::size_t mida, const finestra_backend*& oberta) {
  oberta = nullptr;
  if (mida > 0) motiu[0] = '\0';
  std::int32_t resultat = kWindowNotOpen;
  std::size_t fet = 0;
  for (int i = 0; i < n; ++i) {
    char m[kMidaMotiu] = {};
    resultat = ordre[i]->obrir(m, sizeof m);
    if (resultat >= 0) {
      oberta = ordre[i];
      if (mida > 0) motiu[0] = '\0';
      return resultat;
    }
    if (fet + 1 >= mida) continue;
    // Each backend's reason in turn; the first leaves room for the second's.
    const std::size_t lloc = i + 1 < n ? (mida - fet) / 2 : mida - fet;
    const int escrit =
        n > 1 ? std::snprintf(motiu + fet, lloc, "%s%s: %s", i > 0 ? "; " : "", ordre[i]->nom, m)
              : std::snprintf(motiu + fet, lloc, "%s", m);
    if (escrit < 0) continue;
    if (static_cast<std::size_t>(escrit) < lloc) {
      fet += static_cast<std::size_t>(escrit);
    } else {
      // Cut: the mark of the cut ends what fitted.
      fet += lloc - 1;
      if (lloc > 4) std::memcpy(motiu + fet - 3, "\xE2\x80\xA6", 3);
    }
  }
  return resultat;
}
