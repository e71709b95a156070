// The cost of clipping and tracing one segment: the system's clipper beside a textbook
// Liang-Barsky clip in floating point, over the same realistic mix of segments, both ending in
// the same DrawLine call on the fake window. The clipper's trace goes into a memory sink.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "base/constants.h"
#include "clip/dibuixarrecta.h"
#include "memoria_consola.h"
#include "platform/fake/fake.h"
#include "platform/platform.h"
#include "render/projeccio.h"
#include "support/escena_prova.h"

namespace {

struct segment {
  p2d a;
  p2d b;
};

constexpr std::size_t kMida = 4096;  // segments in the mix, a power of two

bool dins(p2d p) {
  return p.x2d >= 0 && p.x2d <= kXmax && p.y2d >= 0 && p.y2d <= kYmax;
}

// The twelve edges of the cube as projected from a random view that walking could reach: a
// view point at eye height around the cube, near or far, looking roughly at it (so some edges
// leave the window, and up close some vertices lie beside or behind the viewer).
void afegir_vista(std::vector<segment>& v, std::mt19937& gen) {
  std::uniform_real_distribution<float> gir(-3.1415927F, 3.1415927F);
  std::uniform_real_distribution<float> distancia(1.5F, 20.0F);
  std::uniform_real_distribution<float> desviacio(-0.3F, 0.3F);
  escena s = escena_inicial();
  const float phi = gir(gen);
  const float r = distancia(gen);
  s.puntvisio = {0.5F + r * std::cos(phi), 0.5F + r * std::sin(phi), 1.6F};
  s.angle = phi + 3.1415927F + desviacio(gen);
  p2d p[9];
  for (int i = 1; i <= 8; ++i) p[i] = projectar(s, s.c.punts_cub[i]);
  for (int k = 1; k <= 12; ++k) v.push_back({p[s.c.aresta[k].pinici], p[s.c.aresta[k].pfi]});
}

// Segments with one end in the window and the other out to a few window sizes away, or both
// out (some crossing the window, most not).
void afegir_fora(std::vector<segment>& v, std::mt19937& gen, bool un_dins) {
  std::uniform_int_distribution<std::int32_t> x_dins(0, 800), y_dins(0, 600);
  std::uniform_int_distribution<std::int32_t> lluny(-2400, 3200);
  p2d b;
  do {
    b = {lluny(gen), lluny(gen)};
  } while (dins(b));
  p2d a = {x_dins(gen), y_dins(gen)};
  if (!un_dins) {
    do {
      a = {lluny(gen), lluny(gen)};
    } while (dins(a));
  }
  v.push_back({a, b});
}

// About two thirds cube edges, one sixth partly outside, one sixth wholly outside.
const std::vector<segment>& barreja() {
  static const std::vector<segment> v = [] {
    std::vector<segment> out;
    std::mt19937 gen(20261222);
    while (out.size() < kMida) {
      for (int i = 0; i < 8 && out.size() < kMida; ++i) afegir_vista(out, gen);
      for (int i = 0; i < 24 && out.size() < kMida; ++i) afegir_fora(out, gen, true);
      for (int i = 0; i < 24 && out.size() < kMida; ++i) afegir_fora(out, gen, false);
    }
    out.resize(kMida);
    return out;
  }();
  return v;
}

// How the mix splits by the number of ends inside the window, as counters of the run.
void descriure_barreja(benchmark::State& state) {
  double n[3] = {};
  for (const segment& g : barreja()) n[(dins(g.a) ? 1 : 0) + (dins(g.b) ? 1 : 0)] += 1;
  state.counters["ends_in_0"] = n[0] / kMida;
  state.counters["ends_in_1"] = n[1] / kMida;
  state.counters["ends_in_2"] = n[2] / kMida;
}

// The textbook parametric clip against 0..xmax by 0..ymax, in double precision (the ends may be
// anywhere in 32 bits), drawn with the nearest pixels of the clipped ends.
void liang_barsky([[maybe_unused]] const escena& s, p2d a, p2d b, color_type color) {
  const double x0 = a.x2d, y0 = a.y2d;
  const double dx = static_cast<double>(b.x2d) - x0, dy = static_cast<double>(b.y2d) - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0, kXmax - x0, y0, kYmax - y0};
  double t0 = 0.0, t1 = 1.0;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0.0) {
      if (r > t1) return;
      if (r > t0) t0 = r;
    } else {
      if (r < t0) return;
      if (r < t1) t1 = r;
    }
  }
  DrawLine(static_cast<std::int32_t>(std::lround(x0 + t0 * dx)),
           static_cast<std::int32_t>(std::lround(y0 + t0 * dy)),
           static_cast<std::int32_t>(std::lround(x0 + t1 * dx)),
           static_cast<std::int32_t>(std::lround(y0 + t1 * dy)), color);
}

// One segment of the mix per iteration, in turn; the time per iteration is per segment.
template <void (*Retallar)(const escena&, p2d, p2d, color_type)>
void per_segment(benchmark::State& state) {
  const std::vector<segment>& v = barreja();
  consola_a_memoria();
  escena s = escena_amb_finestra();
  std::size_t i = 0;
  for (auto _ : state) {
    const segment& g = v[i];
    Retallar(s, g.a, g.b, WHITE);
    fake_oblidar_crides();
    i = (i + 1) & (kMida - 1);
    if (i == 0) rebobinar_consola();
  }
  consola_a_sortida();
  descriure_barreja(state);
}

void BM_Dibuixarrecta(benchmark::State& state) {
  per_segment<dibuixarrecta>(state);
}
void BM_LiangBarsky(benchmark::State& state) {
  per_segment<liang_barsky>(state);
}
BENCHMARK(BM_Dibuixarrecta);
BENCHMARK(BM_LiangBarsky);

// One segment of each of the clipper's roads: both ends inside, both outside, one inside, and
// the 64-bit road after the guard trips.
constexpr segment kCamins[] = {
    {{100, 100}, {300, 400}},                // "2"
    {{-50, 200}, {300, -100}},               // "3", a pair rule
    {{400, 300}, {900, 100}},                // "4", a pair rule
    {{400, 300}, {-100, -75}},               // "4", the group rules
    {{280, 23}, {1279722405, -1395925715}},  // "4" after "OVERFLOW"
};

void BM_DibuixarrectaCami(benchmark::State& state) {
  consola_a_memoria();
  escena s = escena_amb_finestra();
  const segment& c = kCamins[state.range(0)];
  for (auto _ : state) {
    dibuixarrecta(s, c.a, c.b, WHITE);
    fake_oblidar_crides();
    rebobinar_consola();
  }
  consola_a_sortida();
}
BENCHMARK(BM_DibuixarrectaCami)->DenseRange(0, 4);

}  // namespace
