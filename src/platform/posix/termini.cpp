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

namespace {

// Whether the thread tid of this process is running or waiting for the processor now.
bool a_punt(const char* tid) {
  char cami[64];
  std::snprintf(cami, sizeof cami, "/proc/self/task/%s/stat", tid);
  const int fd = open(cami, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[512];
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return false;
  text[n] = '\0';
  // "pid (name) state ...": the name may hold anything, so the state follows the last ')'.
  const char* p = std::strrchr(text, ')');
  return p != nullptr && p[1] == ' ' && p[2] == 'R';
}

}  // namespace

bool altre_fil_a_punt() {
  const int dir = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  char jo[24];
  std::snprintf(jo, sizeof jo, "%ld", static_cast<long>(syscall(SYS_gettid)));
  bool trobat = false;
  alignas(8) char entrades[4096];
  for (;;) {
    const long n = syscall(SYS_getdents64, dir, entrades, sizeof entrades);
    if (n <= 0) break;
    for (long i = 0; i < n && !trobat;) {
      // struct linux_dirent64: inode (8), offset (8), record length (2), type (1), name.
      unsigned short mida = 0;
      std::memcpy(&mida, entrades + i + 16, sizeof mida);
      const char* nom = entrades + i + 19;
      if (nom[0] >= '0' && nom[0] <= '9' && std::strcmp(nom, jo) != 0) trobat = a_punt(nom);
      if (mida == 0) break;
      i += mida;
    }
    if (trobat) break;
  }
  close(dir);
  return trobat;
}
