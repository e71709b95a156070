// The Wayland backend's window thread. A stand-in until the backend is written: it opens nothing.

#include "platform/wayland/finestra_wayland.h"

#include <cstdio>

#include "platform/platform.h"

namespace {

void preparar() {}

std::int32_t obrir(char* motiu, std::size_t n) {
  std::snprintf(motiu, n, "the wayland backend is not built yet");
  return kWindowNotOpen;
}

void bucle(estat_finestra& /*e*/) {}
void acabar(int /*estat*/) {}
void despertar() {}

}  // namespace

const finestra_backend kFinestraWayland{"wayland", preparar, obrir, bucle, acabar, despertar};
