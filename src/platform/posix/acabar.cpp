#include "platform/posix/acabar.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>

#include "base/consola_acabament.h"

namespace {

std::atomic<bool> g_acabant{false};
std::atomic<int> g_error_guardat{-1};

// How long the end waits for a block of the trace in flight, and for its message to go.
constexpr long kEsperaBlocMs = 200;
constexpr long kEsperaMissatgeMs = 250;

long ara_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void afegir(char* text, std::size_t& n, std::size_t cap, const char* t) {
  const std::size_t m = std::strlen(t);
  const std::size_t tros = m < cap - n ? m : cap - n;
  std::memcpy(text + n, t, tros);
  n += tros;
}

// A terminal or a socket may take only part of a block: it is given a bounded time to finish.
void esperar_bloc() {
  consola_acabament& a = g_consola_acabament;
  a.acabant = true;
  const long fi = ara_ms() + kEsperaBlocMs;
  while (a.en_curs && ara_ms() < fi) {
    const timespec pas{0, 1000000};
    nanosleep(&pas, nullptr);
  }
}

// Writes text to standard error within kEsperaMissatgeMs, or drops what cannot go: a terminal
// stopped by Ctrl-S or a pipe nobody reads must not keep the program alive. Standard error's own
// file description may be shared with other programs, so it stays blocking: the writes go
// through a description of our own opened non-blocking, or as a socket's non-blocking sends. A
// file takes its bytes at once.
void escriure_missatge(const char* text, std::size_t n) {
  sigset_t pipa;
  sigemptyset(&pipa);
  sigaddset(&pipa, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipa, nullptr);  // a closed reader is EPIPE, not the signal
  struct stat s {};
  const bool llegit = fstat(2, &s) == 0;
  if (llegit && S_ISREG(s.st_mode)) {
    [[maybe_unused]] const ssize_t r = write(2, text, n);
    return;
  }
  const bool socol = llegit && S_ISSOCK(s.st_mode);
  const int fd = socol ? 2 : open("/proc/self/fd/2", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  const long fi = ara_ms() + kEsperaMissatgeMs;
  while (n > 0) {
    const long resta = fi - ara_ms();
    if (resta <= 0) return;
    if (fd < 0) {
      // No description of our own (no /proc, no descriptor left): one write, once the
      // descriptor says it takes bytes.
      pollfd d{2, POLLOUT, 0};
      if (poll(&d, 1, static_cast<int>(resta)) != 1 || (d.revents & POLLOUT) == 0) return;
    }
    const ssize_t r = socol     ? send(2, text, n, MSG_DONTWAIT | MSG_NOSIGNAL)
                      : fd >= 0 ? write(fd, text, n)
                                : write(2, text, n);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd d{fd >= 0 ? fd : 2, POLLOUT, 0};
      poll(&d, 1, static_cast<int>(resta));
      continue;
    }
    if (r <= 0 || fd < 0) return;
    text += r;
    n -= static_cast<std::size_t>(r);
  }
}

}  // namespace

void guardar_error_estandard(int fd) {
  g_error_guardat = fd;
}

bool acabant() {
  return g_acabant;
}

void acabar_ara(int estat, const char* a, const char* b, const char* c, const char* d,
                const char* e) {
  if (g_acabant.exchange(true)) {
    for (;;) pause();
  }
  const int guardat = g_error_guardat.load();
  if (guardat >= 0) dup2(guardat, 2);
  esperar_bloc();
  char text[512];
  std::size_t n = 0;
  for (const char* t : {a, b, c, d, e}) afegir(text, n, sizeof text, t);
  if (n > 0) escriure_missatge(text, n);
  _exit(estat);
}
