#include "base/trigonometria.h"

// How the result is found:
// 1. |x| <= 2^-12: sin x = x and cos x = 1 after rounding (below).
// 2. Otherwise x = k pi/2 + r with |r| <= pi/4: r = x for |x| < pi/4; else x 2/pi is taken
//    modulo 4 in integers, from a table of the bits of 2/pi, to within 2^-166, so that huge
//    arguments and those near a multiple of pi/2 lose no accuracy.
// 3. The Taylor polynomial of sin r or cos r is evaluated in double, with an error below 2^-51
//    of the result. When the interval four times that wide about it rounds to one float, that
//    float is the correctly rounded result.
// 4. Otherwise (268 of the 2^32 floats), the same is evaluated in double-double, with an error
//    near 2^-100, and rounded by comparing it with the rounding boundaries. The nearest any
//    result comes to a boundary is 2^-32 of a float spacing.
// The exhaustive check against MPFR in the tests confirms every finite float.

#include <bit>
#include <cstdint>
#include <limits>

namespace {

// The compilers' own bit cast, which std::bit_cast is made of: the web build's C++ library (LLVM
// libc++ of Emscripten's Debian release) has no std::bit_cast.
template <class A, class De>
A bits_com(De d) {
  static_assert(sizeof(A) == sizeof(De));
  return __builtin_bit_cast(A, d);
}

// hi + lo, with |lo| at most about an ulp of hi.
struct dd {
  double hi;
  double lo;
};

// a + b exactly (Knuth).
dd suma_exacta(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// a + b exactly, for |a| >= |b| or a = 0 (Dekker).
dd suma_rapida(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a = alt + baix, each with at most 26 significant bits (Veltkamp); |a| is far below 2^995.
dd partir(double a) {
  const double c = 134217729.0 * a;  // 2^27 + 1
  const double alt = c - (c - a);
  return {alt, a - alt};
}

// a * b exactly, without a fused multiply-add (Dekker).
dd producte_exacte(double a, double b) {
  const double p = a * b;
  const dd pa = partir(a);
  const dd pb = partir(b);
  return {p, ((pa.hi * pb.hi - p) + pa.hi * pb.lo + pa.lo * pb.hi) + pa.lo * pb.lo};
}

dd mul(dd a, dd b) {
  const dd p = producte_exacte(a.hi, b.hi);
  return suma_rapida(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

dd suma(dd a, dd b) {
  const dd s = suma_exacta(a.hi, b.hi);
  const dd t = suma_exacta(a.lo, b.lo);
  const dd u = suma_rapida(s.hi, s.lo + t.hi);
  return suma_rapida(u.hi, u.lo + t.lo);
}

// 2^e as a double, for -1022 <= e <= 1023.
double potencia_de_dos(int e) {
  return bits_com<double>(static_cast<std::uint64_t>(e + 1023) << 52);
}

// The bits of 2/pi after the point, behind 31 zero bits so that the window of step 2 starts
// inside the table for every float above pi/4: bit j of the table (from the top of word 0) is
// bit j - 31 of 2/pi. 2/pi = 0.A2F9836E 4E441529 ... in hexadecimal.
constexpr std::uint32_t kDosSobrePi[11] = {
    0x00000000, 0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599,
    0x3C439041, 0xFE5163AB, 0xDEBBC561, 0xB7246E3A, 0x424DD2E0,
};

// pi/2 = kPiMeitatAlt + kPiMeitatBaix, within 2^-108.
constexpr double kPiMeitatAlt = 0x1.921fb54442d18p+0;
constexpr double kPiMeitatBaix = 0x1.1a62633145c07p-54;

// x = k pi/2 + r (modulo 2 pi), |r| <= pi/4, r to about 2^-104 of itself.
struct reduit {
  unsigned quadrant;  // k modulo 4
  dd r;
};

// For the bits of a finite |x| >= pi/4. With x = m 2^e (m an integer below 2^24), the bits of
// 2/pi whose share of x 2/pi is a multiple of 4 are dropped, and the 192 bits that follow in the
// table, V, give x 2/pi = m V 2^-190 modulo 4 within m 2^-190. No float's quotient comes
// nearer to an integer than 2^-31 (the smallest |sin x| and |cos x| of the exhaustive check are
// near 2^-29 and 2^-30), so more than 130 correct bits remain after the cancellation.
reduit reduir(std::uint32_t bits) {
  const std::uint64_t m = (bits & 0x7FFFFFU) | 0x800000U;
  const int e = static_cast<int>(bits >> 23) - 150;  // -24 to 104
  const int j0 = e + 30;                             // the window's first bit in the table
  const int q = j0 >> 5;
  const int desplacament = j0 & 31;

  std::uint32_t v[6];
  for (int k = 0; k < 6; ++k) {
    const std::uint64_t parell =
        (static_cast<std::uint64_t>(kDosSobrePi[q + k]) << 32) | kDosSobrePi[q + k + 1];
    v[k] = static_cast<std::uint32_t>(parell >> (32 - desplacament));
  }

  // y = m V modulo 2^192: 2 bits of quadrant, then 190 bits of fraction.
  std::uint32_t y[6];
  std::uint64_t rossec = 0;
  for (int k = 5; k >= 0; --k) {
    const std::uint64_t t = m * v[k] + rossec;
    y[k] = static_cast<std::uint32_t>(t);
    rossec = t >> 32;
  }

  // Round the quotient to the nearest integer k; the fraction f = quotient - k in [-1/2, 1/2].
  unsigned quadrant = y[0] >> 30;
  const bool negatiu = ((y[0] >> 29) & 1U) != 0;
  y[0] &= 0x3FFFFFFFU;
  if (negatiu) {
    // |f| 2^190 = 2^190 - fraction: the two's complement, kept to 190 bits.
    quadrant = (quadrant + 1) & 3U;
    std::uint64_t menys = 1;
    for (int k = 5; k >= 0; --k) {
      const std::uint64_t t = static_cast<std::uint64_t>(~y[k]) + menys;
      y[k] = static_cast<std::uint32_t>(t);
      menys = t >> 32;
    }
    y[0] &= 0x3FFFFFFFU;
  }

  // |f| 2^190 in three 64-bit words, shifted left until its top bit is bit 63 of the first.
  std::uint64_t g[3] = {(static_cast<std::uint64_t>(y[0]) << 32) | y[1],
                        (static_cast<std::uint64_t>(y[2]) << 32) | y[3],
                        (static_cast<std::uint64_t>(y[4]) << 32) | y[5]};
  int escala = -190;  // |f| = g 2^escala
  while (g[0] == 0 && escala > -1000) {
    g[0] = g[1];
    g[1] = g[2];
    g[2] = 0;
    escala -= 64;
  }
  const int n = std::countl_zero(g[0]);
  if (n > 0 && n < 64) {
    g[0] = (g[0] << n) | (g[1] >> (64 - n));
    g[1] = (g[1] << n) | (g[2] >> (64 - n));
    escala -= n;
  }

  // The first 106 bits as a double-double: 53 bits each, both exact.
  const double f_alt = static_cast<double>(g[0] >> 11) * potencia_de_dos(escala + 139);
  const double f_baix =
      static_cast<double>(((g[0] & 0x7FFU) << 42) | (g[1] >> 22)) * potencia_de_dos(escala + 86);
  dd r = mul({f_alt, f_baix}, {kPiMeitatAlt, kPiMeitatBaix});
  if (negatiu) r = {-r.hi, -r.lo};
  return {quadrant, r};
}

// 1/n! rounded to double, and the rest.
constexpr dd kInvFact[27] = {
    {0, 0},
    {0, 0},
    {0x1.0000000000000p-1, 0},
    {0x1.5555555555555p-3, 0x1.5555555555555p-57},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {0x1.6c16c16c16c17p-10, -0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-13, 0x1.a01a01a01a01ap-73},
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},
    {0x1.27e4fb7789f5cp-22, 0x1.cbbc05b4fa99ap-76},
    {0x1.ae64567f544e4p-26, -0x1.c062e06d1f209p-80},
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
    {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},
    {0x1.93974a8c07c9dp-37, 0x1.05d6f8a2efd1fp-92},
    {0x1.ae7f3e733b81fp-41, 0x1.1d8656b0ee8cbp-97},
    {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101},
    {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103},
    {0x1.6827863b97d97p-53, 0x1.eec01221a8b0bp-107},
    {0x1.2f49b46814157p-57, 0x1.2650f61dbdcb4p-112},
    {0x1.e542ba4020225p-62, 0x1.ea72b4afe3c2fp-120},
    {0x1.71b8ef6dcf572p-66, -0x1.d043ae40c4647p-120},
    {0x1.0ce396db7f853p-70, -0x1.aebcdbd20331cp-124},
    {0x1.761b41316381ap-75, -0x1.3423c7d91404fp-130},
    {0x1.f2cf01972f578p-80, -0x1.9ada5fcc1ab14p-135},
    {0x1.3f3ccdd165fa9p-84, -0x1.58ddadf344487p-139},
    {0x1.88e85fc6a4e5ap-89, -0x1.71c37ebd16540p-143},
};

// The Taylor coefficient of degree n (-1)^(n/2 or (n-1)/2) / n!.
constexpr dd coeficient(int n) {
  const dd c = kInvFact[n];
  return (n / 2) % 2 == 0 ? c : dd{-c.hi, -c.lo};
}

// The series through degree 17 (sine) and 18 (cosine): for |r| <= pi/4 the first term left out
// is below 2^-62 of the result. Each evaluation rounds about three times at 2^-53 of the result
// and r carries 2^-53 of itself, which moves sin r by as much and cos r by less (|r tan r| <= 1
// there): together below 2^-51 of the result.
double sin_doble(double r) {
  const double z = r * r;
  double p = coeficient(17).hi;
  for (int n = 15; n >= 3; n -= 2) p = p * z + coeficient(n).hi;
  return r + (r * z) * p;
}

double cos_doble(double r) {
  const double z = r * r;
  double p = coeficient(18).hi;
  for (int n = 16; n >= 2; n -= 2) p = p * z + coeficient(n).hi;
  return 1.0 + z * p;
}

// Through degree 25 and 26: the first term left out is below 2^-102 of the result.
dd sin_dd(dd r) {
  const dd z = mul(r, r);
  dd p = coeficient(25);
  for (int n = 23; n >= 3; n -= 2) p = suma(mul(p, z), coeficient(n));
  return suma(r, mul(r, mul(z, p)));
}

dd cos_dd(dd r) {
  const dd z = mul(r, r);
  dd p = coeficient(26);
  for (int n = 24; n >= 2; n -= 2) p = suma(mul(p, z), coeficient(n));
  return suma({1.0, 0.0}, mul(z, p));
}

// The float nearest to v.hi + v.lo. Every result here lies between 2^-31 and 1 in magnitude,
// so the float and its neighbours are normal and the midpoints between them are doubles.
float arrodonir(dd v) {
  const bool negatiu = v.hi < 0;
  const double h = negatiu ? -v.hi : v.hi;
  const double l = negatiu ? -v.lo : v.lo;
  float f = static_cast<float>(h);
  const std::uint32_t b = bits_com<std::uint32_t>(f);
  const float amunt = bits_com<float>(b + 1);
  const float avall = bits_com<float>(b - 1);
  // h lies between the two midpoints, so h - midpoint is exact.
  const double mig_amunt = (static_cast<double>(f) + static_cast<double>(amunt)) * 0.5;
  const double mig_avall = (static_cast<double>(f) + static_cast<double>(avall)) * 0.5;
  if ((h - mig_amunt) + l > 0) {
    f = amunt;
  } else if ((h - mig_avall) + l < 0) {
    f = avall;
  }
  return negatiu ? -f : f;
}

// sin x (cosinus false) or cos x (cosinus true).
float calcular(float x, bool cosinus) {
  const std::uint32_t bits = bits_com<std::uint32_t>(x);
  const std::uint32_t abs_bits = bits & 0x7FFFFFFFU;
  if (abs_bits >= 0x7F800000U) return std::numeric_limits<float>::quiet_NaN();

  // |x| <= 2^-12: x - x^3/6 < sin x <= x, and x^2/6 is below half the spacing of the floats
  // just under |x| (2^-25 of it at a power of two); 1 - x^2/2 < cos x <= 1 with x^2/2 <= 2^-25,
  // half the spacing below 1. This also keeps the results of the rest of normal size.
  if (abs_bits <= 0x39800000U) return cosinus ? 1.0F : x;

  reduit red;
  if (abs_bits < 0x3F490FDBU) {  // |x| < pi/4
    red = {0, {bits_com<float>(abs_bits), 0.0}};
  } else {
    red = reduir(abs_bits);
  }
  // sin(-x) = -sin x, cos(-x) = cos x; from the quadrant, sin x is sin r, cos r, -sin r, -cos r
  // and cos x is cos r, -sin r, -cos r, sin r.
  const unsigned k = cosinus ? red.quadrant + 1 : red.quadrant;
  const bool amb_cos = (k & 1U) != 0;
  const bool canvi_signe = (((k >> 1) & 1U) != 0) != (!cosinus && (bits >> 31) != 0);

  const double y = amb_cos ? cos_doble(red.r.hi) : sin_doble(red.r.hi);
  const double marge = (y < 0 ? -y : y) * 0x1p-49;  // four times the error bound
  const float baix = static_cast<float>(y - marge);
  if (baix == static_cast<float>(y + marge)) return canvi_signe ? -baix : baix;

  const dd v = amb_cos ? cos_dd(red.r) : sin_dd(red.r);
  const float f = arrodonir(v);
  return canvi_signe ? -f : f;
}

}  // namespace

float sinus(float x) {
  return calcular(x, false);
}

float cosinus(float x) {
  return calcular(x, true);
}
