#include "platform/posix/termini.h"

#include <sys/time.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/posix/acabar.h"

namespace {

constexpr const char* kPerDefecte = "5";
constexpr long kMaxim = 86400;

char g_missatge[512];

// The limit in microseconds from text, digits with at most six after a point; -1 when text is
// not such a number or lies beyond kMaxim seconds.
long long microsegons(const char* text) {
  long long enters = 0, fraccio = 0, escala = 1000000;
  const char* p = text;
  if (*p < '0' || *p > '9') return -1;
  for (; *p >= '0' && *p <= '9'; ++p) {
    enters = enters * 10 + (*p - '0');
    if (enters > kMaxim) return -1;
  }
  if (*p == '.') {
    for (++p; *p >= '0' && *p <= '9'; ++p) {
      if (escala == 1) return -1;
      escala /= 10;
      fraccio += (*p - '0') * escala;
    }
  }
  if (*p != '\0' || enters * 1000000 + fraccio > kMaxim * 1000000LL) return -1;
  return enters * 1000000 + fraccio;
}

void sense_resposta(int /*senyal*/) {
  // An end already begun on this thread or another finishes by itself.
  if (!acabant()) acabar_ara(1, g_missatge);
}

void armar(long long us) {
  itimerval t{};
  t.it_value.tv_sec = static_cast<time_t>(us / 1000000);
  t.it_value.tv_usec = static_cast<suseconds_t>(us % 1000000);
  setitimer(ITIMER_REAL, &t, nullptr);
}

}  // namespace

void vigilar_obertura(const char* pantalla) {
  const char* text = std::getenv("CUB_DISPLAY_TIMEOUT");
  long long us = text != nullptr ? microsegons(text) : -1;
  if (us < 0) {
    text = kPerDefecte;
    us = microsegons(text);
  }
  if (us == 0) return;
  std::snprintf(g_missatge, sizeof g_missatge,
                "cub: %s in CreateGraphWindow: cannot open display \"%s\": no answer within %s s\n",
                nom_fallada(kWindowNotOpen), pantalla != nullptr ? pantalla : "", text);
  struct sigaction accio {};
  accio.sa_handler = sense_resposta;
  sigemptyset(&accio.sa_mask);
  sigaction(SIGALRM, &accio, nullptr);
  armar(us);
}

void fi_vigilancia_obertura() {
  armar(0);
  // A SIGALRM from elsewhere afterwards is no display's silence.
  std::signal(SIGALRM, SIG_DFL);
}
