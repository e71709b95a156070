#include "platform/posix/termini.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace {

constexpr std::int64_t kPerDefecteNs = 5'000'000'000;
constexpr std::size_t kLlargariaMaxima = 1000;  // as the console reader

bool digit(char c) {
  return c >= '0' && c <= '9';
}

// The reader's form, whole: [+-] (digits [. digits] | . digits) [(e|E) [+-] digits]; whether a
// digit other than 0 comes before the exponent.
bool forma(const char* p, bool& no_zero) {
  no_zero = false;
  if (*p == '+' || *p == '-') ++p;
  int digits = 0;
  for (; digit(*p); ++p, ++digits) no_zero = no_zero || *p != '0';
  if (*p == '.') {
    for (++p; digit(*p); ++p, ++digits) no_zero = no_zero || *p != '0';
  }
  if (digits == 0) return false;
  if (*p == 'e' || *p == 'E') {
    ++p;
    if (*p == '+' || *p == '-') ++p;
    if (!digit(*p)) return false;
    while (digit(*p)) ++p;
  }
  return *p == '\0';
}

}  // namespace

bool llegir_termini(const char* text, termini_pantalla& t) {
  t = termini_pantalla{};
  if (text == nullptr || text[0] == '\0') {
    t.ns = kPerDefecteNs;
    std::snprintf(t.mostrat, sizeof t.mostrat, "5");
    return true;
  }
  const std::size_t n = std::strlen(text);
  bool no_zero = false;
  if (n > kLlargariaMaxima || !forma(text, no_zero)) return false;
  // from_chars takes no plus sign.
  const char* inici = text[0] == '+' ? text + 1 : text;
  double segons = 0;
  const auto [fi, err] = std::from_chars(inici, text + n, segons, std::chars_format::general);
  if (err != std::errc{} || fi != text + n) return false;  // beyond a double's range either way
  if (!(segons >= 0 && segons <= kTerminiMaxim) || (segons == 0 && no_zero)) return false;
  segons += 0.0;  // -0 is 0
  t.ns = std::llround(segons * 1e9);
  if (t.ns == 0 && segons > 0) t.ns = 1;  // below a nanosecond still is a limit
  // Shortest as a plain decimal; a limit too small for that in exponent form.
  char* const fi_mostrat = t.mostrat + sizeof t.mostrat - 1;
  auto r = std::to_chars(t.mostrat, fi_mostrat, segons, std::chars_format::fixed);
  if (r.ec != std::errc{}) r = std::to_chars(t.mostrat, fi_mostrat, segons);
  if (r.ec != std::errc{}) return false;
  *r.ptr = '\0';
  return true;
}

std::int64_t temps_propi_fil_principal() {
  // "time on the processor" "time waiting for it" "time slices", in nanoseconds.
  const int fd = open("/proc/self/schedstat", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[128];
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return -1;
  text[n] = '\0';
  const char* p = text;
  std::int64_t total = 0;
  for (int camp = 0; camp < 2; ++camp) {
    while (*p == ' ') ++p;
    std::int64_t v = 0;
    const auto r = std::from_chars(p, text + n, v);
    if (r.ec != std::errc{} || v < 0) return -1;
    total += v;
    p = r.ptr;
  }
  return total;
}

bool fil_principal_a_punt() {
  char cami[64];
  std::snprintf(cami, sizeof cami, "/proc/self/task/%ld/stat", static_cast<long>(getpid()));
  const int fd = open(cami, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[512];
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return false;
  text[n] = '\0';
  // "pid (name) state ...": the name may hold anything, so the state follows the last ')'.
  const char* p = std::strrchr(text, ')');
  if (p == nullptr || p[1] != ' ') return false;
  if (p[2] == 'R') return true;
  if (p[2] != 'S') return false;
  // Asleep on a lock: waiting for another thread of the program (one kept off the processor
  // while it holds the lock, say), not for a server.
  std::snprintf(cami, sizeof cami, "/proc/self/task/%ld/syscall", static_cast<long>(getpid()));
  const int sc = open(cami, O_RDONLY | O_CLOEXEC);
  if (sc < 0) return false;
  const ssize_t m = read(sc, text, sizeof text - 1);
  close(sc);
  if (m <= 0) return false;
  text[m] = '\0';
  long crida = -1;
  const auto r = std::from_chars(text, text + m, crida);
  return r.ec == std::errc{} && crida == SYS_futex;
}
