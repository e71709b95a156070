#include "scene/consola.h"

#include <cstring>

namespace {

std::FILE* g_sortida = nullptr;

// The line being written. It goes to the stream in one call when it ends, so the stream only
// ever holds whole lines: the window thread may flush it and end the program at any moment.
char g_linia[kMidaLiniaConsola];
std::size_t g_mida = 0;

std::FILE* sortida() {
  return g_sortida != nullptr ? g_sortida : stdout;
}

void lliurar() {
  if (g_mida == 0) return;
  std::fwrite(g_linia, 1, g_mida, sortida());
  g_mida = 0;
}

void afegir(const char* t, std::size_t n) {
  while (n > 0) {
    if (g_mida == sizeof g_linia) lliurar();  // a line longer than the buffer goes in pieces
    const std::size_t cap = sizeof g_linia - g_mida;
    const std::size_t tros = n < cap ? n : cap;
    std::memcpy(g_linia + g_mida, t, tros);
    g_mida += tros;
    t += tros;
    n -= tros;
  }
}

}  // namespace

void escriure_text(const char* t) {
  afegir(t, std::strlen(t));
}

void escriure_enter(std::int32_t n) {
  // By hand: the clipper writes four of these per segment, and printf's parsing dominated.
  // The magnitude is taken in 64 bits, so the most negative value has one too.
  char text[11];
  std::int64_t resta = n < 0 ? -static_cast<std::int64_t>(n) : n;
  int i = sizeof text;
  do {
    text[--i] = static_cast<char>('0' + resta % 10);
    resta /= 10;
  } while (resta != 0);
  if (n < 0) text[--i] = '-';
  while (i > 0) text[--i] = ' ';  // an int32 takes at most 11 characters with its sign
  afegir(text, sizeof text);
}

void escriure_fi_linia() {
  afegir("\n", 1);
  lliurar();
}

void escriure_linia(const char* t) {
  escriure_text(t);
  escriure_fi_linia();
}

void buidar_consola() {
  lliurar();
  std::fflush(sortida());
}

void consola_destinacio(std::FILE* f) {
  lliurar();  // what was written so far belongs to the old stream
  g_sortida = f;
}
