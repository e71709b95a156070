// libFuzzer target for the clipper: the same property as its property test, for end points
// built from the input. The first byte picks how the remaining sixteen become coordinates, so
// the fuzzer reaches the window's neighbourhood, its border and corners as well as the whole
// 32-bit range. With both end points outside and within the rules' reach, the trace and the
// drawing must also be the rules' own, unless they leave out a piece of two pixels or more.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/consola.h"
#include "base/constants.h"
#include "clip/dibuixarrecta.h"
#include "platform/fake/fake.h"
#include "platform/platform.h"
#include "scene/ini_cub.h"
#include "support/retall_exacte.h"

namespace {

std::int32_t llegir(const std::uint8_t* d) {
  std::uint32_t v;
  std::memcpy(&v, d, sizeof v);
  return static_cast<std::int32_t>(v);  // modular since C++20
}

// v folded into [desde, desde + mida).
std::int32_t dins_de(std::int32_t v, std::int32_t desde, std::int32_t mida) {
  const std::int64_t m = ((std::int64_t{v} % mida) + mida) % mida;
  return static_cast<std::int32_t>(desde + m);
}

p2d a_la_vora(std::int32_t v, std::int32_t w) {
  switch (dins_de(w, 0, 5)) {
    case 0:
      return {dins_de(v, 0, 801), 0};
    case 1:
      return {dins_de(v, 0, 801), 600};
    case 2:
      return {0, dins_de(v, 0, 601)};
    case 3:
      return {800, dins_de(v, 0, 601)};
    default:
      return {(v & 1) != 0 ? 800 : 0, (v & 2) != 0 ? 600 : 0};
  }
}

struct segment {
  p2d a;
  p2d b;
};

// a + (d, l) or a + (l, d), |d| from 1 to 3, wrapped into 32 bits.
p2d prop_d_un_eix(p2d a, std::int32_t v, std::int32_t l) {
  const std::int32_t d = dins_de(v, 1, 3) * ((v & 4) != 0 ? -1 : 1);
  const std::int64_t dx = (v & 8) != 0 ? d : l, dy = (v & 8) != 0 ? l : d;
  return {static_cast<std::int32_t>(static_cast<std::uint32_t>(a.x2d + dx)),
          static_cast<std::int32_t>(static_cast<std::uint32_t>(a.y2d + dy))};
}

segment construir(std::uint8_t mode, const std::int32_t c[4]) {
  switch (mode % 6) {
    case 0:  // anywhere in 32 bits
      return {{c[0], c[1]}, {c[2], c[3]}};
    case 1:  // around the window
      return {{dins_de(c[0], -1500, 3800), dins_de(c[1], -1500, 3600)},
              {dins_de(c[2], -1500, 3800), dins_de(c[3], -1500, 3600)}};
    case 2:  // near the window to anywhere
      return {{dins_de(c[0], -1500, 3800), dins_de(c[1], -1500, 3600)}, {c[2], c[3]}};
    case 5: {  // near-vertical or near-horizontal, of any length
      const p2d a = {dins_de(c[0], -1500, 3800), dins_de(c[1], -1500, 3600)};
      return {a, prop_d_un_eix(a, c[2], c[3] >> ((c[2] >> 8) & 31))};
    }
    case 3:  // from the border or a corner
      return {a_la_vora(c[0], c[1]), {c[2] >> (c[3] & 31), c[3] >> ((c[2] >> 8) & 31)}};
    default: {  // through a corner or a border point, exactly
      const p2d v = a_la_vora(c[0], c[1]);
      const std::int64_t p = dins_de(c[2], -64, 129), q = dins_de(c[2] >> 8, -64, 129);
      const std::int64_t k1 = dins_de(c[3], 0, 4000), k2 = dins_de(c[3] >> 12, 0, 4000);
      return {
          {static_cast<std::int32_t>(v.x2d - k1 * p), static_cast<std::int32_t>(v.y2d - k1 * q)},
          {static_cast<std::int32_t>(v.x2d + k2 * p), static_cast<std::int32_t>(v.y2d + k2 * q)}};
    }
  }
}

std::FILE* nul() {
  static std::FILE* f = std::fopen("/dev/null", "w");
  return f;
}

escena& escena_oberta() {
  static escena s = [] {
    escena e{};
    valors_inicials(e);
    fake_reiniciar();
    CreateGraphWindow(1);
    consola_destinacio(nul());
    return e;
  }();
  return s;
}

bool dins(p2d p) {
  return p.x2d >= 0 && p.x2d <= kXmax && p.y2d >= 0 && p.y2d <= kYmax;
}

// Clips a-b with the trace written to a file, and gives the trace after its header.
std::string retallar_amb_traca(const escena& s, p2d a, p2d b) {
  static std::FILE* f = std::tmpfile();
  std::rewind(f);
  consola_destinacio(f);
  dibuixarrecta(s, a, b, WHITE);
  buidar_consola();
  std::string t(static_cast<std::size_t>(std::ftell(f)), '\0');
  std::rewind(f);
  t.resize(std::fread(t.data(), 1, t.size(), f));
  consola_destinacio(nul());
  std::size_t cos = 0;
  for (int linia = 0; linia < 3; ++linia) cos = t.find('\n', cos) + 1;
  return t.substr(cos);
}

// Differs from the rules only where they draw nothing for a piece of two pixels or more.
void comparar_amb_les_regles(p2d a, p2d b, const std::string& traca) {
  const dibuix_de_regles regles = segons_les_regles(a, b, kXmax, kYmax, WHITE);
  if (regles.traca == traca && regles.crides == fake_crides()) return;
  const tros_visible v = retall_exacte(a, b, kXmax, kYmax);
  if (regles.crides.empty() && !v.buit && !v.curt) return;
  std::fprintf(stderr, "(%d, %d)-(%d, %d): not the rules' trace and drawing; the rules:\n%s", a.x2d,
               a.y2d, b.x2d, b.y2d, regles.traca.c_str());
  std::fprintf(stderr, "the clipper:\n%s", traca.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dades, std::size_t mida) {
  if (mida < 17) return 0;
  const escena& s = escena_oberta();
  const std::int32_t c[4] = {llegir(dades + 1), llegir(dades + 5), llegir(dades + 9),
                             llegir(dades + 13)};
  const segment seg = construir(dades[0], c);
  fake_oblidar_crides();
  const bool amb_regles = !dins(seg.a) && !dins(seg.b) && dins_l_abast_de_les_regles(seg.a, seg.b);
  std::string traca;
  if (amb_regles) {
    traca = retallar_amb_traca(s, seg.a, seg.b);
  } else {
    dibuixarrecta(s, seg.a, seg.b, WHITE);
  }
  const std::string fallada = comprovar_retall(seg.a, seg.b, fake_crides(), kXmax, kYmax);
  if (!fallada.empty()) {
    std::fprintf(stderr, "(%d, %d)-(%d, %d): %s\n", seg.a.x2d, seg.a.y2d, seg.b.x2d, seg.b.y2d,
                 fallada.c_str());
    std::abort();
  }
  if (amb_regles) comparar_amb_les_regles(seg.a, seg.b, traca);
  return 0;
}
