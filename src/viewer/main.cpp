#include <cstdio>
#include <cstring>

#include "base/consola.h"
#include "base/fallada.h"
#include "base/terminal.h"
#include "platform/citar.h"
#include "platform/platform.h"
#include "viewer/principal.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

namespace {
// The console's runtime gives every program its three standard descriptors. Their bytes are
// made as on Linux: line ends written are \n, and what is typed or piped in arrives untranslated
// (the reader takes \r\n as a line end; a Ctrl+Z is no end of input).
bool fluxos_estandard(bool& sortida_tancada) {
  sortida_tancada = false;
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
  return true;
}
}  // namespace
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

// Opens /dev/null on each of the descriptors 0 to 2 that is closed. Run before anything opens a
// file or a connection, which would otherwise take a closed one's number (the X connection as
// standard output). False when one cannot be opened.
bool fluxos_estandard(bool& sortida_tancada) {
  sortida_tancada = false;
  // Past a file-size limit (ulimit -f) a write fails with EFBIG, a failure with a message like
  // a full disk's, instead of the signal killing the program with a line cut.
  std::signal(SIGXFSZ, SIG_IGN);
  // Likewise a pipe whose reader has gone: the write fails with EPIPE, and the trace's end and
  // the failure's message take their usual path instead of the signal ending the program
  // silently.
  std::signal(SIGPIPE, SIG_IGN);
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == 1) sortida_tancada = true;
    // open takes the lowest free number: this one, since those below it are open.
    const int nou = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (nou != fd) {
      std::fprintf(stderr, "cub: cannot open /dev/null for the closed descriptor %d: %s\n", fd,
                   nou < 0 ? std::strerror(errno) : "it took another number");
      return false;
    }
  }
  return true;
}

}  // namespace
#endif

namespace {

constexpr const char* kUs = "usage: cub [--hold] [--help | --version]";

// Where the whole manual is: the man page has no reader on Windows, the zip's README.txt does.
#ifdef _WIN32
constexpr const char* kManual = "The manual is README.txt, beside cub.exe.";
#else
constexpr const char* kManual = "The manual: man cub.";
#endif

// Windows' own way of asking for help is accepted there too.
#ifdef _WIN32
#define CUB_AJUDA_WINDOWS " or /?"
#else
#define CUB_AJUDA_WINDOWS ""
#endif

// The usage, the keys and the dialogue in brief, within 80 columns; the manual has the rest.
constexpr const char* kAjuda =
    "Walk around a wireframe cube with a hinged lid, in a window; the console shows\n"
    "each command's name and a trace of every segment drawn.\n"
    "\n"
    "Keys, in the window:\n"
    "  right, left arrow   turn right, left       o  open the lid one step\n"
    "  up, down arrow      step back, forward     e  push the faces apart\n"
    "  , .  (and Delete)   step left, right       g  rotate the cube\n"
    "  S                   quit\n"
    "\n"
    "g asks at the console for a point, a direction and an angle in radians, and\n"
    "turns the cube by that angle every half second until a key is pressed.\n"
    "\n"
    "  --hold     after a failure, wait for Enter before the terminal closes\n"
    "  --help     print this help and exit (also -h" CUB_AJUDA_WINDOWS
    ")\n"
    "  --version  print the version and the licence and exit\n";

constexpr const char* kVersio =
    "cub " CUB_VERSIO
    "\n"
    "Copyright (c) 2026 the cub developers\n"
    "Released under the MIT licence: free to use, copy, change and pass on, with no warranty.";

// Writes the lines to standard output through the console; 0, or 1 if they cannot be written.
int escriure_i_acabar(const char* primera, const char* segona = nullptr,
                      const char* tercera = nullptr) {
  try {
    escriure_linia(primera);
    if (segona != nullptr) escriure_linia(segona);
    if (tercera != nullptr) escriure_linia(tercera);
    buidar_consola();
  } catch (const fallada& f) {
    std::fprintf(stderr, "cub: %s\n", f.text);
    return 1;
  }
  return 0;
}

bool es_ajuda(const char* a) {
#ifdef _WIN32
  if (std::strcmp(a, "/?") == 0) return true;
#endif
  return std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0;
}

bool es_opcio(const char* a) {
  return es_ajuda(a) || std::strcmp(a, "--version") == 0;
}

// Everything but the window: the options, and the checks of the standard streams. -1 when the
// window is to open, else the program's status.
int sense_finestra(int argc, char** argv) {
  bool sortida_tancada = false;
  if (!fluxos_estandard(sortida_tancada)) return 1;
  if (sortida_tancada) {
    std::fprintf(stderr, "cub: standard output is closed: the console trace has nowhere to go\n");
    return 1;
  }
  if (argc == 2 && es_ajuda(argv[1])) return escriure_i_acabar(kUs, kAjuda, kManual);
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) return escriure_i_acabar(kVersio);
  if (argc >= 2) {
    // Quoted with its control bytes shown, so that it cannot garble the terminal or the line.
    char argument[200];
    std::fprintf(stderr, "cub: unexpected argument %s\n%s\n",
                 citar(argument, sizeof argument, es_opcio(argv[1]) ? argv[2] : argv[1]), kUs);
    return 2;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  // --hold comes first (the desktop entry's way): the rest is read as without it.
  const bool esperar = argc >= 2 && std::strcmp(argv[1], "--hold") == 0;
  if (esperar) {
    argv[1] = argv[0];
    --argc;
    ++argv;
  }
  int estat = sense_finestra(argc, argv);
  if (estat < 0) estat = plat_executar(executar_cub);
  // The desktop's terminal closes with the program: a failure's message waits there for Enter.
  if (esperar && estat != 0) esperar_enter_al_terminal();
  return estat;
}
