// Connecting to the X server. The program's own ends for a lost server and an X error are in
// place before the first request, so Xlib never prints and exits by itself; a refused
// connection's reason, which the X libraries write to standard error themselves, is caught and
// given in the program's one line instead.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/estat.h"
#include "platform/posix/acabar.h"
#include "platform/x11/x11.h"

connexio_x11 g_x;

namespace {

// The display's name as DISPLAY gives it, escaped, for the messages.
char g_nom[kMidaMotiu] = {};

int servidor_perdut(Display* /*d*/) {
  if (!g_x.oberta) {
    acabar_ara(1, "cub: WINDOW_NOT_OPEN in CreateGraphWindow: cannot open display \"", g_nom,
               "\": the X server closed the connection\n");
  }
  acabar_ara(1, "cub: WINDOW_ALREADY_CLOSED: lost the connection to the X server \"", g_nom,
             "\"\n");
}

// The decimal text of n, into text (at least 12 bytes).
const char* decimal(unsigned n, char* text) {
  char revers[12];
  int i = 0;
  do {
    revers[i++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  int j = 0;
  while (i > 0) text[j++] = revers[--i];
  text[j] = '\0';
  return text;
}

// An X error is a failure of ours; the window's destruction by another client the one with a
// name.
int error_x(Display* d, XErrorEvent* ev) {
  if ((ev->error_code == BadWindow || ev->error_code == BadDrawable) &&
      ev->resourceid == g_x.finestra.load()) {
    acabar_ara(1, "cub: WINDOW_ALREADY_CLOSED: the window was destroyed by another X client\n");
  }
  char text[160] = {};
  XGetErrorText(d, ev->error_code, text, sizeof text);
  char peticio[12];
  acabar_ara(1, "cub: UNKNOWN_GRAPHICS_ERROR: X error \"", text, "\" in request ",
             decimal(ev->request_code, peticio), "\n");
}

// XOpenDisplay with what the libraries write to standard error meanwhile caught into captat.
// Catching costs two descriptors; when they are not there it is done without.
Display* obrir_captant(const char* nom, bool captar, char* captat, std::size_t cap) {
  captat[0] = '\0';
  const int memoria = captar ? memfd_create("cub-xlib", MFD_CLOEXEC) : -1;
  const int real = memoria >= 0 ? fcntl(2, F_DUPFD_CLOEXEC, 3) : -1;
  if (real < 0) {
    if (memoria >= 0) close(memoria);
    return XOpenDisplay(nom);
  }
  // An end on the other thread meanwhile (the display's time limit) writes to the real one.
  guardar_error_estandard(real);
  dup2(memoria, 2);
  Display* d = XOpenDisplay(nom);
  const int error = errno;
  dup2(real, 2);
  guardar_error_estandard(-1);
  close(real);
  if (d == nullptr) {
    const ssize_t r = pread(memoria, captat, cap - 1, 0);
    captat[r > 0 ? r : 0] = '\0';
  }
  close(memoria);
  errno = error;
  return d;
}

// The process has no descriptor left (or the system none): the reason in motiu.
bool sense_descriptors(int& error) {
  const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s >= 0) {
    close(s);
    return false;
  }
  error = errno;
  return error == EMFILE || error == ENFILE;
}

}  // namespace

void escapar(const char* font, std::size_t n, char* text, std::size_t cap) {
  std::size_t j = 0;
  for (std::size_t i = 0; i < n && j + 5 < cap; ++i) {
    const auto b = static_cast<unsigned char>(font[i]);
    if (b < 0x20 || b == 0x7f) {
      std::snprintf(text + j, cap - j, "\\x%02X", b);
      j += 4;
    } else {
      text[j++] = static_cast<char>(b);
    }
  }
  text[j] = '\0';
}

bool connectar_x11(char* motiu, std::size_t n) {
  const char* nom = std::getenv("DISPLAY");
  if (nom == nullptr || nom[0] == '\0') {
    std::snprintf(motiu, n, "no display: DISPLAY is not set");
    return false;
  }
  escapar(nom, std::strlen(nom), g_nom, sizeof g_nom);
  anunciar_pantalla(finestra_compartida(), nom);
  XSetIOErrorHandler(servidor_perdut);
  XSetErrorHandler(error_x);
  char captat[1024];
  g_x.display = obrir_captant(nom, true, captat, sizeof captat);
  int error = 0;
  if (g_x.display == nullptr && sense_descriptors(error)) {
    // The two descriptors of the catch may be what the connection lacked.
    g_x.display = obrir_captant(nom, false, captat, sizeof captat);
    if (g_x.display == nullptr) {
      std::snprintf(motiu, n, "cannot open display \"%s\": %s", g_nom, std::strerror(error));
      return false;
    }
  }
  if (g_x.display != nullptr) return true;
  // The server's reason, one line: its line ends and those the libraries add are dropped.
  std::size_t m = std::strlen(captat);
  while (m > 0 && (captat[m - 1] == '\n' || captat[m - 1] == '\r' || captat[m - 1] == ' ')) --m;
  if (m == 0) {
    std::snprintf(motiu, n, "cannot open display \"%s\"", g_nom);
    return false;
  }
  char motiu_servidor[kMidaMotiu];
  escapar(captat, m, motiu_servidor, sizeof motiu_servidor);
  std::snprintf(motiu, n, "cannot open display \"%s\": refused by the X server: %s", g_nom,
                motiu_servidor);
  return false;
}
