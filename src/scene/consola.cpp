#include "scene/consola.h"

namespace {
std::FILE* g_sortida = nullptr;

std::FILE* sortida() {
  return g_sortida != nullptr ? g_sortida : stdout;
}
}  // namespace

void escriure_text(const char* t) {
  std::fputs(t, sortida());
}

void escriure_enter(std::int32_t n) {
  std::fprintf(sortida(), "%11d", static_cast<int>(n));
}

void escriure_fi_linia() {
  std::fputc('\n', sortida());
}

void escriure_linia(const char* t) {
  escriure_text(t);
  escriure_fi_linia();
}

void buidar_consola() {
  std::fflush(sortida());
}

void consola_destinacio(std::FILE* f) {
  g_sortida = f;
}
