#include "base/consola.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <thread>

#include "base/consola_acabament.h"
#include "base/fallada.h"

// What differs between systems: a raw write to a descriptor, the wait until it takes bytes
// again, whether it may take part of a write, and undoing a cut line in a file. Windows
// translates each line end to CR LF unless the descriptor is in binary mode.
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
// No descriptor of a Windows console program says EAGAIN, and no other thread waits on a block.
void esperar_descriptor(int /*fd*/) {}
bool talla_escriptures(int /*fd*/) {
  return false;
}
void desfer(int /*fd*/, std::size_t /*n*/) {}
}  // namespace
#else
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
namespace {
long escriure_descriptor(int fd, const char* p, std::size_t n) {
  return ::write(fd, p, n);
}
void preparar_descriptor(int /*fd*/) {}
// A descriptor left non-blocking (by an earlier program on the terminal, or a parent's pipe)
// is waited on as a blocking one would be; its real errors come from the write after.
void esperar_descriptor(int fd) {
  pollfd d{fd, POLLOUT, 0};
  while (poll(&d, 1, -1) < 0 && errno == EINTR) {
  }
}
// A pipe keeps each write of a block whole; a terminal, a socket or a file may take part of it.
bool talla_escriptures(int fd) {
  struct stat s {};
  return fstat(fd, &s) != 0 || !S_ISFIFO(s.st_mode);
}
// Takes the last n bytes written back off a regular file, so it ends at a line end. Elsewhere
// what went cannot be taken back.
void desfer(int fd, std::size_t n) {
  struct stat s {};
  if (n == 0 || fstat(fd, &s) != 0 || !S_ISREG(s.st_mode)) return;
  const off_t fi = lseek(fd, 0, SEEK_CUR);
  if (fi >= static_cast<off_t>(n)) {
    [[maybe_unused]] const int r = ftruncate(fd, fi - static_cast<off_t>(n));
  }
}
}  // namespace
#endif

#ifdef PIPE_BUF
static_assert(kMidaBlocConsola <= PIPE_BUF, "a pipe must keep each write whole");
#endif

namespace {

int g_descriptor = 1;
std::FILE* g_fitxer = nullptr;  // a test's stream instead of the descriptor
bool g_preparat = false;        // the descriptor's mode is set
bool g_talla = false;           // the descriptor may take part of a write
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

// Once the end is coming, the system's thread writes no more: the program ends around it.
[[noreturn]] void aturar() {
  g_consola_acabament.en_curs = false;
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

// The bytes of p[0..n) after its last line end: all n when it holds none.
std::size_t despres_fi_linia(const char* p, std::size_t n) {
  std::size_t i = n;
  while (i > 0 && p[i - 1] != '\n') --i;
  return n - i;
}

// Writes p[0..n) whole: a signal before the first byte and a partial write both go on with
// what is left, and a descriptor that cannot take bytes now is waited on. On a failure a file
// keeps no part of a line from this block. Where a write may be taken in part, the block is
// marked in flight: when the end comes meanwhile, it goes on only to the next line end.
void escriure_tot(const char* p, std::size_t n) {
  if (g_fitxer != nullptr) {
    if (std::fwrite(p, 1, n, g_fitxer) != n) trencar(std::strerror(errno != 0 ? errno : EIO));
    return;
  }
  if (!g_preparat) {
    preparar_descriptor(g_descriptor);
    g_talla = talla_escriptures(g_descriptor);
    g_preparat = true;
  }
  consola_acabament& a = g_consola_acabament;
  if (g_talla) {
    a.en_curs = true;
    if (a.acabant) aturar();
  }
  std::size_t fet = 0;
  while (fet < n) {
    const long r = escriure_descriptor(g_descriptor, p + fet, n - fet);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      esperar_descriptor(g_descriptor);
      continue;
    }
    if (r <= 0) {
      const char* motiu = r < 0 ? std::strerror(errno) : "the descriptor took no bytes";
      desfer(g_descriptor, despres_fi_linia(p, fet));
      a.en_curs = false;
      trencar(motiu);
    }
    fet += static_cast<std::size_t>(r);
    if (g_talla && a.acabant && fet < n) {
      if (p[fet - 1] == '\n') aturar();
      const void* fi = std::memchr(p + fet, '\n', n - fet);
      if (fi != nullptr) n = static_cast<std::size_t>(static_cast<const char*>(fi) - p) + 1;
    }
  }
  if (g_talla) {
    if (a.acabant) aturar();
    a.en_curs = false;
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
