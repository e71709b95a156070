// The clipper's traces and drawings: the reference examples, every label's place, the mended
// roads and the coordinate guard.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/consola.h"
#include "base/fallada.h"
#include "clip/dibuixarrecta.h"
#include "platform/fake/fake.h"
#include "platform/platform.h"
#include "scene/ini_cub.h"
#include "support/consola_capturada.h"
#include "support/retall_exacte.h"

namespace {

constexpr std::int32_t kMin = -2147483647 - 1;
constexpr std::int32_t kMax = 2147483647;

// A segment, the trace after its three header lines with a '|' where each draw_line call
// comes, and the calls (all in WHITE).
struct cas {
  p2d a;
  p2d b;
  const char* traca;
  std::vector<crida_linia> crides;
};

crida_linia linia(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  return {x1, y1, x2, y2, WHITE};
}

std::string capcalera(p2d a, p2d b) {
  return capcalera_traca(a.x2d, a.y2d, b.x2d, b.y2d);
}

// The labels of case "4" as the clipper's rules give them: the border edges on which the piece
// that goes with the label ends (a corner is on two), and whether the label comes before its
// piece or after it. "4.7" names the bottom crossing of one pair and the top one of another.
enum vora : unsigned { kDalt = 1, kBaix = 2, kEsquerra = 4, kDreta = 8 };
struct etiqueta_regla {
  const char* nom;
  unsigned vores;
  bool abans;
};
constexpr etiqueta_regla kEtiquetes4[] = {
    {"4.1", kDalt, false},     {"4.2", kBaix, false},     {"4.3", kEsquerra, false},
    {"4.5", kDreta, true},     {"4.6", kDalt, false},     {"4.7", kBaix | kDalt, false},
    {"4.8", kEsquerra, true},  {"4.9", kDalt, true},      {"4.10", kDreta, true},
    {"4.11", kBaix, true},     {"4.12", kEsquerra, true}, {"4.13", kBaix, true},
    {"4.14", kDreta, true},    {"4.15", kEsquerra, true}, {"4.16", kDreta, true},
    {"4.17", kDalt, true},     {"4.18", kEsquerra, true}, {"4.20", kDalt, true},
    {"4.21", kBaix, true},     {"4.22", kDalt, true},     {"4.23", kDreta, true},
    {"4.24", kDalt, true},     {"4.25", kEsquerra, true}, {"4.26", kDalt, true},
    {"4.27", kDreta, true},    {"4.28", kDalt, true},     {"4.29", kBaix, true},
    {"4.30", kBaix, true},     {"4.31", kDreta, true},    {"4.32", kBaix, true},
    {"4.33", kEsquerra, true},
};

const etiqueta_regla* etiqueta_de(const std::string& linia) {
  for (const etiqueta_regla& e : kEtiquetes4) {
    if (linia == e.nom) return &e;
  }
  return nullptr;
}

bool dins(p2d p) {
  return p.x2d >= 0 && p.x2d <= 800 && p.y2d >= 0 && p.y2d <= 600;
}

// With one end point inside, a trace with its draw marks told against the rules: every label
// of case "4" goes with a piece drawn from the inside end point to the border edge its rule
// names, on the side of the piece the rule puts it; and where the rules read literally can be
// followed, the clipper's trace and drawing are theirs, or theirs miss the visible piece (a
// mended road) and only the choice of crossing differs, not the count of crossings.
void comprovar_un_dins(p2d a, p2d b, const std::string& traca,
                       const std::vector<crida_linia>& crides) {
  const p2d p = dins(a) ? a : b;
  // The trace as texts and draws in turn: "" for a draw.
  std::vector<std::string> trossos;
  std::string linia;
  for (const char ch : traca) {
    if (ch == '|' || ch == '\n') {
      if (!linia.empty()) trossos.push_back(linia);
      linia.clear();
      if (ch == '|') trossos.emplace_back();
    } else {
      linia += ch;
    }
  }
  if (!linia.empty()) trossos.push_back(linia);
  std::size_t dibuix = 0;  // draws before the current place
  for (std::size_t i = 0; i < trossos.size(); ++i) {
    if (trossos[i].empty()) {
      ++dibuix;
      continue;
    }
    const etiqueta_regla* e = etiqueta_de(trossos[i]);
    if (e == nullptr) continue;
    const bool a_prop = e->abans ? i + 1 < trossos.size() && trossos[i + 1].empty()
                                 : i > 0 && trossos[i - 1].empty();
    EXPECT_TRUE(a_prop) << e->nom << " is not " << (e->abans ? "before" : "after") << " its piece";
    const std::size_t k = e->abans ? dibuix : dibuix - 1;
    if (!a_prop || k >= crides.size()) continue;
    const crida_linia& c = crides[k];
    EXPECT_TRUE(c.x1 == p.x2d && c.y1 == p.y2d) << e->nom << ": not drawn from the inside end";
    const unsigned vores = (c.y2 == 0 ? kDalt : 0U) | (c.y2 == 600 ? kBaix : 0U) |
                           (c.x2 == 0 ? kEsquerra : 0U) | (c.x2 == 800 ? kDreta : 0U);
    EXPECT_NE(vores & e->vores, 0U) << e->nom << " draws to (" << c.x2 << ", " << c.y2 << ")";
  }

  if (!dins_l_abast_de_les_regles(a, b)) return;
  const dibuix_de_regles regles = segons_les_regles(a, b, 800, 600, WHITE);
  std::string sense_marques;
  for (const char ch : traca) {
    if (ch != '|') sense_marques += ch;
  }
  if (sense_marques == regles.traca && crides == regles.crides) return;
  EXPECT_NE(comprovar_retall(a, b, regles.crides, 800, 600), "")
      << "departs from the rules read literally where they draw the visible piece:\n"
      << regles.traca;
  // The count of crossings is the rules' all the same.
  const auto recompte = [](const std::string& t) {
    const std::size_t on = t.find("part");
    return on == std::string::npos ? std::string() : t.substr(on, t.find('\n', on) - on);
  };
  EXPECT_EQ(recompte(sense_marques), recompte(regles.traca));
}

// Marks in the trace where each piece is drawn.
void marcar(const crida_linia& /*c*/) {
  escriure_text("|");
}

class Dibuixarrecta : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_reiniciar();
    CreateGraphWindow(1);
    fake_en_dibuixar(marcar);
    valors_inicials(s_);
  }

  // The trace after the header; checks the header on the way.
  std::string dibuixar(p2d a, p2d b) {
    consola_.buidar();
    dibuixarrecta(s_, a, b, WHITE);
    const std::string t = consola_.text();
    const std::string cap = capcalera(a, b);
    EXPECT_EQ(t.substr(0, cap.size()), cap);
    return t.size() >= cap.size() ? t.substr(cap.size()) : t;
  }

  // The whole trace with every piece's mark in its place, and the calls.
  void comprovar(const cas& c) {
    SCOPED_TRACE(testing::Message() << "(" << c.a.x2d << ", " << c.a.y2d << ")-(" << c.b.x2d << ", "
                                    << c.b.y2d << ")");
    fake_oblidar_crides();
    const std::string traca = dibuixar(c.a, c.b);
    EXPECT_EQ(traca, c.traca);
    EXPECT_EQ(fake_crides(), c.crides);
    if (dins(c.a) != dins(c.b)) comprovar_un_dins(c.a, c.b, traca, fake_crides());
  }

  escena s_{};
  consola_capturada consola_;
};

TEST_F(Dibuixarrecta, TheHeaderNamesBothEndPoints) {
  consola_.buidar();
  dibuixarrecta(s_, {400, 300}, {-100, -100}, WHITE);
  EXPECT_TRUE(
      consola_.text().starts_with("CHIVATO\n"
                                  "         -1PuntA :(         400 ,         300 )\n"
                                  "         -1PuntB :(        -100 ,        -100 )\n4\n"))
      << consola_.text();
}

TEST_F(Dibuixarrecta, AFailedDrawEndsTheTraceAtItsPiece) {
  // Two pieces, "4.20" and "4.22"; the first draw fails, so nothing after it is written.
  fake_fallar("DrawLine", -18);
  consola_.buidar();
  EXPECT_THROW(dibuixarrecta(s_, {400, 300}, {-100, -75}, WHITE), fallada);
  EXPECT_EQ(consola_.text(), capcalera({400, 300}, {-100, -75}) + "4\npart2:          4\n4.20\n");
  EXPECT_TRUE(fake_crides().empty());
}

TEST_F(Dibuixarrecta, TheReferenceExamples) {
  const cas casos[] = {
      {{400, 300}, {400, 300}, "|2\n", {linia(400, 300, 400, 300)}},
      {{100, 100}, {300, 400}, "|2\n", {linia(100, 100, 300, 400)}},
      {{0, 0}, {800, 600}, "|2\n", {linia(0, 0, 800, 600)}},
      {{-10, 5}, {-20, 700}, "1\n3\n3.1\n", {}},
      {{300, -20}, {300, 700}, "3\n3.2\n|", {linia(300, 0, 300, 600)}},
      {{-100, 300}, {900, 300}, "3\n3.3\n|", {linia(0, 300, 800, 300)}},
      {{-50, 200}, {300, -100}, "3\n3.5\n|", {linia(183, 0, 0, 158)}},
      {{-100, -100}, {1000, 700}, "3\n3.6\n|", {linia(37, 0, 800, 554)}},
      {{100, 700}, {900, 100}, "3\n3.8\n|", {linia(233, 600, 800, 175)}},
      {{400, 300}, {900, 100}, "4\npart2:          2\n4.16\n|", {linia(400, 300, 800, 140)}},
      {{400, 300}, {-100, -100}, "4\npart2:          2\n|4.6\n", {linia(400, 300, 25, 0)}},
      {{-100, -100}, {400, 300}, "PART3\npart3:          2\n|", {linia(400, 300, 25, 0)}},
      {{400, 300}, {400, -50}, "4\n|4.1\n", {linia(400, 300, 400, 0)}},
      {{400, 300}, {1200, 300}, "4\n4.5\n|", {linia(400, 300, 800, 300)}},
      {{400, 900}, {400, 300}, "PART3\n|", {linia(400, 300, 400, 600)}},
      {{400, 100}, {-400, -100}, "4\npart2:          3\n4.22\n|", {linia(400, 100, 0, 0)}},
      {{-400, -100}, {400, 100}, "PART3\npart3:          3\n|", {linia(400, 100, 0, 0)}},
      {{400, 300},
       {-100, -75},
       "4\npart2:          4\n4.20\n|4.22\n|",
       {linia(400, 300, 0, 0), linia(400, 300, 0, 0)}},
  };
  for (const cas& c : casos) comprovar(c);
}

// One segment for each label not in the examples above, in its place before or after the
// piece.
TEST_F(Dibuixarrecta, EveryLabelInItsPlace) {
  const cas casos[] = {
      {{100, -10}, {200, 610}, "3\n3.4\n|", {linia(101, 0, 198, 600)}},
      {{-10, 500}, {100, 700}, "3\n3.7\n|", {linia(45, 600, 0, 518)}},
      {{-100, 100}, {900, 200}, "3\n3.9\n|", {linia(0, 110, 800, 190)}},
      {{400, 300}, {400, 700}, "4\n|4.2\n", {linia(400, 300, 400, 600)}},
      {{400, 300}, {-5, 300}, "4\n|4.3\n", {linia(400, 300, 0, 300)}},
      {{400, 300}, {450, 900}, "4\npart2:          2\n|4.7\n", {linia(400, 300, 425, 600)}},
      {{30, 20}, {80, -30}, "4\npart2:          2\n|4.7\n", {linia(30, 20, 50, 0)}},
      {{30, 20}, {-20, 70}, "4\npart2:          2\n4.8\n|", {linia(30, 20, 0, 50)}},
      {{770, 20}, {740, -10}, "4\npart2:          2\n4.9\n|", {linia(770, 20, 750, 0)}},
      {{770, 20}, {810, 60}, "4\npart2:          2\n4.10\n|", {linia(770, 20, 800, 50)}},
      {{20, 570}, {60, 610}, "4\npart2:          2\n4.11\n|", {linia(20, 570, 50, 600)}},
      {{20, 570}, {-10, 540}, "4\npart2:          2\n4.12\n|", {linia(20, 570, 0, 550)}},
      {{770, 580}, {730, 620}, "4\npart2:          2\n4.13\n|", {linia(770, 580, 750, 600)}},
      {{770, 580}, {810, 540}, "4\npart2:          2\n4.14\n|", {linia(770, 580, 800, 550)}},
      {{400, 300}, {-100, 500}, "4\npart2:          2\n4.15\n|", {linia(400, 300, 0, 460)}},
      {{100, 200}, {-50, -100}, "4\npart2:          3\n4.20\n|", {linia(100, 200, 0, 0)}},
      {{100, 200}, {400, 800}, "4\npart2:          3\n4.21\n|", {linia(100, 200, 300, 600)}},
      {{400, 200}, {1000, 500}, "4\npart2:          3\n4.23\n|", {linia(400, 200, 800, 400)}},
      {{-100, -75},
       {400, 300},
       "PART3\npart3:          4\n||",
       {linia(400, 300, 0, 0), linia(400, 300, 0, 0)}},
  };
  for (const cas& c : casos) comprovar(c);
}

// A line that only touches a corner, or a segment that leaves the window at its inside end
// point's corner, has nothing beyond a point to show: by the rule, nothing is drawn.
TEST_F(Dibuixarrecta, TouchingACornerDrawsNothing) {
  const cas casos[] = {
      {{-100, 100}, {100, -100}, "3\n", {}},
      {{900, 100}, {700, -100}, "3\n", {}},
      {{800, 0}, {1296, -558}, "4\npart2:          3\n", {}},
      {{1684, 1008}, {800, 600}, "PART3\npart3:          3\n", {}},
  };
  for (const cas& c : casos) comprovar(c);
}

// The roads where the original rules drew the wrong thing, each with what it now draws and
// the label of the rule that drew.
TEST_F(Dibuixarrecta, TheMendedRoads) {
  const cas casos[] = {
      // The guard no longer trips at 1000 pixels: the true crossings draw the visible piece.
      {{1064, 556}, {515, 506}, "PART3\npart3:          2\n|", {linia(515, 506, 800, 532)}},
      // e would take a crossing behind P: the top crossing's x rounds onto P's.
      {{400, 300}, {401, 700}, "4\npart2:          2\n|4.7\n", {linia(400, 300, 400, 600)}},
      {{-101, 249}, {34, 599}, "PART3\npart3:          2\n|", {linia(34, 599, 0, 510)}},
      // e would take P itself, where the edge leaves from the border.
      {{123, 0}, {781, 1537}, "4\npart2:          2\n|4.7\n", {linia(123, 0, 379, 600)}},
      {{0, 46}, {1598, 279}, "4\npart2:          2\n4.16\n|", {linia(0, 46, 800, 162)}},
      // No group rule applies: a crossing rounded onto the corner (800, 0), or a true corner
      // other than (0, 0). The pair of the visible piece's ends draws it.
      {{783, 619}, {786, 514}, "PART3\npart3:          3\n|", {linia(786, 514, 783, 600)}},
      {{400, 200}, {1200, -200}, "4\npart2:          3\n|4.7\n", {linia(400, 200, 800, 0)}},
      // The top crossing rounds onto x = 800 and equals the bottom one: "4.26" drew the whole
      // right edge from the corner end point.
      {{800, 600}, {799, 2000}, "4\npart2:          3\n4.27\n|", {linia(800, 600, 800, 600)}},
      // The rule "4.33" went to the far end of the diagonal, behind P: only "4.26" draws.
      {{400, 300}, {1200, -300}, "4\npart2:          4\n4.26\n|", {linia(400, 300, 800, 0)}},
  };
  for (const cas& c : casos) comprovar(c);
}

// Both end points outside and fewer than two crossings inside the edges: the strict count
// drops an end of the visible piece at a corner or rounded onto one. A piece of two pixels or
// more is drawn by the pair of crossings that bound it; a shorter cut of a corner is left out,
// as the rule has it.
TEST_F(Dibuixarrecta, TheCornerCuts) {
  const cas casos[] = {
      // Shorter than two pixels: 0.19, 0.99, 1.04, 0.98, then 1.99 and 1.96.
      {{853, 588}, {689, 625}, "3\n", {}},
      {{769, 666}, {826, 543}, "3\n", {}},
      {{-35, 550}, {472, 1262}, "3\n", {}},
      {{-70, 455}, {15, 630}, "3\n", {}},
      {{1080, 864}, {776, -72}, "3\n", {}},
      {{-186, 79}, {63, 774}, "3\n", {}},
      // Just over two pixels: 2.02, 2.02, 2.01.
      {{404, -142}, {-168, 60}, "3\n3.5\n|", {linia(2, 0, 0, 0)}},
      {{893, 277}, {798, -4}, "3\n3.6\n|", {linia(800, 0, 800, 2)}},
      {{-56, 46}, {28, 874}, "3\n3.7\n|", {linia(0, 600, 0, 598)}},
      // Two pixels less 2.5e-16, and more 2.9e-17: only exact arithmetic tells them apart.
      {{-10762102, 21524206}, {91177993, -182355986}, "3\nOVERFLOW", {}},
      {{-21959866, 43919734}, {82043553, -164087105}, "3\nOVERFLOW3.5\n|", {linia(0, 0, 0, 2)}},
      // Crossings rounded onto the border, a long piece between them.
      {{328, -4}, {911, 2}, "3\n3.6\n|", {linia(716, 0, 800, 0)}},
      {{501, 608}, {-117, 597}, "3\n3.7\n|", {linia(52, 600, 0, 600)}},
      // Lines through corners exactly, either way round.
      {{-100, -100}, {900, 900}, "3\n3.4\n|", {linia(0, 0, 600, 600)}},
      {{900, 900}, {-100, -100}, "3\n3.4\n|", {linia(0, 0, 600, 600)}},
      {{900, -100}, {100, 700}, "3\n3.4\n|", {linia(800, 0, 200, 600)}},
      {{-100, 700}, {700, -100}, "3\n3.4\n|", {linia(600, 0, 0, 600)}},
      {{-100, -75}, {900, 675}, "3\n3.4\n|", {linia(0, 0, 800, 600)}},
      {{900, 675}, {-100, -75}, "3\n3.4\n|", {linia(0, 0, 800, 600)}},
  };
  for (const cas& c : casos) comprovar(c);
}

// The guard trips only where 32 bits would not hold the crossing formulas or e; then the
// crossings and e are worked out in 64 bits and the rules go on with the true values.
TEST_F(Dibuixarrecta, TheCoordinateGuard) {
  const cas casos[] = {
      // e for the left crossing: 400 * 5368709 fits 32 bits, 400 * 5368710 does not.
      {{400, 300}, {5368709, 301}, "4\npart2:          2\n4.16\n|", {linia(400, 300, 800, 300)}},
      {{400, 300},
       {5368710, 301},
       "4\nOVERFLOWpart2:          2\n4.16\n|",
       {linia(400, 300, 800, 300)}},
      // The top crossing's product: 300 * 7158278 fits, 300 * 7158279 does not.
      {{-1, 300}, {7158277, 301}, "3\n3.9\n|", {linia(0, 300, 800, 300)}},
      {{-1, 300}, {7158278, 301}, "3\nOVERFLOW3.9\n|", {linia(0, 300, 800, 300)}},
      {{280, 23},
       {1279722405, -1395925715},
       "4\nOVERFLOWpart2:          2\n|4.7\n",
       {linia(280, 23, 301, 0)}},
      // The whole 32-bit range: the product needs more than 63 bits.
      {{kMin, kMin}, {kMax, kMax}, "3\nOVERFLOW3.4\n|", {linia(0, 0, 600, 600)}},
      {{kMin, 0}, {kMax, 1}, "3\nOVERFLOW3.9\n|", {linia(0, 0, 800, 0)}},
      {{kMax, kMin}, {kMin, kMax}, "3\nOVERFLOW", {}},
      {{400, 300},
       {kMin, kMax},
       "4\nOVERFLOWpart2:          2\n|4.7\n",
       {linia(400, 300, 100, 600)}},
      // The left crossing's product fits, 800 * 2684354, but adding a.y2d does not.
      {{800, 600},
       {799, 2684954},
       "4\nOVERFLOWpart2:          3\n4.27\n|",
       {linia(800, 600, 800, 600)}},
  };
  for (const cas& c : casos) comprovar(c);
}

TEST_F(Dibuixarrecta, TheColourReachesEveryPiece) {
  for (const color_type color : {BLACK, YELLOW, WHITE}) {
    fake_oblidar_crides();
    dibuixarrecta(s_, {400, 300}, {-100, -75}, color);
    ASSERT_EQ(fake_crides().size(), 2U);
    for (const crida_linia& c : fake_crides()) EXPECT_EQ(c.color, color);
  }
}

}  // namespace
