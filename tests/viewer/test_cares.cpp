// The displaced faces command 'e': the copy of the faces, the blinks, the counter lines and the
// blink counter control.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fake/fake.h"
#include "platform/platform.h"
#include "platform/tecles.h"
#include "render/dibuix_cub.h"
#include "support/consola_capturada.h"
#include "support/escena_prova.h"
#include "test_sessio.h"
#include "viewer/ordres.h"

namespace {

// The counter line's banner: 25 hyphens, the word, 20 hyphens.
const std::string kBanner = std::string(25, '-') + "CONTROL" + std::string(20, '-');

// Where each face of cares2 lies on the cube, as the axis and value of its plane, the corner it
// starts from, and where it travels: faces 1 and 2 into the cube, the others out of it.
struct lloc_cara {
  int eix;  // 0, 1, 2: the plane x, y or z = valor
  float valor;
  preal inici;
  preal direccio;
};
constexpr lloc_cara kLlocs[6] = {
    {0, 1, {1, 0, 1}, {-1, 0, 0}}, {0, 0, {0, 0, 0}, {1, 0, 0}},  {2, 1, {1, 1, 1}, {0, 0, 1}},
    {2, 0, {1, 0, 0}, {0, 0, -1}}, {1, 0, {0, 0, 1}, {0, -1, 0}}, {1, 1, {0, 1, 0}, {0, 1, 0}},
};

float coord(preal p, int eix) {
  return eix == 0 ? p.x : eix == 1 ? p.y : p.z;
}

// Face f of cares2, moved back by k units against its direction, is the unit cube's face in its
// plane, its four corners in their order around it from its first corner, counter-clockwise
// seen from where it travels. Worked out from the geometry alone, not from any table of vertex
// numbers.
::testing::AssertionResult cara_despres(const cara_cub2& cara, int f, float k) {
  const lloc_cara& l = kLlocs[f - 1];
  const preal* pts = &cara.p1;
  preal q[4];
  for (int j = 0; j < 4; ++j) {
    q[j] = {pts[j].x - k * l.direccio.x, pts[j].y - k * l.direccio.y, pts[j].z - k * l.direccio.z};
    for (int eix = 0; eix < 3; ++eix) {
      const float v = coord(q[j], eix);
      const bool be = eix == l.eix ? v == l.valor : (v == 0.0F || v == 1.0F);
      if (!be) {
        return ::testing::AssertionFailure()
               << "face " << f << " point " << j + 1 << " at (" << pts[j].x << ", " << pts[j].y
               << ", " << pts[j].z << ") is no corner of its face moved " << k;
      }
    }
  }
  for (int j = 0; j < 4; ++j) {
    const preal a = q[j], b = q[(j + 1) % 4];
    const float d = std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z);
    if (d != 1.0F) {
      return ::testing::AssertionFailure() << "face " << f << ": points " << j + 1 << " and "
                                           << (j + 1) % 4 + 1 << " are not neighbours around it";
    }
  }
  if (q[0].x != l.inici.x || q[0].y != l.inici.y || q[0].z != l.inici.z) {
    return ::testing::AssertionFailure() << "face " << f << " starts from another corner";
  }
  const preal u = {q[1].x - q[0].x, q[1].y - q[0].y, q[1].z - q[0].z};
  const preal v = {q[2].x - q[0].x, q[2].y - q[0].y, q[2].z - q[0].z};
  const preal n = {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
  if (n.x != l.direccio.x || n.y != l.direccio.y || n.z != l.direccio.z) {
    return ::testing::AssertionFailure() << "face " << f << " runs the other way round";
  }
  return ::testing::AssertionSuccess();
}

// The counter line of a one-digit count: the banner, ten spaces and the digit.
std::string linia_comptador(int n) {
  return kBanner + std::string(10, ' ') + std::to_string(n);
}

std::vector<std::string> linies(const std::string& text) {
  std::vector<std::string> r;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) r.push_back(l);
  return r;
}

// The lines that carry the banner anywhere, whole, so that a banner which does not start its
// line shows in a failure.
std::vector<std::string> linies_comptador(const std::string& text) {
  std::vector<std::string> r;
  for (const std::string& l : linies(text))
    if (l.find("CONTROL") != std::string::npos) r.push_back(l);
  return r;
}

std::vector<std::string> comptes(int primer, int darrer) {
  std::vector<std::string> r;
  for (int n = primer; n <= darrer; ++n) r.push_back(linia_comptador(n));
  return r;
}

bool finestra_buida() {
  const imatge& im = fake_imatge();
  for (int y = 0; y < kAltPixels; ++y)
    for (int x = 0; x < kAmplePixels; ++x)
      if (im.pixel[y][x] != BLACK) return false;
  return true;
}

// A command called straight on a state that shows the start picture.
class OrdreCares : public ::testing::Test {
 protected:
  void SetUp() override {
    s = escena_amb_finestra();
    dibuixar_cub(s, WHITE);
    fake_oblidar_crides();
    consola.buidar();
  }
  escena s{};
  consola_capturada consola;
};

TEST_F(OrdreCares, TheFirstCounterLineIsTheBannerTenSpacesAndOne) {
  ordre_cares(s);
  const std::vector<std::string> vistes = linies_comptador(consola.text());
  ASSERT_FALSE(vistes.empty());
  EXPECT_EQ(vistes.front(),
            "-------------------------CONTROL--------------------" + std::string(10, ' ') + "1");
  EXPECT_EQ(vistes.front().size(), 52U + 11U);
}

TEST_F(OrdreCares, ControlDecidesHowManyBlinks) {
  struct cas {
    std::int32_t control;
    int parpelleigs;
    int primer_compte;
    std::int32_t control_despres;
    float z_cara3;  // all four points of the top face
    float x_cara1;  // all four points of the front face
  };
  const std::int32_t maxim = std::numeric_limits<std::int32_t>::max();
  const cas casos[] = {
      {0, 5, 1, 6, 6, -4},  // the first e after start: the fifth blink at z = 6 and x = -4
      {3, 2, 4, 6, 3, -1},
      {4, 1, 5, 6, 2, 0},  // one blink: where the first blink of a full e puts the faces
      {5, 0, 0, 6, 1, 1},
      {6, 0, 0, 7, 1, 1},          // a further e: only the copy, the erasing and the count
      {maxim, 0, 0, maxim, 1, 1},  // the count stops at the top of its range
  };
  const escena inicial = s;
  for (const cas& c : casos) {
    SCOPED_TRACE(c.control);
    SetUp();
    s.control = c.control;
    const std::int64_t abans_ms = fake_ara_ms();
    ordre_cares(s);

    EXPECT_EQ(s.control, c.control_despres);
    EXPECT_EQ(linies_comptador(consola.text()),
              comptes(c.primer_compte, c.primer_compte + c.parpelleigs - 1));
    EXPECT_EQ(fake_ara_ms() - abans_ms, 500 * c.parpelleigs) << "half a second per blink";
    for (int f = 1; f <= 6; ++f) {
      EXPECT_TRUE(cara_despres(s.c.cares2[f], f, static_cast<float>(c.parpelleigs)));
    }
    const cara_cub2& dalt = s.c.cares2[3];
    const cara_cub2& davant = s.c.cares2[1];
    for (const preal& p : {dalt.p1, dalt.p2, dalt.p3, dalt.p4}) EXPECT_EQ(p.z, c.z_cara3);
    for (const preal& p : {davant.p1, davant.p2, davant.p3, davant.p4}) EXPECT_EQ(p.x, c.x_cara1);
    // The cube itself stays where it was.
    EXPECT_EQ(std::memcmp(&s.c.punts_cub, &inicial.c.punts_cub, sizeof s.c.punts_cub), 0);
  }
}

TEST_F(OrdreCares, Cares2IsCopiedFromTheCurrentVertices) {
  // On the start cube every corner is a vertex of its own: which vertex each point of cares2
  // copies shows from its place.
  s.control = 6;
  ordre_cares(s);
  int vertex[7][4] = {};
  for (int f = 1; f <= 6; ++f) {
    const preal* pts = &s.c.cares2[f].p1;
    for (int j = 0; j < 4; ++j) {
      for (int i = 1; i <= 8; ++i) {
        if (std::memcmp(&pts[j], &s.c.punts_cub[i], sizeof(preal)) == 0) vertex[f][j] = i;
      }
      ASSERT_NE(vertex[f][j], 0) << "face " << f << " point " << j + 1 << " is no vertex";
    }
  }
  // Vertices that all differ, as after a rotation: each point must come from the same vertex,
  // where it stands now.
  for (int i = 1; i <= 8; ++i) {
    const float f = static_cast<float>(i);
    s.c.punts_cub[i] = {0.125F * f, -0.25F * f, 0.5F + 0.0625F * f};
  }
  ordre_cares(s);
  for (int f = 1; f <= 6; ++f) {
    const preal* pts = &s.c.cares2[f].p1;
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(std::memcmp(&pts[j], &s.c.punts_cub[vertex[f][j]], sizeof(preal)), 0)
          << "face " << f << " point " << j + 1;
    }
  }
}

// Runs of calls of one colour, in order.
std::vector<std::vector<crida_linia>> per_colors(const std::vector<crida_linia>& crides) {
  std::vector<std::vector<crida_linia>> r;
  for (const crida_linia& c : crides) {
    if (r.empty() || r.back().back().color != c.color) r.emplace_back();
    r.back().push_back(c);
  }
  return r;
}

TEST_F(OrdreCares, ErasesLidThenCubeThenBlinksYellowAndBlack) {
  s.puntspant2[1] = {100, 100};
  s.puntspant2[2] = {200, 100};
  s.puntspant2[3] = {100, 200};
  s.puntspant2[4] = {200, 200};
  ordre_cares(s);
  const std::vector<crida_linia>& crides = fake_crides();
  ASSERT_GE(crides.size(), 11U);
  const std::vector<crida_linia> esborrat(crides.begin(), crides.begin() + 11);
  std::vector<crida_linia> esperat = {
      // the lid, from its stored points
      {100, 100, 200, 100, BLACK},
      {100, 100, 100, 200, BLACK},
      {200, 100, 200, 200, BLACK},
  };
  const std::vector<crida_linia> inici = imatge_inicial(BLACK);
  esperat.insert(esperat.end(), inici.begin(), inici.end());  // then the cube's start picture
  EXPECT_EQ(esborrat, esperat);

  // Five blinks: each yellow picture is erased by the very same calls in black.
  const auto tongades = per_colors(std::vector<crida_linia>(crides.begin() + 11, crides.end()));
  ASSERT_EQ(tongades.size(), 10U);
  for (std::size_t k = 0; k < 10; k += 2) {
    SCOPED_TRACE(k / 2 + 1);
    EXPECT_EQ(tongades[k].front().color, YELLOW);
    std::vector<crida_linia> groc = tongades[k];
    for (crida_linia& c : groc) c.color = BLACK;
    EXPECT_EQ(tongades[k + 1], groc);
  }

  // On the console: the erasing's eleven segments, then each blink's 48 segments and its
  // counter line, and nothing after the last one.
  std::vector<int> segments = {0};
  for (const std::string& l : linies(consola.text())) {
    if (l == "CHIVATO") ++segments.back();
    if (l.find("CONTROL") != std::string::npos) segments.push_back(0);
  }
  EXPECT_EQ(segments, (std::vector<int>{11 + 48, 48, 48, 48, 48, 0}));
  EXPECT_EQ(consola.text().back(), '\n');
}

// The blink counter through whole sessions: e blinks five times after start and after every
// movement or lid command, and not again until one comes; the dialogue leaves the count alone.
TEST(SessioCares, CounterLinesControlAndAnEmptyWindow) {
  struct cas {
    const char* nom;
    std::vector<std::int32_t> tecles;
    std::vector<std::string> comptadors;
    std::int32_t control;
    const char* entrada;
  };
  const std::vector<std::string> cinc = comptes(1, 5);
  std::vector<std::string> dues_vegades = cinc;
  dues_vegades.insert(dues_vegades.end(), cinc.begin(), cinc.end());
  // The o waits when the dialogue ends: the cube does not turn, and the e is carried out next.
  const char* eix = "0 0 0 0 0 1 0.1\n";
  std::vector<cas> casos = {
      {"e at start", {'e'}, cinc, 6, ""},
      {"a second e at once", {'e', 'e'}, cinc, 7, ""},
      {"the lid opened first", {'o', 'e'}, cinc, 6, ""},
      {"after a walk", {vk_up, 'e'}, cinc, 6, ""},
      {"the dialogue between", {'e', 'e', 'g', 'e'}, cinc, 8, eix},
  };
  const std::int32_t ordres[] = {vk_right, vk_left, vk_up, vk_down, ',', '.', vk_delete, 'o'};
  for (const std::int32_t t : ordres) {
    casos.push_back({"e, e, a movement or the lid, e", {'e', 'e', t, 'e'}, dues_vegades, 6, ""});
  }
  for (const cas& c : casos) {
    testing::Message tecles;
    for (const std::int32_t t : c.tecles) tecles << " " << t;
    SCOPED_TRACE(testing::Message() << c.nom << ":" << tecles);
    sessio ss(c.entrada);
    for (const std::int32_t t : c.tecles) fake_premer(t);
    fake_premer('S');
    ASSERT_TRUE(ss.executar());
    EXPECT_EQ(linies_comptador(ss.text()), c.comptadors);
    EXPECT_EQ(ss.s.control, c.control);
    // Cube, lid and every yellow picture have been erased without a trace.
    EXPECT_TRUE(finestra_buida());
  }
}

TEST(SessioCares, FirstBlinkShowsTheFacesOneUnitAway) {
  sessio ss;
  fake_premer('e');
  fake_premer('S');
  ASSERT_TRUE(ss.executar());
  const auto tongades = per_colors(fake_crides());
  // The start picture in white, the erasing in black, then the first yellow picture.
  ASSERT_GE(tongades.size(), 3U);
  const std::vector<crida_linia>& groc = tongades[2];
  ASSERT_EQ(groc.front().color, YELLOW);
  // Face 1 pushed into the cube, in the plane x = 0, where the back face is seen.
  const std::vector<crida_linia> cara1 = {{400, 390, 543, 390, YELLOW},
                                          {543, 390, 543, 540, YELLOW},
                                          {543, 540, 400, 540, YELLOW},
                                          {400, 540, 400, 390, YELLOW}};
  // Face 3 lifted to z = 2: (1, 1, 2), (0, 1, 2), (0, 0, 2), (1, 0, 2).
  const std::vector<crida_linia> cara3 = {{559, 233, 543, 240, YELLOW},
                                          {543, 240, 400, 240, YELLOW},
                                          {400, 240, 400, 233, YELLOW},
                                          {400, 233, 559, 233, YELLOW}};
  ASSERT_GE(groc.size(), 4U);
  EXPECT_EQ(std::vector<crida_linia>(groc.begin(), groc.begin() + 4), cara1);
  EXPECT_NE(std::search(groc.begin(), groc.end(), cara3.begin(), cara3.end()), groc.end());
}

}  // namespace
