// The clipper against an exact clip, over millions of segments: what it draws lies inside the
// window and within a pixel of the visible piece, covers that piece but for a pixel at each
// end, and a segment that misses the window draws nothing. Where the rules read literally can
// be followed (no coordinate beyond 20000), the clipper's trace and drawing with both end
// points outside must also be theirs, unless they leave out a piece of two pixels or more;
// each test prints how many segments differ from the rules.
// CUB_PROPIETAT_VEGADES=n runs n times as many segments.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/consola.h"
#include "base/constants.h"
#include "clip/dibuixarrecta.h"
#include "platform/fake/fake.h"
#include "platform/platform.h"
#include "render/projeccio.h"
#include "support/escena_prova.h"
#include "support/retall_exacte.h"

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

std::int64_t vegades() {
  const char* v = std::getenv("CUB_PROPIETAT_VEGADES");
  const long long n = v != nullptr ? std::atoll(v) : 1;
  return n > 0 ? n : 1;
}

class Propietat : public ::testing::Test {
 protected:
  void SetUp() override {
    s_ = escena_amb_finestra();
    // The trace gathers in a file, read back a batch of segments at a time: one read per
    // segment would cost more than the clipping.
    traca_ = std::tmpfile();
    ASSERT_NE(traca_, nullptr);
    consola_destinacio(traca_);
    pendents_.reserve(kLot);
  }

  void TearDown() override {
    comparar_traces();
    consola_destinacio(nullptr);
    std::fclose(traca_);
    std::printf("%lld segments checked\n", static_cast<long long>(segments_));
    std::printf(
        "%lld read by the rules too, of which differ from them: %lld with both end points "
        "outside, %lld of them a visible piece of 2 px or more that the rules leave out; %lld "
        "with one inside, %lld of them where the rules' drawing holds the property. %lld corner "
        "cuts shorter than 2 px left out as the rules leave them\n",
        static_cast<long long>(llegits_), static_cast<long long>(diferents_fora_),
        static_cast<long long>(trossos_perduts_), static_cast<long long>(diferents_un_dins_),
        static_cast<long long>(un_dins_encertats_), static_cast<long long>(curts_));
    RecordProperty("segments", std::to_string(segments_));
    EXPECT_EQ(fallades_, 0) << "of " << segments_ << " segments";
  }

  void fallar(p2d a, p2d b, const std::string& fallada) {
    if (++fallades_ <= 10) {
      ADD_FAILURE() << "(" << a.x2d << ", " << a.y2d << ")-(" << b.x2d << ", " << b.y2d
                    << "): " << fallada;
    }
  }

  void provar(p2d a, p2d b) {
    static constexpr color_type kColors[] = {WHITE, BLACK, YELLOW};
    const color_type color = kColors[segments_ % 3];
    fake_oblidar_crides();
    dibuixarrecta(s_, a, b, color);
    ++segments_;
    std::string fallada = comprovar_retall(a, b, fake_crides(), kXmax, kYmax);
    for (const crida_linia& c : fake_crides()) {
      if (c.color != color) fallada = "drawn in another colour";
    }
    if (!fallada.empty()) fallar(a, b, fallada);
    pendent p{a, b, dins_l_abast_de_les_regles(a, b), {}, false};
    if (p.llegit) {
      p.regles = segons_les_regles(a, b, kXmax, kYmax, color);
      p.dibuix_diferent = p.regles.crides != fake_crides();
    }
    pendents_.push_back(std::move(p));
    if (pendents_.size() >= kLot) comparar_traces();
  }

  static constexpr std::size_t kLot = 4096;

  // A segment whose trace waits in the file.
  struct pendent {
    p2d a, b;
    bool llegit;  // within the rules' reach: compared with them
    dibuix_de_regles regles;
    bool dibuix_diferent;
  };

  // Every trace begins with "CHIVATO", which no other text of the trace contains, and two
  // header lines more.
  void comparar_traces() {
    buidar_consola();
    const long mida = std::ftell(traca_);
    std::string text(static_cast<std::size_t>(mida > 0 ? mida : 0), '\0');
    std::rewind(traca_);
    text.resize(std::fread(text.data(), 1, text.size(), traca_));
    std::rewind(traca_);  // the next batch writes over this one
    const std::string kInici = "CHIVATO\n";
    std::size_t desde = text.find(kInici);
    for (const pendent& p : pendents_) {
      if (desde == std::string::npos) {
        fallar(p.a, p.b, "its trace is missing");
        break;
      }
      const std::size_t fins = text.find(kInici, desde + kInici.size());
      if (p.llegit) {
        const std::size_t cos = text.find('\n', text.find('\n', desde + kInici.size()) + 1) + 1;
        const std::size_t llarg = (fins == std::string::npos ? text.size() : fins) - cos;
        ++llegits_;
        const bool diferent = p.dibuix_diferent || text.compare(cos, llarg, p.regles.traca) != 0;
        if (diferent) {
          anotar_diferencia(p, text.substr(cos, llarg));
        } else if (p.regles.traca == "3\n") {
          // Case "3" counted fewer than two crossings and drew nothing, as the clipper did.
          const tros_visible v = retall_exacte(p.a, p.b, kXmax, kYmax);
          if (!v.buit && v.llargada > 0.0) ++curts_;
        }
      }
      desde = fins;
    }
    pendents_.clear();
  }

  // With both end points outside, the clipper may leave the rules only where they draw
  // nothing and the visible piece is two pixels long or more. With one inside, some mends also
  // change roads where the rules' drawing holds the property (a point at P for a piece shorter
  // than two pixels, or an extra point at a corner P): those are counted, not failed.
  void anotar_diferencia(const pendent& p, const std::string& traca) {
    if (dins_de_la_finestra(p.a) || dins_de_la_finestra(p.b)) {
      ++diferents_un_dins_;
      if (comprovar_retall(p.a, p.b, p.regles.crides, kXmax, kYmax).empty()) {
        ++un_dins_encertats_;
      }
      return;
    }
    ++diferents_fora_;
    const tros_visible v = retall_exacte(p.a, p.b, kXmax, kYmax);
    if (p.regles.crides.empty() && !v.buit && !v.curt) {
      ++trossos_perduts_;
    } else {
      fallar(p.a, p.b,
             "both end points outside, and the clipper leaves the rules where they do not miss "
             "a piece of two pixels or more; the rules:\n" +
                 p.regles.traca + "the clipper:\n" + traca);
    }
  }

  bool dins_de_la_finestra(p2d p) const {
    return p.x2d >= 0 && p.x2d <= kXmax && p.y2d >= 0 && p.y2d <= kYmax;
  }

  void provar_els_dos_sentits(p2d a, p2d b) {
    provar(a, b);
    provar(b, a);
  }

  std::int32_t enter(std::int64_t desde, std::int64_t fins) {
    return static_cast<std::int32_t>(std::uniform_int_distribution<std::int64_t>(desde, fins)(g_));
  }
  double real(double desde, double fins) {
    return std::uniform_real_distribution<double>(desde, fins)(g_);
  }
  bool sovint(double p) { return std::bernoulli_distribution(p)(g_); }

  p2d a_prop_de_la_finestra() { return {enter(-2000, 2800), enter(-2000, 2600)}; }

  // A point on the border: on an edge, or at a corner one time in five.
  p2d a_la_vora() {
    if (sovint(0.2)) return {sovint(0.5) ? 0 : 800, sovint(0.5) ? 0 : 600};
    switch (enter(0, 3)) {
      case 0:
        return {enter(0, 800), 0};
      case 1:
        return {enter(0, 800), 600};
      case 2:
        return {0, enter(0, 600)};
      default:
        return {800, enter(0, 600)};
    }
  }

  std::int64_t n(std::int64_t base) const { return base * vegades(); }

  escena s_{};
  std::FILE* traca_ = nullptr;
  std::mt19937_64 g_{20240611};
  std::int64_t segments_ = 0;
  std::int64_t fallades_ = 0;
  std::vector<pendent> pendents_;
  std::int64_t llegits_ = 0;
  std::int64_t diferents_fora_ = 0;
  std::int64_t trossos_perduts_ = 0;
  std::int64_t diferents_un_dins_ = 0;
  std::int64_t un_dins_encertats_ = 0;
  std::int64_t curts_ = 0;
};

// The cube's edges as the viewer sees them: random view points, headings and rotations.
TEST_F(Propietat, ProjectionsOfTheCube) {
  for (std::int64_t escenes = n(60000); escenes > 0; --escenes) {
    escena s = s_;
    if (sovint(0.5)) {
      // Walking: eye height 1.6, looking roughly at the cube.
      const double r = real(0.6, 25.0), fi = real(-M_PI, M_PI);
      s.puntvisio = {static_cast<float>(0.5 + r * std::cos(fi)),
                     static_cast<float>(0.5 + r * std::sin(fi)), 1.6F};
      s.angle = static_cast<float>(fi + M_PI + real(-1.2, 1.2));
    } else {
      s.puntvisio = {static_cast<float>(real(-12, 13)), static_cast<float>(real(-12, 13)),
                     static_cast<float>(real(-3, 5))};
      s.angle = static_cast<float>(real(-4 * M_PI, 4 * M_PI));
    }
    // A rotation about a random axis through a point near the cube (Rodrigues' form).
    double u[3] = {real(-1, 1), real(-1, 1), real(-1, 1)};
    const double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]) + 1e-12;
    for (double& c : u) c /= lu;
    const double th = sovint(0.2) ? 0.0 : real(-M_PI, M_PI);
    const double c0[3] = {real(-1, 2), real(-1, 2), real(-1, 2)};
    taula<p2d, 8> pp;
    for (int i = 1; i <= 8; ++i) {
      const preal& p = s.c.punts_cub[i];
      const double v[3] = {p.x - c0[0], p.y - c0[1], p.z - c0[2]};
      const double uv = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
      const double uxv[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                             u[0] * v[1] - u[1] * v[0]};
      preal q;
      float* d[3] = {&q.x, &q.y, &q.z};
      for (int k = 0; k < 3; ++k) {
        *d[k] = static_cast<float>(c0[k] + v[k] * std::cos(th) + uxv[k] * std::sin(th) +
                                   u[k] * uv * (1 - std::cos(th)));
      }
      pp[i] = pantallareal(s, q, s.angle, kXmax, kYmax);
    }
    for (int j = 1; j <= 12; ++j) {
      provar_els_dos_sentits(pp[s.c.aresta[j].pinici], pp[s.c.aresta[j].pfi]);
    }
  }
}

// |dx| or |dy| from 1 to 3, the other of any size up to 2^31 (log-uniform, so that every
// magnitude comes up, the ones that just fit 32 bits included).
TEST_F(Propietat, NearVerticalAndNearHorizontalSegments) {
  for (std::int64_t i = n(750000); i > 0; --i) {
    p2d a = a_prop_de_la_finestra();
    if (sovint(0.3)) a = {enter(0, 800), enter(0, 600)};
    if (sovint(0.1)) a = {enter(-2e9, 2e9), enter(-2e9, 2e9)};
    const std::int64_t d = std::int64_t{enter(1, 3)} * (sovint(0.5) ? 1 : -1);
    const auto l =
        static_cast<std::int64_t>(std::exp(real(0.0, std::log(2.2e9)))) * (sovint(0.5) ? 1 : -1);
    const bool vertical = sovint(0.5);
    const std::int64_t bx = std::int64_t{a.x2d} + (vertical ? d : l);
    const std::int64_t by = std::int64_t{a.y2d} + (vertical ? l : d);
    if (bx < kMin || bx > kMax || by < kMin || by > kMax) continue;
    provar_els_dos_sentits(a, {static_cast<std::int32_t>(bx), static_cast<std::int32_t>(by)});
  }
}

TEST_F(Propietat, EndPointsOnTheBorderAndAtCorners) {
  for (std::int64_t i = n(400000); i > 0; --i) {
    const p2d a = a_la_vora();
    p2d b;
    switch (enter(0, 3)) {
      case 0:
        b = a_la_vora();
        break;
      case 1:
        b = {enter(-2e9, 2e9), enter(-2e9, 2e9)};
        break;
      default:
        b = a_prop_de_la_finestra();
    }
    provar_els_dos_sentits(a, b);
  }
}

// Lines through a corner, or through a point of the border, exactly.
TEST_F(Propietat, LinesThroughCorners) {
  for (std::int64_t i = n(800000); i > 0; --i) {
    const p2d c = sovint(0.7) ? p2d{sovint(0.5) ? 0 : 800, sovint(0.5) ? 0 : 600} : a_la_vora();
    const std::int32_t lim = sovint(0.5) ? 3 : 60;
    std::int32_t p = enter(-lim, lim), q = enter(-lim, lim);
    if (p == 0 && q == 0) p = 1;
    const std::int32_t m = std::max(std::abs(p), std::abs(q));
    const std::int64_t k1 = enter(0, 3000 / m), k2 = enter(0, 3000 / m);
    provar({static_cast<std::int32_t>(c.x2d - k1 * p), static_cast<std::int32_t>(c.y2d - k1 * q)},
           {static_cast<std::int32_t>(c.x2d + k2 * p), static_cast<std::int32_t>(c.y2d + k2 * q)});
  }
}

TEST_F(Propietat, SegmentsAroundTheWindow) {
  for (std::int64_t i = n(2000000); i > 0; --i) {
    provar({enter(-1200, 2000), enter(-1200, 1800)}, {enter(-1200, 2000), enter(-1200, 1800)});
  }
}

TEST_F(Propietat, CoordinatesUpToTwoBillion) {
  for (std::int64_t i = n(750000); i > 0; --i) {
    const p2d lluny = {enter(-2e9, 2e9), enter(-2e9, 2e9)};
    const p2d a = sovint(0.5) ? a_prop_de_la_finestra() : p2d{enter(-2e9, 2e9), enter(-2e9, 2e9)};
    provar_els_dos_sentits(a, lluny);
  }
}

TEST_F(Propietat, TheFull32BitRange) {
  static constexpr std::int32_t kExtrems[] = {kMin, kMin + 1, -1, 0, 1, 600, 800, kMax - 1, kMax};
  auto coordenada = [&] { return sovint(0.25) ? kExtrems[enter(0, 8)] : enter(kMin, kMax); };
  for (std::int64_t i = n(1000000); i > 0; --i) {
    provar({coordenada(), coordenada()}, {coordenada(), coordenada()});
  }
}

}  // namespace
