#include "base/terminal.h"

#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

namespace {

// A console's handle answers GetConsoleMode; a file, a pipe or NUL does not.
bool es_consola(HANDLE h) {
  DWORD mode = 0;
  return h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0;
}

}  // namespace

bool es_terminal(std::FILE* f) {
  if (_isatty(_fileno(f)) == 0) return false;
  // NUL is a character device too, but no console: only standard input's handle can tell.
  return f != stdin || es_consola(GetStdHandle(STD_INPUT_HANDLE));
}

bool sortida_es_terminal() {
  return es_consola(GetStdHandle(STD_OUTPUT_HANDLE));
}

void terminal_escriure_linia(const char* t) {
  // Opened once: the console the program runs in, whatever its standard output is.
  static HANDLE consola =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (consola == INVALID_HANDLE_VALUE) return;
  DWORD escrits = 0;
  WriteFile(consola, t, static_cast<DWORD>(std::strlen(t)), &escrits, nullptr);
  WriteFile(consola, "\r\n", 2, &escrits, nullptr);
}

void descartar_teclejat(std::FILE* f) {
  if (f == stdin && es_terminal(f)) FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
}

void esperar_enter_al_terminal() {}

#else
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Writes all of n bytes, or as much as the terminal takes before an error.
void escriure_tot(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t r = ::write(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return;
    p += r;
    n -= static_cast<std::size_t>(r);
  }
}

// The controlling terminal, opened once; -1 when the program has none.
int terminal() {
  static const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  return fd;
}

}  // namespace

bool es_terminal(std::FILE* f) {
  return isatty(fileno(f)) == 1;
}

bool sortida_es_terminal() {
  return isatty(1) == 1;
}

void terminal_escriure_linia(const char* t) {
  const int fd = terminal();
  if (fd < 0) return;
  escriure_tot(fd, t, std::strlen(t));
  escriure_tot(fd, "\n", 1);
}

void descartar_teclejat(std::FILE* f) {
  if (es_terminal(f)) tcflush(fileno(f), TCIFLUSH);
}

void esperar_enter_al_terminal() {
  const int fd = terminal();
  if (fd < 0) return;
  const char kAvis[] = "Press Enter to close this window.";
  escriure_tot(fd, kAvis, sizeof kAvis - 1);
  // Only an Enter pressed from now on: what was typed before (the dialogue's answers) is gone.
  tcflush(fd, TCIFLUSH);
  char c = '\0';
  for (;;) {
    const ssize_t r = ::read(fd, &c, 1);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0 || c == '\n' || c == '\r') return;
  }
}
#endif
