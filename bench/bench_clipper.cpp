// The cost of clipping and tracing one segment, by road: both ends inside, both outside, one
// inside, and the 64-bit road after the guard trips. The fake window's drawing is included.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "clip/dibuixarrecta.h"
#include "graphics/fake_adagraph.h"
#include "scene/consola.h"
#include "support/escena_prova.h"

namespace {

struct cas_bench {
  p2d a;
  p2d b;
};

constexpr cas_bench kCasos[] = {
    {{100, 100}, {300, 400}},                // "2"
    {{-50, 200}, {300, -100}},               // "3", a pair rule
    {{400, 300}, {900, 100}},                // "4", a pair rule
    {{400, 300}, {-100, -75}},               // "4", the group rules
    {{280, 23}, {1279722405, -1395925715}},  // "4" after "OVERFLOW"
};

void BM_Dibuixarrecta(benchmark::State& state) {
  std::FILE* nul = std::fopen("/dev/null", "w");
  consola_destinacio(nul);
  escena s = escena_amb_finestra();
  const cas_bench& c = kCasos[state.range(0)];
  for (auto _ : state) {
    dibuixarrecta(s, c.a, c.b, WHITE);
    fake_oblidar_crides();
  }
  consola_destinacio(nullptr);
  std::fclose(nul);
}
BENCHMARK(BM_Dibuixarrecta)->DenseRange(0, 4);

}  // namespace
