// The X11 backend's window thread. A stand-in until the backend is written: it opens nothing.

#include "platform/x11/finestra_x11.h"

#include <cstdio>

#include "platform/platform.h"

namespace {

void preparar() {}

std::int32_t obrir(char* motiu, std::size_t n) {
  std::snprintf(motiu, n, "the x11 backend is not built yet");
  return kWindowNotOpen;
}

void bucle(estat_finestra& /*e*/) {}
void acabar(int /*estat*/) {}
void despertar() {}

}  // namespace

const finestra_backend kFinestraX11{"x11", preparar, obrir, bucle, acabar, despertar};
