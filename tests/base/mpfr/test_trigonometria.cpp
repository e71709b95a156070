// sinus and cosinus against MPFR on a sample of some 570,000 floats, both signs of each: every
// binade, the arguments nearest to multiples of pi/2, the headings and angles the program
// hands them, and the hardest cases of the exhaustive check. Every result must be MPFR's
// correctly rounded one, bit for bit.

#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/mpfr/referencia_mpfr.h"
#include "base/trigonometria.h"

namespace {

float de_bits(std::uint32_t b) {
  return std::bit_cast<float>(b);
}

std::uint32_t bits_de(float f) {
  return std::bit_cast<std::uint32_t>(f);
}

// Both functions at x and -x against the reference; the first mismatches are reported.
::testing::AssertionResult correctes(const std::vector<float>& xs) {
  referencia_mpfr ref;
  std::uint64_t errors = 0;
  std::string detall;
  for (const float x : xs) {
    float s, c;
    ref.calcular(x, s, c);
    const float obtinguts[4] = {sinus(x), sinus(-x), cosinus(x), cosinus(-x)};
    const float esperats[4] = {s, -s, c, c};
    for (int k = 0; k < 4; ++k) {
      if (bits_de(obtinguts[k]) == bits_de(esperats[k])) continue;
      if (++errors > 10) continue;
      char linia[160];
      std::snprintf(linia, sizeof linia, "%s(%a): %a, MPFR %a\n", k < 2 ? "sinus" : "cosinus",
                    static_cast<double>(k % 2 == 0 ? x : -x), static_cast<double>(obtinguts[k]),
                    static_cast<double>(esperats[k]));
      detall += linia;
    }
  }
  if (errors == 0) return ::testing::AssertionSuccess() << xs.size() << " arguments";
  return ::testing::AssertionFailure() << errors << " mismatches of " << 4 * xs.size() << ":\n"
                                       << detall;
}

// x and its k neighbours on each side, all positive and finite.
void amb_veins(std::vector<float>& xs, float x, int k) {
  const std::uint32_t b = bits_de(x);
  for (int d = -k; d <= k; ++d) {
    const std::int64_t v = std::int64_t{b} + d;
    if (v >= 0 && v < 0x7F800000) xs.push_back(de_bits(static_cast<std::uint32_t>(v)));
  }
}

TEST(Trigonometria, EveryBinadeFromTheSubnormalsToTheLargestFloat) {
  std::mt19937 g{20240614};
  std::vector<float> xs;
  for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
    const std::uint32_t base = exponent << 23;
    xs.push_back(de_bits(base));
    xs.push_back(de_bits(base | 0x7FFFFFU));
    for (int i = 0; i < 1000; ++i) xs.push_back(de_bits(base | (g() & 0x7FFFFFU)));
  }
  EXPECT_TRUE(correctes(xs));
}

// Where the reduced argument comes from the cancellation of x against k pi/2: the float nearest
// to k pi/2 and its neighbours, for every k up to 10,000 and then in steps of 1 % up to 2^100.
TEST(Trigonometria, NearMultiplesOfHalfPi) {
  mpfr_t kpi, t;
  mpfr_init2(kpi, 400);
  mpfr_init2(t, 24);
  std::vector<float> xs;
  auto afegir = [&](double k) {
    mpfr_const_pi(kpi, MPFR_RNDN);
    mpfr_mul_d(kpi, kpi, k / 2, MPFR_RNDN);  // exact enough: k has at most 53 bits
    mpfr_set(t, kpi, MPFR_RNDN);
    amb_veins(xs, mpfr_get_flt(t, MPFR_RNDN), 3);
  };
  for (int k = 1; k <= 10000; ++k) afegir(k);
  for (double k = 10000; k < 0x1p100; k *= 1.01) afegir(std::floor(k));
  mpfr_clear(kpi);
  mpfr_clear(t);
  EXPECT_TRUE(correctes(xs));
}

// The heading after any number of turns from the start (the sum is never wrapped), and the
// difference pi - heading the projection takes; lid angles and typed rotation angles, as the
// console reads them.
TEST(Trigonometria, HeadingsAndAnglesTheProgramMeets) {
  std::vector<float> xs;
  const float pi = 3.1415927F;
  float esquerra = pi, dreta = pi;
  for (int n = 0; n < 40000; ++n) {
    xs.insert(xs.end(), {esquerra, dreta, pi - esquerra, pi - dreta});
    esquerra = esquerra + 0.01F;
    dreta = dreta - 0.01F;
  }
  for (int n = -20000; n <= 20000; ++n) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", n / 1000.0);
    xs.push_back(std::strtof(text, nullptr));
  }
  xs.insert(xs.end(), {-0.01F, 0.01F, 0.5F, 1.5707963F, 1.5707964F, 3.1415926F, pi, 6.2831855F});
  EXPECT_TRUE(correctes(xs));
}

// The only positive floats whose sine or cosine the double evaluation cannot round, found over
// all floats: each lies within some 2^-25 of a float spacing from a rounding boundary (the
// nearest, cos 0x1.2b9622p+67, at 2^-31.9), and the double-double evaluation decides it.
constexpr std::uint32_t kCasosDificils[] = {
    0x3A0F1BBDU, 0x3A1285FFU, 0x3A544395U, 0x3B434E12U, 0x3C107FE6U, 0x3DAC4FC0U, 0x3DCF5597U,
    0x3E5FA70EU, 0x3EF32001U, 0x3EF3830FU, 0x3F8626A5U, 0x3FA0FA4EU, 0x3FAA2672U, 0x3FDB3C0EU,
    0x4010A4BFU, 0x401F2100U, 0x42378DB8U, 0x424790CEU, 0x42D44528U, 0x4371ADE3U, 0x45A8ABB3U,
    0x4605B1C7U, 0x46199998U, 0x46F85A22U, 0x474D265CU, 0x47A0E238U, 0x47AE93A5U, 0x47D7C67EU,
    0x4967CB9BU, 0x497D25C7U, 0x4986AFEEU, 0x4A01DCA4U, 0x4A987933U, 0x4AA5A796U, 0x4B511330U,
    0x4C46D929U, 0x4DD46702U, 0x4DF947F3U, 0x4E5B65FFU, 0x4EA2216BU, 0x4ECD11C7U, 0x4F45DCABU,
    0x4FB56937U, 0x504BE581U, 0x509B1E93U, 0x51ABF5AAU, 0x521945EDU, 0x52D9D3FEU, 0x52F88494U,
    0x543F6E04U, 0x545BB734U, 0x55CAFB2AU, 0x55DA572EU, 0x55E5235DU, 0x58DFB085U, 0x5922AA80U,
    0x59443C0AU, 0x5956C49CU, 0x5A1A3626U, 0x5A8C921BU, 0x5A935F4CU, 0x5AF484BEU, 0x5B258DA4U,
    0x5B895DB8U, 0x5BAE7209U, 0x5C8248A5U, 0x5CDAA4F7U, 0x5D173A7DU, 0x5D937CE2U, 0x5DA7AB87U,
    0x5DADD689U, 0x5DE78921U, 0x5F18B878U, 0x5F208D82U, 0x6115CB11U, 0x616D8730U, 0x61703976U,
    0x61DFC847U, 0x62E31FD9U, 0x6446CEC0U, 0x647A941FU, 0x64933B14U, 0x64E5A461U, 0x650247D7U,
    0x6504CEF1U, 0x653CEE8FU, 0x6652A0DCU, 0x67051B8DU, 0x67A9242BU, 0x6978E912U, 0x699F1BF1U,
    0x69B7B0B9U, 0x6A3F60FFU, 0x6AA2E13AU, 0x6BDB1CFCU, 0x6D734599U, 0x6DCEA82EU, 0x6E1AD2BEU,
    0x6E1CDF42U, 0x6E649053U, 0x6E671317U, 0x71510EDBU, 0x71874A79U, 0x72CFC61DU, 0x73243F06U,
    0x73263D14U, 0x740E98CEU, 0x742C68CEU, 0x744FD5D8U, 0x75DA4C95U, 0x76D7173FU, 0x77F7B624U,
    0x77FB4FBFU, 0x7908CD73U, 0x7970A79DU, 0x797CEF4FU, 0x79D1F6D3U, 0x7A38AB34U, 0x7A4B1A27U,
    0x7A5AACDBU, 0x7A817B08U, 0x7A93D493U, 0x7BCEBCDDU, 0x7C06DC1BU, 0x7C2E964AU, 0x7C5D6B82U,
    0x7C64841EU, 0x7C69AE1EU, 0x7C75F2A4U, 0x7D378AEFU, 0x7DB91687U, 0x7E82FEA4U, 0x7F2A2CA7U,
    0x7F58CAD9U,
};

// The hard cases; the floats nearest to a multiple of pi/2 (the smallest |cos x| and |sin x|,
// near 2^-30 and 2^-29); the edges between the ways through (2^-12, pi/4) and of the floats.
TEST(Trigonometria, HardCasesAndEdges) {
  std::vector<float> xs;
  for (const std::uint32_t b : kCasosDificils) xs.push_back(de_bits(b));
  for (const float x : {0x1.f37c8ap+95F, 0x1.f37c8ap+96F, 0x1p-12F, 0x1.921fb6p-1F, 0x1p25F,
                        std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                        std::numeric_limits<float>::denorm_min()}) {
    amb_veins(xs, x, 5);
  }
  EXPECT_TRUE(correctes(xs));
}

TEST(Trigonometria, ZerosKeepTheirSignAndNonFiniteArgumentsGiveNaN) {
  EXPECT_EQ(bits_de(sinus(0.0F)), bits_de(0.0F));
  EXPECT_EQ(bits_de(sinus(-0.0F)), bits_de(-0.0F));
  EXPECT_EQ(cosinus(0.0F), 1.0F);
  EXPECT_EQ(cosinus(-0.0F), 1.0F);
  const float inf = std::numeric_limits<float>::infinity();
  for (const float x : {inf, -inf, std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::signaling_NaN(), -de_bits(0x7FC12345U)}) {
    EXPECT_TRUE(std::isnan(sinus(x))) << x;
    EXPECT_TRUE(std::isnan(cosinus(x))) << x;
  }
}

}  // namespace
