#include "memoria_consola.h"

#include <cstdio>
#include <cstdlib>

#include "base/consola.h"

namespace {

char g_memoria[8 << 20];
std::FILE* g_sortida = nullptr;

}  // namespace

void consola_a_memoria() {
  if (g_sortida == nullptr) {
    g_sortida = fmemopen(g_memoria, sizeof g_memoria, "w");
    if (g_sortida == nullptr) {
      std::perror("fmemopen");
      std::exit(1);
    }
  }
  consola_destinacio(g_sortida);
}

void rebobinar_consola() {
  std::rewind(g_sortida);
}

void consola_a_sortida() {
  consola_destinacio(nullptr);
  if (g_sortida != nullptr) std::rewind(g_sortida);
}
