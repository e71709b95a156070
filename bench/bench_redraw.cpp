// The cost of one command's picture work: erasing and redrawing the cube from a view.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "graphics/adagraph.h"
#include "graphics/fake_adagraph.h"
#include "render/dibuix_cub.h"
#include "scene/consola.h"
#include "scene/ini_cub.h"

namespace {

void BM_EsborrarIRedibuixar(benchmark::State& state) {
  std::FILE* nul = std::fopen("/dev/null", "w");
  consola_destinacio(nul);
  fake_reiniciar();
  CreateGraphWindow(1);
  escena s{};
  valors_inicials(s);
  ini_cub(s);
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
