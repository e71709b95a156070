#include "platform/obertura.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/citar.h"
#include "platform/platform.h"

namespace {

// The window thread's own time past which a wait is extended no further, in limits.
constexpr std::int64_t kProrrogaMaxima = 3;

// Waits for the answer within the limit; false when it did not come. Called with o.m held.
bool esperar_resposta(obertura& o, std::unique_lock<std::mutex>& l, std::int64_t& propi_ns) {
  propi_ns = 0;
  if (o.termini_ns <= 0) {
    o.cv.wait(l, [&o] { return o.contestada; });
    return true;
  }
  const std::int64_t maxim = kProrrogaMaxima * o.termini_ns;
  // While the window thread waits for the processor, the wait is looked at again this often.
  const std::int64_t pas = std::max<std::int64_t>(o.termini_ns / 10, 10'000'000);
  std::int64_t vist = o.temps_propi != nullptr ? o.temps_propi() : -1;
  auto fi = std::chrono::steady_clock::now() + std::chrono::nanoseconds(o.termini_ns);
  for (;;) {
    if (o.cv.wait_until(l, fi, [&o] { return o.contestada; })) return true;
    // The time the window thread spent on its own work or waiting for the processor is no
    // silence of the display's: the wait is extended by as much, up to a bound. The scheduler
    // counts a wait for the processor only once it ends, so a thread that is waiting for it now
    // is given another step.
    // Read with the lock released: the window thread may be about to take it, and must not
    // sleep on it meanwhile, which would count as waiting for the display.
    l.unlock();
    std::int64_t mes = 0;
    if (o.temps_propi != nullptr) {
      const std::int64_t propi = o.temps_propi();
      if (propi >= 0 && vist >= 0 && propi > vist) mes = propi - vist;
      vist = propi;
    }
    if (o.a_punt != nullptr && o.a_punt()) mes = std::max(mes, pas);
    l.lock();
    if (o.contestada) return true;
    mes = std::min(mes, maxim - propi_ns);
    if (mes <= 0) return false;
    fi += std::chrono::nanoseconds(mes);
    propi_ns += mes;
  }
}

void sense_resposta(obertura& o, std::int64_t propi_ns) {
  o.encallada = true;
  o.resultat = kWindowNotOpen;
  char nom[kMidaMotiu / 2];
  citar(nom, sizeof nom, o.pantalla);
  int n = o.pantalla[0] != '\0'
              ? std::snprintf(o.motiu, sizeof o.motiu, "cannot open display %s: ", nom)
              : std::snprintf(o.motiu, sizeof o.motiu, "cannot open the display: ");
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof o.motiu) n = 0;
  const std::size_t resta = sizeof o.motiu - static_cast<std::size_t>(n);
  // A wait extended by as long again or more for the program's own lost time says so.
  if (propi_ns >= o.termini_ns) {
    std::snprintf(o.motiu + n, resta,
                  "no answer within %s s, nor in the %.3g s more that the program itself spent "
                  "on or waiting for the processor",
                  o.termini_text, static_cast<double>(propi_ns) / 1e9);
  } else {
    std::snprintf(o.motiu + n, resta, "no answer within %s s", o.termini_text);
  }
}

}  // namespace

void posar_termini(obertura& o, std::int64_t ns, const char* text, std::int64_t (*temps_propi)(),
                   bool (*a_punt)()) {
  std::lock_guard<std::mutex> l(o.m);
  o.termini_ns = ns;
  std::snprintf(o.termini_text, sizeof o.termini_text, "%s", text != nullptr ? text : "");
  o.temps_propi = temps_propi;
  o.a_punt = a_punt;
}

bool obertura_encallada(obertura& o) {
  std::lock_guard<std::mutex> l(o.m);
  return o.encallada;
}

std::int32_t demanar_obertura(obertura& o, char (&motiu)[kMidaMotiu]) {
  std::unique_lock<std::mutex> l(o.m);
  motiu[0] = '\0';
  if (o.demanada) {
    if (o.oberta) return kWindowAlreadyOpen;
  } else {
    o.demanada = true;
    o.cv.notify_all();
    std::int64_t propi_ns = 0;
    if (!esperar_resposta(o, l, propi_ns)) sense_resposta(o, propi_ns);
  }
  if (o.resultat < 0) std::memcpy(motiu, o.motiu, sizeof motiu);
  return o.resultat;
}

bool esperar_demanda(obertura& o) {
  std::unique_lock<std::mutex> l(o.m);
  o.cv.wait(l, [&o] { return o.demanada || o.acabada; });
  return !o.acabada;
}

void contestar(obertura& o, std::int32_t resultat, const char (&motiu)[kMidaMotiu]) {
  {
    std::lock_guard<std::mutex> l(o.m);
    // Too late: the system's thread has given up on the window.
    if (o.encallada) return;
    o.resultat = resultat;
    o.contestada = true;
    std::memcpy(o.motiu, motiu, sizeof motiu);
    o.oberta = resultat >= 0;
  }
  o.cv.notify_all();
}

void anunciar_pantalla(obertura& o, const char* nom) {
  std::lock_guard<std::mutex> l(o.m);
  std::snprintf(o.pantalla, sizeof o.pantalla, "%s", nom != nullptr ? nom : "");
}

void esperar_fi(obertura& o) {
  std::unique_lock<std::mutex> l(o.m);
  o.cv.wait(l, [&o] { return o.acabada; });
}

bool entrada_acabada(obertura& o) {
  std::lock_guard<std::mutex> l(o.m);
  return o.acabada;
}

void acabar_entrada(obertura& o, int estat) {
  {
    std::lock_guard<std::mutex> l(o.m);
    o.acabada = true;
    o.estat_sortida = estat;
  }
  o.cv.notify_all();
}
