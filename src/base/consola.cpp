#include "base/consola.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include "base/fallada.h"

// The one call that differs between systems: a raw write to a descriptor. Windows translates
// each line end to CR LF unless the descriptor is in binary mode.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
namespace {
long escriure_descriptor(int fd, const char* p, std::size_t n) {
  return _write(fd, p, static_cast<unsigned>(n));
}
void preparar_descriptor(int fd) {
  _setmode(fd, _O_BINARY);
}
}  // namespace
#else
#include <unistd.h>
namespace {
long escriure_descriptor(int fd, const char* p, std::size_t n) {
  return ::write(fd, p, n);
}
void preparar_descriptor(int /*fd*/) {}
}  // namespace
#endif

#ifdef PIPE_BUF
static_assert(kMidaBlocConsola <= PIPE_BUF, "a pipe must keep each write whole");
#endif

namespace {

int g_descriptor = 1;
std::FILE* g_fitxer = nullptr;  // a test's stream instead of the descriptor
bool g_preparat = false;        // the descriptor's mode is set
bool g_trencada = false;        // a write has failed: everything is dropped from then on

// What is written and not yet handed over: whole lines, then the line begun.
char g_bloc[kMidaBlocConsola];
std::size_t g_mida = 0;
std::size_t g_linies = 0;  // bytes up to just after the last line end held, 0 when none

[[noreturn]] void trencar(const char* motiu) {
  g_trencada = true;
  g_mida = 0;
  g_linies = 0;
  fallar("cannot write the console output: %s", motiu);
}

// Writes p[0..n) whole: a signal before the first byte and a partial write both go on with
// what is left.
void escriure_tot(const char* p, std::size_t n) {
  if (g_fitxer != nullptr) {
    if (std::fwrite(p, 1, n, g_fitxer) != n) trencar(std::strerror(errno != 0 ? errno : EIO));
    return;
  }
  if (!g_preparat) {
    preparar_descriptor(g_descriptor);
    g_preparat = true;
  }
  while (n > 0) {
    const long fet = escriure_descriptor(g_descriptor, p, n);
    if (fet < 0 && errno == EINTR) continue;
    if (fet < 0) trencar(std::strerror(errno));
    if (fet == 0) trencar("the descriptor took no bytes");
    p += fet;
    n -= static_cast<std::size_t>(fet);
  }
}

// Hands over the whole lines held, or everything when tot.
void lliurar(bool tot) {
  const std::size_t n = tot ? g_mida : g_linies;
  if (n == 0) return;
  escriure_tot(g_bloc, n);
  std::memmove(g_bloc, g_bloc + n, g_mida - n);
  g_mida -= n;
  g_linies = 0;  // what is left holds no line end
}

void afegir(const char* t, std::size_t n) {
  if (g_trencada) return;
  while (n > 0) {
    // A full block goes out up to its last line end; one line that fills it goes in pieces.
    if (g_mida == sizeof g_bloc) lliurar(g_linies == 0);
    const std::size_t cap = sizeof g_bloc - g_mida;
    const std::size_t tros = n < cap ? n : cap;
    std::memcpy(g_bloc + g_mida, t, tros);
    for (std::size_t i = tros; i > 0; --i) {
      if (t[i - 1] == '\n') {
        g_linies = g_mida + i;
        break;
      }
    }
    g_mida += tros;
    t += tros;
    n -= tros;
  }
}

void canviar(int fd, std::FILE* f) {
  try {
    buidar_consola();
  } catch (const fallada&) {
    // Only tests change the destination, in their set-up and tear-down.
  }
  g_descriptor = fd < 0 ? 1 : fd;
  g_fitxer = f;
  g_preparat = false;
  g_trencada = false;
  g_mida = 0;
  g_linies = 0;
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
}

void escriure_linia(const char* t) {
  escriure_text(t);
  escriure_fi_linia();
}

void buidar_consola() {
  if (g_trencada) return;
  lliurar(true);
  if (g_fitxer != nullptr && std::fflush(g_fitxer) != 0) {
    trencar(std::strerror(errno != 0 ? errno : EIO));
  }
}

void consola_descriptor(int fd) {
  canviar(fd, nullptr);
}

void consola_destinacio(std::FILE* f) {
  canviar(1, f);
}
