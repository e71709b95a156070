// Turning, walking, stepping sideways and opening the lid, driven as whole sessions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/colors.h"
#include "platform/tecles.h"
#include "support/escena_prova.h"
#include "test_sessio.h"
#include "viewer/ordres.h"

namespace {

void premer(std::initializer_list<int> codis) {
  for (int c : codis) fake_premer(c);
}

// The picture from a view, worked out apart from the drawing routines: the projection in its
// closed form in double precision (r to the right of the sight line and h above the eye, on
// the screen plane half a unit ahead, are seen at 400 (1 + r / 0.14), 600 - 300 (1 + h / 0.1)),
// the face test as the sign of the determinant, and each visible face's edges in the order of
// the edge table. The cube's tables are the start cube's.
struct vista {
  preal punt;
  float angle;
};

std::int32_t arrodonir(double v) {
  // Far from a half, so that single precision rounds it the same way.
  EXPECT_GT(std::fabs(v - std::floor(v) - 0.5), 0.01) << v;
  return static_cast<std::int32_t>(std::lround(v));
}

p2d veure(const vista& v, preal p) {
  const double a = v.angle;
  const double dx = p.x - v.punt.x, dy = p.y - v.punt.y, dz = p.z - v.punt.z;
  double davant = std::cos(a) * dx + std::sin(a) * dy;
  if (davant < 0.0001) davant = 0.1;
  const double r = 0.5 / davant * (std::sin(a) * dx - std::cos(a) * dy);
  const double h = 0.5 / davant * dz;
  return {arrodonir(400 * (1 + r / 0.14)), arrodonir(600 - 300 * (1 + h / 0.1))};
}

crida_linia segment(p2d a, p2d b) {
  // Every picture here lies inside the window, where the clipper draws a segment unchanged.
  EXPECT_TRUE(a.x2d >= 0 && a.x2d <= 800 && a.y2d >= 0 && a.y2d <= 600);
  EXPECT_TRUE(b.x2d >= 0 && b.x2d <= 800 && b.y2d >= 0 && b.y2d <= 600);
  return {a.x2d, a.y2d, b.x2d, b.y2d, WHITE};
}

std::vector<crida_linia> cub_des_de(const vista& v, const cub& c) {
  std::vector<crida_linia> r;
  for (int f = 1; f <= 6; ++f) {
    const cara_cub& cara = c.cares[f];
    const preal p1 = c.punts_cub[cara.p1], p2 = c.punts_cub[cara.p2], p3 = c.punts_cub[cara.p3];
    const double c1[3] = {v.punt.x - p1.x, v.punt.y - p1.y, v.punt.z - p1.z};
    const double c2[3] = {p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
    const double c3[3] = {p3.x - p1.x, p3.y - p1.y, p3.z - p1.z};
    const double u = c1[0] * (c2[1] * c3[2] - c2[2] * c3[1]) +
                     c1[1] * (c2[2] * c3[0] - c2[0] * c3[2]) +
                     c1[2] * (c2[0] * c3[1] - c2[1] * c3[0]);
    if (!(u > 0)) continue;
    const std::int32_t vs[4] = {cara.p1, cara.p2, cara.p3, cara.p4};
    for (int j = 1; j <= 12; ++j) {
      const aresta& ar = c.aresta[j];
      if (std::count(vs, vs + 4, ar.pinici) > 0 && std::count(vs, vs + 4, ar.pfi) > 0) {
        r.push_back(segment(veure(v, c.punts_cub[ar.pinici]), veure(v, c.punts_cub[ar.pfi])));
      }
    }
  }
  return r;
}

// The lid: its free edge, then the sides from corners 1 and 2 to the hinge.
std::vector<crida_linia> tapa_des_de(const vista& v, const taulapuntstapa& t) {
  const p2d q[4] = {veure(v, t[1]), veure(v, t[2]), veure(v, t[3]), veure(v, t[4])};
  return {segment(q[0], q[1]), segment(q[0], q[2]), segment(q[1], q[3])};
}

void afegir(std::vector<crida_linia>& a, const std::vector<crida_linia>& b) {
  a.insert(a.end(), b.begin(), b.end());
}

TEST(Moviment, EachCommandErasesNamesAndDrawsInItsOrder) {
  const float pi = 3.1415927F;
  struct cas {
    int codi;
    const char* nom;
    bool tapa_primer;  // erases the lid before the cube
    bool o;            // the lid command: lid drawn before the cube
    vista despres;     // the view after it, near enough for the picture (the exact view and
                       // heading: ExamplesOfTheViewAndHeading)
  };
  // sin(pi) in single precision is -8.742278e-8, not 0: a step along the heading leaves the
  // view point a hair off the plane y = 0 of face 5, which is then seen from its -y side.
  const float hair = 4.371139e-8F;
  const cas casos[] = {
      {vk_right, "girar a la dreta", true, false, {{10, 0, 1.6F}, pi - 0.01F}},
      {vk_left, "girar a l'esquerra", false, false, {{10, 0, 1.6F}, pi + 0.01F}},
      {vk_up, "endavant", true, false, {{10.5F, hair, 1.6F}, pi}},
      {vk_down, "enradere", true, false, {{9.5F, -hair, 1.6F}, pi}},
      {',', "moviment esquerra", false, false, {{10, -0.5F, 1.6F}, pi}},
      {'.', "moviment dreta", true, false, {{10, 0.5F, 1.6F}, pi}},
      {vk_delete, "moviment dreta", true, false, {{10, 0.5F, 1.6F}, pi}},
      {'o', "Obrir Tapa", false, true, {{10, 0, 1.6F}, pi}},
  };
  const escena inicial = escena_inicial();
  // The lid after o: its free corners turned up by a hundredth of a radian about the hinge.
  taulapuntstapa oberta = inicial.c.punts_tapa;
  oberta[1] = {std::cos(0.01F), 0, 1 + std::sin(0.01F)};
  oberta[2] = {std::cos(0.01F), 1, 1 + std::sin(0.01F)};
  for (const cas& c : casos) {
    SCOPED_TRACE(c.nom);
    sessio ss;
    premer({c.codi, 'S'});
    ASSERT_TRUE(ss.executar());
    const std::string text = ss.text();

    // Erasing: the lid from its start points (0, 0), the cube as the start picture in BLACK.
    const std::vector<crida_linia> tapa_negra(3, {0, 0, 0, 0, BLACK});
    std::vector<crida_linia> esperat = imatge_inicial(WHITE);
    afegir(esperat, c.tapa_primer ? tapa_negra : imatge_inicial(BLACK));
    afegir(esperat, c.tapa_primer ? imatge_inicial(BLACK) : tapa_negra);
    // Drawing again from the new state.
    const std::vector<crida_linia> cub = cub_des_de(c.despres, inicial.c);
    const std::vector<crida_linia> tapa =
        tapa_des_de(c.despres, c.o ? oberta : inicial.c.punts_tapa);
    afegir(esperat, c.o ? tapa : cub);
    afegir(esperat, c.o ? cub : tapa);
    EXPECT_EQ(fake_crides(), esperat);

    // The name comes between the erasing and the drawing, with no line end after it.
    const std::size_t on = text.find(c.nom);
    ASSERT_NE(on, std::string::npos);
    EXPECT_EQ(comptar(text, c.nom), 1U);
    EXPECT_EQ(comptar(text.substr(0, on), "CHIVATO"), 8U + 3U + 8U);
    EXPECT_EQ(text.compare(on, std::strlen(c.nom) + 7, std::string(c.nom) + "CHIVATO"), 0);
    EXPECT_EQ(comptar(text.substr(on), "CHIVATO"), cub.size() + tapa.size());
  }
}

// The clipper's trace of a segment that lies wholly in the window: its header, then case "2".
std::string dins(const crida_linia& c) {
  return capcalera_traca(c.x1, c.y1, c.x2, c.y2) + "2\n";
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
