// The system's thread's wait for the window thread's answer: within the display's time limit,
// the window thread's own lost time not counted, and past the limit a failure naming the
// display, with the window thread left where it waits.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/obertura.h"
#include "platform/platform.h"

namespace {

using std::chrono::milliseconds;
using rellotge = std::chrono::steady_clock;

rellotge::time_point g_inici;

// A window thread kept off the processor the whole time: its own time grows as the clock does.
std::int64_t sempre_aturat() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(rellotge::now() - g_inici).count();
}
std::int64_t mai_aturat() {
  return 0;
}
// A window thread waiting for the processor now, its wait not yet counted by the scheduler.
bool a_punt() {
  return true;
}

struct cas {
  const char* nom;
  std::int64_t limit_ms;  // 0: none
  std::int64_t (*propi)();
  bool (*a_punt)();
  int resposta_ms;  // when the window thread answers; -1 never
  std::int32_t resultat;
  const char* motiu;  // the start of the reason
  int minim_ms, maxim_ms;
};

constexpr const char* kProcessador =
    "cannot open display \":9\\x1B\": no answer within 0.15 s, nor in the 0.45 s more that the "
    "program itself spent on or waiting for the processor";

const cas kCasos[] = {
    {"no limit: the answer however late", 0, nullptr, nullptr, 300, 0, "", 300, 2000},
    {"within the limit", 1000, mai_aturat, nullptr, 50, 0, "", 50, 900},
    {"past the limit", 150, mai_aturat, nullptr, -1, kWindowNotOpen,
     "cannot open display \":9\\x1B\": no answer within 0.15 s", 150, 900},
    {"past the limit, nothing told of the thread", 150, nullptr, nullptr, -1, kWindowNotOpen,
     "cannot open display \":9\\x1B\": no answer within 0.15 s", 150, 900},
    {"the thread starved: its lost time does not count", 150, sempre_aturat, nullptr, 400, 0, "",
     400, 1500},
    {"waiting for the processor, not yet counted", 150, mai_aturat, a_punt, 400, 0, "", 400, 1500},
    {"starved for ever: ended at four limits, saying so", 150, sempre_aturat, nullptr, -1,
     kWindowNotOpen, kProcessador, 600, 1500},
    {"waiting for the processor for ever", 150, mai_aturat, a_punt, -1, kWindowNotOpen,
     kProcessador, 600, 1500},
};

TEST(Obertura, TheAnswerIsWaitedForWithinTheLimitAndPastItTheDisplayIsNamed) {
  for (const cas& c : kCasos) {
    SCOPED_TRACE(c.nom);
    auto o = std::make_unique<obertura>();
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(c.limit_ms) / 1000);
    posar_termini(*o, c.limit_ms * 1'000'000, text, c.propi, c.a_punt);
    std::thread finestra([&] {
      if (!esperar_demanda(*o)) return;
      anunciar_pantalla(*o, ":9\x1b");
      if (c.resposta_ms < 0) {
        esperar_fi(*o);
        // Too late: the system has given up, the window stays shut.
        const char motiu[kMidaMotiu] = {};
        contestar(*o, 0, motiu);
        return;
      }
      std::this_thread::sleep_for(milliseconds(c.resposta_ms));
      const char motiu[kMidaMotiu] = {};
      contestar(*o, 0, motiu);
    });
    char motiu[kMidaMotiu];
    g_inici = rellotge::now();
    const std::int32_t r = demanar_obertura(*o, motiu);
    const auto ms = std::chrono::duration_cast<milliseconds>(rellotge::now() - g_inici).count();
    EXPECT_EQ(r, c.resultat);
    EXPECT_EQ(std::string(motiu), c.motiu);
    EXPECT_GE(ms, c.minim_ms);
    EXPECT_LE(ms, c.maxim_ms);
    EXPECT_EQ(obertura_encallada(*o), c.resultat < 0);
    acabar_entrada(*o, 1);
    finestra.join();
    EXPECT_EQ(o->oberta.load(), c.resultat == 0);
    // Asked again, the same answer.
    if (c.resultat < 0) {
      EXPECT_EQ(demanar_obertura(*o, motiu), c.resultat);
      EXPECT_EQ(std::string(motiu), c.motiu);
    }
  }
}

}  // namespace
