// Turning, walking, stepping sideways and opening the lid, driven as whole sessions.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "clip/dibuixarrecta.h"
#include "platform/colors.h"
#include "render/dibuix_cub.h"
#include "support/escena_prova.h"
#include "test_sessio.h"
#include "viewer/ordres.h"

namespace {

void premer(std::initializer_list<int> codis) {
  for (int c : codis) fake_premer(c);
}

// What a fresh drawing of the cube, or of the lid from where it was last projected, hands to the
// window, and how many segments it gives the clipper. Leaves the picture as it was when that
// picture is right, since it only draws again what is there.
struct dibuix {
  std::vector<crida_linia> crides;
  std::size_t segments;
};

dibuix dibuix_fresc(sessio& ss, bool cub) {
  fake_oblidar_crides();
  ss.oblidar_text();
  if (cub) {
    dibuixar_cub(ss.s, WHITE);
  } else {
    dibuixar_tapa(ss.s, ss.s.puntspant2, WHITE);
  }
  return {fake_crides(), comptar(ss.text(), "CHIVATO")};
}

void afegir(std::vector<crida_linia>& a, const std::vector<crida_linia>& b) {
  a.insert(a.end(), b.begin(), b.end());
}

TEST(Moviment, EachCommandErasesNamesAndDrawsInItsOrder) {
  struct cas {
    int codi;
    const char* nom;
    bool tapa_primer;  // erases the lid before the cube
    bool o;            // the lid command: lid drawn before the cube
  };
  const cas casos[] = {
      {vk_right, "girar a la dreta", true, false},
      {vk_left, "girar a l'esquerra", false, false},
      {vk_up, "endavant", true, false},
      {vk_down, "enradere", true, false},
      {',', "moviment esquerra", false, false},
      {'.', "moviment dreta", true, false},
      {vk_delete, "moviment dreta", true, false},
      {'o', "Obrir Tapa", false, true},
  };
  for (const cas& c : casos) {
    SCOPED_TRACE(c.nom);
    sessio ss;
    premer({c.codi, 'S'});
    ASSERT_TRUE(ss.executar());
    // A copy: drawing the fresh picture below resets the fake and its calls.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const std::vector<crida_linia> fet = fake_crides();
    const std::string text = ss.text();

    // Erasing: the lid from its start points (0, 0), the cube as the start picture in BLACK.
    const std::vector<crida_linia> tapa_negra(3, {0, 0, 0, 0, BLACK});
    std::vector<crida_linia> esperat = imatge_inicial(WHITE);
    afegir(esperat, c.tapa_primer ? tapa_negra : imatge_inicial(BLACK));
    afegir(esperat, c.tapa_primer ? imatge_inicial(BLACK) : tapa_negra);
    // Drawing again from the new state.
    const dibuix cub = dibuix_fresc(ss, true);
    const dibuix tapa = dibuix_fresc(ss, false);
    afegir(esperat, c.o ? tapa.crides : cub.crides);
    afegir(esperat, c.o ? cub.crides : tapa.crides);
    EXPECT_EQ(fet, esperat);

    // The name comes between the erasing and the drawing, with no line end after it.
    const std::size_t on = text.find(c.nom);
    ASSERT_NE(on, std::string::npos);
    EXPECT_EQ(comptar(text, c.nom), 1U);
    EXPECT_EQ(comptar(text.substr(0, on), "CHIVATO"), 8U + 3U + 8U);
    EXPECT_EQ(text.compare(on, std::strlen(c.nom) + 7, std::string(c.nom) + "CHIVATO"), 0);
    EXPECT_EQ(comptar(text.substr(on), "CHIVATO"), cub.segments + tapa.segments);
  }
}

// The clipper's trace of a segment that lies wholly in the window: its header, then case "2".
std::string dins(const crida_linia& c) {
  char text[200];
  std::snprintf(text, sizeof text,
                "CHIVATO\n%11dPuntA :( %11d , %11d )\n%11dPuntB :( %11d , %11d )\n2\n", -1, c.x1,
                c.y1, -1, c.x2, c.y2);
  return text;
}

std::string traca(const std::vector<crida_linia>& crides) {
  std::string t;
  for (const crida_linia& c : crides) t += dins(c);
  return t;
}

TEST(Moviment, TheWholeTraceOfOAtStart) {
  sessio ss;
  premer({'o', 'S'});
  ASSERT_TRUE(ss.executar());
  // The lid's free edge, lifted by 0.01, is seen 2 pixels lower than the closed lid's.
  const std::vector<crida_linia> tapa = {
      {400, 398, 559, 398, WHITE}, {400, 398, 400, 390, WHITE}, {559, 398, 543, 390, WHITE}};
  const std::vector<crida_linia> tapa_inicial(3, {0, 0, 0, 0, BLACK});
  EXPECT_EQ(ss.text(), traca(imatge_inicial(WHITE)) + traca(imatge_inicial(BLACK)) +
                           traca(tapa_inicial) + "Obrir Tapa" + traca(tapa) +
                           traca(imatge_inicial(WHITE)));
}

TEST(Moviment, ExamplesOfTheViewAndHeading) {
  struct cas {
    std::vector<int> tecles;
    preal puntvisio;
    float tol_y;  // sin of the start heading is not exactly 0
    float angle;
  };
  const float pi = 3.1415927F;
  const cas casos[] = {
      {{vk_up}, {10.5F, 0.0F, 1.6F}, 1e-7F, pi},
      {{vk_up, vk_down}, {10.0F, 0.0F, 1.6F}, 0.0F, pi},
      {{vk_down}, {9.5F, 0.0F, 1.6F}, 1e-7F, pi},
      {{','}, {10.0F, -0.5F, 1.6F}, 0.0F, pi},
      {{'.'}, {10.0F, 0.5F, 1.6F}, 0.0F, pi},
      {{vk_delete}, {10.0F, 0.5F, 1.6F}, 0.0F, pi},
      {{',', '.'}, {10.0F, 0.0F, 1.6F}, 0.0F, pi},
      {{vk_left}, {10.0F, 0.0F, 1.6F}, 0.0F, pi + 0.01F},
      {{vk_right}, {10.0F, 0.0F, 1.6F}, 0.0F, pi - 0.01F},
      {{vk_left, vk_right}, {10.0F, 0.0F, 1.6F}, 0.0F, pi},
      {{'o'}, {10.0F, 0.0F, 1.6F}, 0.0F, pi},
  };
  for (const cas& c : casos) {
    SCOPED_TRACE(c.tecles.front());
    sessio ss;
    for (int t : c.tecles) fake_premer(t);
    fake_premer('S');
    ASSERT_TRUE(ss.executar());
    EXPECT_EQ(ss.s.puntvisio.x, c.puntvisio.x);
    EXPECT_NEAR(ss.s.puntvisio.y, c.puntvisio.y, c.tol_y);
    EXPECT_EQ(ss.s.puntvisio.z, c.puntvisio.z);
    EXPECT_EQ(bits_de(ss.s.angle), bits_de(c.angle));
  }
}

TEST(Moviment, OAtStartLiftsTheFreeEdgeByAHundredthOfARadian) {
  sessio ss;
  premer({'o', 'S'});
  ASSERT_TRUE(ss.executar());
  const float c = std::cos(0.01F), sn = std::sin(0.01F);
  EXPECT_GT(ss.s.c.punts_tapa[1].z, 1.0F);
  EXPECT_TRUE(a_prop(ss.s.c.punts_tapa[1], {c, 0, 1 + sn}, 1e-6F));
  EXPECT_TRUE(a_prop(ss.s.c.punts_tapa[2], {c, 1, 1 + sn}, 1e-6F));
}

TEST(Moviment, AMovementKeepsTheLidsOpening) {
  sessio ss;
  premer({'o', 'o', 'S'});
  ASSERT_TRUE(ss.executar());
  const preal obert1 = ss.s.c.punts_tapa[1], obert2 = ss.s.c.punts_tapa[2];

  sessio ss2;
  premer({'o', 'o', vk_up, vk_left, ',', 'S'});
  ASSERT_TRUE(ss2.executar());
  EXPECT_TRUE(mateixos_bits(ss2.s.c.punts_tapa[1], obert1));
  EXPECT_TRUE(mateixos_bits(ss2.s.c.punts_tapa[2], obert2));
}

TEST(Moviment, AfterADialogueOTurnsTheLidByTheTypedAngle) {
  // The o already waits when the dialogue ends, so the cube is not turned at all.
  sessio ss("0 0 0 0 0 1 0.5\n");
  premer({'g', 'o', 'o', 'S'});
  ASSERT_TRUE(ss.executar());
  EXPECT_EQ(comptar(ss.text(), " la matriu"), 0U);
  EXPECT_EQ(ss.s.angle_rot, 0.5F);
  // Two turns of +0.5 about (0, 1, 0) through vertex 5 lower the free edge by one radian.
  EXPECT_TRUE(a_prop(ss.s.c.punts_tapa[1], {std::cos(1.0F), 0, 1 - std::sin(1.0F)}, 1e-6F));
  EXPECT_TRUE(a_prop(ss.s.c.punts_tapa[2], {std::cos(1.0F), 1, 1 - std::sin(1.0F)}, 1e-6F));
}

// A quarter turn about the vertical through the top face's centre (one step: the key comes during
// the first pause and is not carried out), then o by that same quarter turn, then the keys given.
void girar_i_obrir(sessio& ss, std::initializer_list<int> despres) {
  fake_premer('g');
  fake_premer_a(vk_left, 100);
  fake_premer('o');
  premer(despres);
  fake_premer('S');
  ASSERT_TRUE(ss.executar());
  ASSERT_EQ(comptar(ss.text(), " la matriu"), 1U);
}

TEST(Moviment, AfterARotationTheLidTurnsAboutItsOwnHinge) {
  // The lid hangs straight down from its hinge along the turned cube. Turning it about the
  // world's y axis instead tore it off: free corner 2 ended 1.732 from hinge corner 4.
  sessio ss("0.5 0.5 0 0 0 1 1.5707964\n");
  girar_i_obrir(ss, {});
  const escena& s = ss.s;
  EXPECT_TRUE(a_prop(s.c.punts_cub[5], {1, 0, 1}, 1e-6F));
  EXPECT_TRUE(a_prop(s.c.punts_cub[6], {0, 0, 1}, 1e-6F));
  EXPECT_NEAR(distancia(s.c.punts_tapa[1], s.c.punts_tapa[3]), 1.0F, 1e-5F);
  EXPECT_NEAR(distancia(s.c.punts_tapa[2], s.c.punts_tapa[4]), 1.0F, 1e-5F);
  EXPECT_NEAR(distancia(s.c.punts_tapa[1], s.c.punts_tapa[2]), 1.0F, 1e-5F);
  EXPECT_TRUE(a_prop(s.c.punts_tapa[1], s.c.punts_cub[8], 1e-5F));
  EXPECT_TRUE(a_prop(s.c.punts_tapa[2], s.c.punts_cub[7], 1e-5F));

  // Movements afterwards draw the lid where it is and leave it there, bit for bit.
  sessio ss2("0.5 0.5 0 0 0 1 1.5707964\n");
  girar_i_obrir(ss2, {vk_up, vk_right, '.'});
  EXPECT_TRUE(mateixos_bits(ss2.s.c.punts_tapa[1], s.c.punts_tapa[1]));
  EXPECT_TRUE(mateixos_bits(ss2.s.c.punts_tapa[2], s.c.punts_tapa[2]));
}

}  // namespace
