// After every command the window shows exactly what a fresh drawing of the current state gives:
// no pixel left of an earlier picture, no gap in a line. Long random sessions of walking,
// turning, opening the lid and rotating, checked after each command.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <span>
#include <string>

#include "clip/dibuixarrecta.h"
#include "graphics/finestra.h"
#include "platform/raster.h"
#include "platform/tecles.h"
#include "render/dibuix_cub.h"
#include "render/projeccio.h"
#include "test_sessio.h"
#include "viewer/ordres.h"

namespace {

// The commands that draw the cube and the lid: the key loop's first seven, before e and g.
static_assert(kOrdres[7].codi == 'e' && kOrdres[8].codi == 'g');
constexpr std::span<const ordre> kMoviments(kOrdres, 7);

// tapa: the lid is on the screen (the rotation erases it and does not draw it again).
::testing::AssertionResult com_fresc(sessio& ss, bool tapa) {
  const auto vist = std::make_unique<imatge>(fake_imatge());
  // Draw the current state again, recording it; if the picture is right this changes
  // nothing, since it only covers pixels that are already WHITE.
  fake_oblidar_crides();
  dibuixar_cub(ss.s, WHITE);
  if (tapa) {
    taulapuntstapa2d pp;
    for (int i = 1; i <= 4; ++i) pp[i] = projectar(ss.s, ss.s.c.punts_tapa[i]);
    dibuixar_tapa(ss.s, pp, WHITE);
  }
  const auto fresc = std::make_unique<imatge>();
  std::memset(fresc.get(), 0, sizeof(imatge));
  for (const crida_linia& c : fake_crides()) {
    rasteritzar(*fresc, c.x1, c.y1, c.x2, c.y2, static_cast<std::uint8_t>(c.color));
  }
  fake_oblidar_crides();
  ss.oblidar_text();
  if (std::memcmp(vist.get(), fresc.get(), sizeof(imatge)) == 0) {
    return ::testing::AssertionSuccess();
  }
  for (int y = 0; y < kAltPixels; ++y) {
    for (int x = 0; x < kAmplePixels; ++x) {
      if (vist->pixel[y][x] != fresc->pixel[y][x]) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << int{vist->pixel[y][x]}
               << " on the screen, " << int{fresc->pixel[y][x]} << " in a fresh drawing";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// A number in [-r, r), from the generator's bits alone so every library gives the same.
float entre(std::mt19937& g, float r) {
  return (static_cast<float>(g() >> 8) * 0x1p-24F * 2.0F - 1.0F) * r;
}

// Typed answers for g: mostly ordinary axes near the cube, sometimes a zero, tiny or huge
// direction.
std::string respostes(std::mt19937& g) {
  char text[200];
  const float px = entre(g, 2), py = entre(g, 2), pz = entre(g, 2);
  const char* rares[] = {"0 0 0", "-0 0 0", "1e-22 0 0", "0 1e20 0", "1e-30 1e-31 3e-30"};
  char u[80];
  if (g() % 6 == 0) {
    std::snprintf(u, sizeof u, "%s", rares[g() % 5]);
  } else {
    std::snprintf(u, sizeof u, "%.6g %.6g %.6g", entre(g, 1), entre(g, 1), entre(g, 1));
  }
  std::snprintf(text, sizeof text, "%.6g %.6g %.6g\n%s\n%.6g\n", px, py, pz, u, entre(g, 1.5F));
  return text;
}

TEST(SenseFantasmes, LongRandomSessionsLeaveOnlyTheCurrentPicture) {
  // The answers of every dialogue are typed ahead; each g reads the next seven numbers.
  std::string entrada;
  std::mt19937 g_entrada{77};
  for (int i = 0; i < 400; ++i) entrada += respostes(g_entrada);
  sessio ss(entrada);
  ASSERT_FALSE(ss.executar());  // start-up only
  ASSERT_TRUE(com_fresc(ss, false));

  std::mt19937 aleatori{20240611};
  bool tapa = false;  // the start picture has no lid of its own
  for (int n = 0; n < 1500; ++n) {
    SCOPED_TRACE(n);
    const auto tria = static_cast<std::uint32_t>(aleatori() % 100);
    if (tria < 85) {
      const ordre& o = kMoviments[tria % kMoviments.size()];
      o.fer(ss.s);
      tapa = true;
    } else if (tria < 97) {
      // The key that ends the animation: waiting at once, or arriving during some pause.
      const ordre& o = kMoviments[aleatori() % kMoviments.size()];
      const std::int64_t quan = aleatori() % 3 == 0 ? 0 : fake_ara_ms() + aleatori() % 2500;
      fake_premer_a(o.codi, quan);
      ordre_rotacio(ss.s);
      const std::size_t passos = comptar(ss.text(), " la matriu");
      if (passos > 0) tapa = false;
      // A key seen before a step, or not yet come when a zero direction was refused, stays
      // for the key loop, which carries it out once it comes.
      try {
        while (!key_hit()) {
        }
        ASSERT_EQ(get_key(), o.codi);
        o.fer(ss.s);
        tapa = true;
      } catch (const fake_sense_tecles&) {
        // taken by the animation
      }
    } else {
      ordre_cares(ss.s);  // its own picture is its tests' business; the next command's is ours
      fake_oblidar_crides();
      ss.oblidar_text();
      continue;
    }
    ASSERT_TRUE(com_fresc(ss, tapa));
  }
}

TEST(SenseFantasmes, AfterTheFacesCommandAMovementDrawsTheCubeAgain) {
  sessio ss;
  fake_premer('e');
  fake_premer(vk_up);
  fake_premer('S');
  ASSERT_TRUE(ss.executar());
  EXPECT_TRUE(com_fresc(ss, true));
  int blancs = 0;
  for (const auto& fila : fake_imatge().pixel) {
    for (std::uint8_t p : fila) blancs += p == WHITE;
  }
  EXPECT_GT(blancs, 500);  // the cube is there again
}

}  // namespace
