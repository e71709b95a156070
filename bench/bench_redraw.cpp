// The cost of one command's picture work: erasing and redrawing the cube from a view.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "graphics/fake_adagraph.h"
#include "render/dibuix_cub.h"
#include "scene/consola.h"
#include "support/escena_prova.h"

namespace {

void BM_EsborrarIRedibuixar(benchmark::State& state) {
  std::FILE* nul = std::fopen("/dev/null", "w");
  consola_destinacio(nul);
  escena s = escena_amb_finestra();
  s.puntvisio = {-3, -3, 1.6F};  // three faces in view
  for (auto _ : state) {
    borrar_cub(s);
    dibuixar_cub(s, WHITE);
    fake_oblidar_crides();
  }
  consola_destinacio(nullptr);
  std::fclose(nul);
}
BENCHMARK(BM_EsborrarIRedibuixar);

}  // namespace
