// Connecting to the X server. The program's own ends for a lost server and an X error are in
// place before the first request, so Xlib never prints and exits by itself; a refused
// connection's reason, which the X libraries write to standard error themselves, is caught and
// given in the program's one line instead.

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/citar.h"
#include "platform/estat.h"
#include "platform/posix/acabar.h"
#include "platform/x11/x11.h"

connexio_x11 g_x;

namespace {

// The display's name as DISPLAY gives it, quoted for the messages.
char g_nom[kMidaMotiu] = {};

int servidor_perdut(Display* /*d*/) {
  if (!g_x.oberta) {
    acabar_ara(1, "cub: WINDOW_NOT_OPEN in CreateGraphWindow: cannot open display ", g_nom,
               ": the X server closed the connection\n");
  }
  acabar_ara(1, "cub: WINDOW_ALREADY_CLOSED: lost the connection to the X server ", g_nom, "\n");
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

// The process has no descriptor left (or the system none).
bool sense_descriptors(int& error) {
  const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s >= 0) {
    close(s);
    return false;
  }
  error = errno;
  return error == EMFILE || error == ENFILE;
}

// A connection made on a thread of its own, whose standard error is its own too.
struct intent {
  const char* nom = nullptr;
  int canal = -1;       // where the connection's descriptor is sent back
  bool a_part = false;  // the thread had a descriptor table of its own
  Display* display = nullptr;
  char captat[1024] = {};  // what the libraries wrote to standard error meanwhile
  bool sense_descriptors = false;
  int error = 0;
};

void enviar_descriptor(int canal, int fd) {
  char dada = 0;
  iovec v{&dada, 1};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr m{};
  m.msg_iov = &v;
  m.msg_iovlen = 1;
  m.msg_control = control;
  m.msg_controllen = sizeof control;
  cmsghdr* c = CMSG_FIRSTHDR(&m);
  c->cmsg_level = SOL_SOCKET;
  c->cmsg_type = SCM_RIGHTS;
  c->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
  [[maybe_unused]] const ssize_t r = sendmsg(canal, &m, MSG_NOSIGNAL);
}

int rebre_descriptor(int canal) {
  char dada = 0;
  iovec v{&dada, 1};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr m{};
  m.msg_iov = &v;
  m.msg_iovlen = 1;
  m.msg_control = control;
  m.msg_controllen = sizeof control;
  if (recvmsg(canal, &m, MSG_CMSG_CLOEXEC) != 1) return -1;
  const cmsghdr* c = CMSG_FIRSTHDR(&m);
  if (c == nullptr || c->cmsg_type != SCM_RIGHTS) return -1;
  int fd = -1;
  std::memcpy(&fd, CMSG_DATA(c), sizeof fd);
  return fd;
}

// The thread's body. With a descriptor table of its own, its standard error can be caught
// while the rest of the program's (the other thread's message when the display's time limit
// passes) goes where it always goes. The connection's descriptor is sent back to the shared
// table; the thread's own table, with its copies, goes with it.
void* connectar_a_part(void* dades) {
  intent& i = *static_cast<intent*>(dades);
  if (unshare(CLONE_FILES) != 0) return nullptr;
  i.a_part = true;
  const int memoria = memfd_create("cub-xlib", MFD_CLOEXEC);
  const int real = memoria >= 0 ? fcntl(2, F_DUPFD_CLOEXEC, 3) : -1;
  if (real >= 0) {
    guardar_error_estandard(real);  // an end meanwhile writes to the real one
    dup2(memoria, 2);
  }
  i.display = XOpenDisplay(i.nom);
  if (real >= 0) {
    dup2(real, 2);
    guardar_error_estandard(-1);
  }
  if (i.display == nullptr) {
    i.sense_descriptors = sense_descriptors(i.error);
    const ssize_t r = memoria >= 0 ? pread(memoria, i.captat, sizeof i.captat - 1, 0) : 0;
    i.captat[r > 0 ? r : 0] = '\0';
  } else {
    enviar_descriptor(i.canal, ConnectionNumber(i.display));
  }
  return nullptr;
}

// XOpenDisplay with what the libraries write to standard error meanwhile caught into i.captat;
// where that cannot be done (no descriptors, no table of its own), done as it is.
void obrir_captant(intent& i) {
  int canal[2] = {-1, -1};
  pthread_t fil{};
  if (socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, canal) == 0) {
    i.canal = canal[1];
    if (pthread_create(&fil, nullptr, connectar_a_part, &i) == 0) pthread_join(fil, nullptr);
  }
  if (i.display != nullptr) {
    // The descriptor's number in the shared table is the one the thread's own table gave,
    // free here too: nothing else opened one meanwhile.
    const int rebut = rebre_descriptor(canal[0]);
    const int fd = ConnectionNumber(i.display);
    if (rebut < 0 || (rebut != fd && dup3(rebut, fd, O_CLOEXEC) != fd)) {
      i.display = nullptr;  // left as it is: its memory is all it holds now
      i.error = rebut < 0 ? errno : EBADF;
    }
    if (rebut >= 0 && rebut != fd) close(rebut);
  }
  for (const int c : canal) {
    if (c >= 0) close(c);
  }
  if (!i.a_part || (i.display == nullptr && i.sense_descriptors)) {
    // The thread's own descriptors may be what the connection lacked.
    i.captat[0] = '\0';
    i.display = XOpenDisplay(i.nom);
    i.sense_descriptors = i.display == nullptr && sense_descriptors(i.error);
  }
}

}  // namespace

bool connectar_x11(char* motiu, std::size_t n) {
  const char* nom = std::getenv("DISPLAY");
  if (nom == nullptr || nom[0] == '\0') {
    std::snprintf(motiu, n, "no display: DISPLAY is not set");
    return false;
  }
  citar(g_nom, sizeof g_nom, nom);
  anunciar_pantalla(finestra_compartida(), nom);
  XSetIOErrorHandler(servidor_perdut);
  XSetErrorHandler(error_x);
  intent i;
  i.nom = nom;
  obrir_captant(i);
  g_x.display = i.display;
  if (g_x.display != nullptr) return true;
  if (i.sense_descriptors) {
    std::snprintf(motiu, n, "cannot open display %s: %s", g_nom, std::strerror(i.error));
    return false;
  }
  char* captat = i.captat;
  // The server's reason, one line: its line ends and those the libraries add are dropped.
  std::size_t m = std::strlen(captat);
  while (m > 0 && (captat[m - 1] == '\n' || captat[m - 1] == '\r' || captat[m - 1] == ' ')) --m;
  if (m == 0) {
    std::snprintf(motiu, n, "cannot open display %s", g_nom);
    return false;
  }
  char motiu_servidor[kMidaMotiu];
  escapar(motiu_servidor, sizeof motiu_servidor, captat, m);
  std::snprintf(motiu, n, "cannot open display %s: refused by the X server: %s", g_nom,
                motiu_servidor);
  return false;
}
