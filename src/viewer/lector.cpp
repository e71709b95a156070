#include "viewer/lector.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>

#ifndef _WIN32
#include <poll.h>
#endif

#include "base/consola.h"
#include "base/fallada.h"
#include "base/terminal.h"
#include "graphics/finestra.h"

namespace {

std::FILE* g_origen = nullptr;

// The start of the input that turned out to be no byte-order mark, held here to be read
// again (the stream itself promises to take back one character only).
int g_tornat = EOF;
bool g_inici = true;            // nothing read from this origin yet
bool g_tornat_al_flux = false;  // the character after the last number went back to the stream

std::FILE* origen() {
  return g_origen != nullptr ? g_origen : stdin;
}

// At a terminal each character is taken from the system as it is read, so that what was typed
// and not read yet is all in the terminal's queue, where descartar_teclejat drops it. Set before
// the first read of an origin (standard input's first read of all).
void preparar_origen() {
  if (!es_terminal(origen())) return;
  if (origen() == stdin) {
    static bool preparat = false;
    if (preparat) return;
    preparat = true;
  }
  std::setvbuf(origen(), nullptr, _IONBF, 0);
}

// True after waiting until a non-blocking input has something to read (left so by an earlier
// program on the terminal, or a parent's pipe): it is read as a blocking one would be.
bool esperar_entrada(std::FILE* f) {
#ifdef _WIN32
  (void)f;
  return false;
#else
  if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
  pollfd d{fileno(f), POLLIN, 0};
  while (poll(&d, 1, -1) < 0 && errno == EINTR) {
  }
  std::clearerr(f);
  return true;
#endif
}

// The next character from the origin itself. A read error is no end of the input: it is a
// failure of its own, with its reason.
int llegir_caracter() {
  for (;;) {
    errno = 0;
    g_tornat_al_flux = false;
    const int c = std::fgetc(origen());
    if (c != EOF || std::ferror(origen()) == 0) return c;
    if (!esperar_entrada(origen())) {
      fallar("cannot read the console input: %s", std::strerror(errno));
    }
  }
}

// The next character of the input, or EOF at its end. One UTF-8 byte-order mark at the very
// start (what some editors put first in a text file) is skipped.
int seguent() {
  if (g_tornat != EOF) {
    const int c = g_tornat;
    g_tornat = EOF;
    return c;
  }
  if (!g_inici) return llegir_caracter();
  g_inici = false;
  preparar_origen();
  // An origin handed back part read (a test's) is not at its start; a pipe or a terminal tells
  // no position, and is read from its start.
  if (std::ftell(origen()) > 0) return llegir_caracter();
  const int c0 = llegir_caracter();
  if (c0 != 0xEF) return c0;
  const int c1 = llegir_caracter();
  if (c1 != 0xBB) {
    if (c1 != EOF) std::ungetc(c1, origen());
    return c0;
  }
  const int c2 = llegir_caracter();
  if (c2 == 0xBF) return llegir_caracter();
  // No mark: the three are read again in their order.
  if (c2 != EOF) std::ungetc(c2, origen());
  g_tornat = c1;
  return c0;
}

bool es_blanc(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool es_digit(int c) {
  return c >= '0' && c <= '9';
}

// The number as it is scanned. text holds it with any '+' left out (from_chars takes none);
// llegit holds everything read, for the failure message.
struct lexema {
  char text[kLlargariaMaxima + 1];
  int mida;
  char llegit[64];
  int mida_llegit;
  bool tallat;  // more was read than llegit holds
  // Where the first significant digit lies: its power of ten, before the exponent.
  std::int64_t potencia;
  bool digit_significatiu;
  std::int64_t exponent;  // saturated, so a long run of exponent digits cannot overflow
};

constexpr int kMidaLlegit = static_cast<int>(sizeof lexema::llegit) - 1;

void recordar(lexema& l, int c) {
  if (l.mida_llegit == kMidaLlegit) {
    l.tallat = true;
    return;
  }
  l.llegit[l.mida_llegit++] = static_cast<char>(c);
  l.llegit[l.mida_llegit] = '\0';
}

// What was read, with the bytes that would garble a terminal shown as \xNN.
const char* mostrar(const lexema& l, char (&sortida)[4 * sizeof lexema::llegit]) {
  int n = 0;
  for (int i = 0; i < l.mida_llegit; ++i) {
    const auto c = static_cast<unsigned char>(l.llegit[i]);
    if (c >= 32 && c < 127 && c != '"' && c != '\\') {
      sortida[n++] = static_cast<char>(c);
    } else {
      std::snprintf(sortida + n, 5, "\\x%02X", c);
      n += 4;
    }
  }
  sortida[n] = '\0';
  return sortida;
}

[[noreturn]] void fallar_lexema(const char* motiu, const lexema& l) {
  char text[4 * sizeof lexema::llegit];
  fallar("%s: read \"%s%s\"", motiu, mostrar(l, text), l.tallat ? "..." : "");
}

// A character that cannot go on the number: the rest of the word goes into the message, since
// the program ends anyway.
[[noreturn]] void fallar_mal_format(lexema& l, int c) {
  while (c != EOF && !es_blanc(c) && !l.tallat) {
    recordar(l, c);
    if (!l.tallat) c = seguent();
  }
  fallar_lexema("malformed real number at the console", l);
}

void afegir(lexema& l, int c) {
  recordar(l, c);
  if (c == '+') return;
  if (l.mida == kLlargariaMaxima) {
    static_assert(kLlargariaMaxima == 1000, "the message names the limit");
    fallar_lexema("real number at the console longer than 1000 characters", l);
  }
  l.text[l.mida++] = static_cast<char>(c);
}

// One run of digits; fraccio tells whether it follows the point. Returns the character after.
int llegir_digits(lexema& l, int c, bool fraccio, int& quants) {
  quants = 0;
  while (es_digit(c)) {
    if (!l.digit_significatiu) {
      if (fraccio) --l.potencia;  // each digit after the point is one power of ten lower
      l.digit_significatiu = c != '0';
    } else if (!fraccio) {
      ++l.potencia;  // each further digit before the point raises the first one
    }
    afegir(l, c);
    ++quants;
    c = seguent();
  }
  return c;
}

int llegir_exponent(lexema& l, int c) {
  afegir(l, c);  // the E or e
  c = seguent();
  bool negatiu = false;
  if (c == '+' || c == '-') {
    negatiu = c == '-';
    afegir(l, c);
    c = seguent();
  }
  if (!es_digit(c)) fallar_mal_format(l, c);
  std::int64_t valor = 0;
  while (es_digit(c)) {
    if (valor < 1000000000) valor = valor * 10 + (c - '0');
    afegir(l, c);
    c = seguent();
  }
  l.exponent = negatiu ? -valor : valor;
  return c;
}

// Scans sign, mantissa and exponent; returns the first character after the number.
int escanejar(lexema& l) {
  int c = seguent();
  while (es_blanc(c)) c = seguent();
  if (c == EOF) fallar("end of the console input: a real number was expected");
  if (c == '+' || c == '-') {
    afegir(l, c);
    c = seguent();
  }
  int enters = 0, decimals = 0;
  c = llegir_digits(l, c, false, enters);
  if (c == '.') {
    afegir(l, c);
    c = llegir_digits(l, seguent(), true, decimals);
  }
  if (enters == 0 && decimals == 0) fallar_mal_format(l, c);
  if (c == 'e' || c == 'E') c = llegir_exponent(l, c);
  return c;
}

// from_chars reports both overflow and a result that rounds to zero as out of range; only the
// first lies beyond the single-precision range. The first significant digit's power of ten
// tells them apart: both limits lie far from 10^0.
bool massa_petit(const lexema& l) {
  return l.potencia + l.exponent < 0;
}

// LLVM's C++ library (the web build's) has no floating-point from_chars. There the C library's
// strtof reads the same text, correctly rounded as from_chars is, under the C locale, which the
// program never changes; the scan has already admitted only a decimal number it takes whole.
#ifdef _LIBCPP_VERSION
struct resultat_conversio {
  const char* ptr;
  std::errc ec;
};

resultat_conversio convertir(const char* inici, const char* fi, float& valor) {
  char* final = nullptr;
  const float v = std::strtof(inici, &final);
  // A result that rounds to zero comes back as a zero of its sign, as the caller makes it.
  if (std::isinf(v)) return {final, std::errc::result_out_of_range};
  valor = v;
  return {final, fi == final ? std::errc() : std::errc::invalid_argument};
}
#else
std::from_chars_result convertir(const char* inici, const char* fi, float& valor) {
  return std::from_chars(inici, fi, valor);
}
#endif

}  // namespace

float llegir_real() {
  buidar_consola();  // the prompt must be out before the read waits
  mostrar_imatge();  // and the picture on the screen
  lexema l{};
  const int seguent = escanejar(l);
  // The rest of the line stays for the next read.
  if (seguent != EOF) {
    std::ungetc(seguent, origen());
    g_tornat_al_flux = true;
  }

  float valor = 0.0F;
  const auto [fi, error] = convertir(l.text, l.text + l.mida, valor);
  if (error == std::errc::result_out_of_range && massa_petit(l)) {
    return l.text[0] == '-' ? -0.0F : 0.0F;
  }
  if (error == std::errc::result_out_of_range) {
    fallar_lexema("real number out of the single-precision range at the console", l);
  }
  // The scan admits only what from_chars takes whole; anything else would be a slip of ours.
  if (error != std::errc() || fi != l.text + l.mida) {
    fallar_lexema("malformed real number at the console", l);
  }
  return valor;
}

void descartar_entrada_teclejada() {
  if (g_inici) preparar_origen();
  if (!es_terminal(origen())) return;
  // What the terminal gave and no read took: the character after the last number, given back
  // to the stream (taking it cannot wait), then what is still in the terminal's queue (the
  // stream holds nothing more: it is unbuffered at a terminal).
  if (g_tornat_al_flux) std::fgetc(origen());
  g_tornat_al_flux = false;
  g_tornat = EOF;
  descartar_teclejat(origen());
}

void lector_origen(std::FILE* f) {
  g_origen = f;
  g_tornat = EOF;
  g_inici = true;
  g_tornat_al_flux = false;
}

bool entrada_teclejada() {
  return es_terminal(origen());
}
