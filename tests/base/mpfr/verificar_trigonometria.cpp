// The exhaustive check of sinus and cosinus: every float, both signs, against MPFR's sine and
// cosine correctly rounded to single precision (to nearest, ties to even, with the subnormals).
// It takes minutes on a few cores, so it is run by hand, not by CTest:
//
//   verificar_trigonometria [THREADS [FIRST LAST]]
//
// THREADS defaults to 6; FIRST and LAST (bit patterns of non-negative floats, hexadecimal or
// decimal) limit the run to part of the range. Each pattern p stands for +x and -x: rounding to
// nearest is symmetric, so sin(-x) must be the negated reference and cos(-x) the same one.
// Infinities and NaNs must give NaN. Prints the counts and the first mismatches; the exit
// status is 0 only when there are none.

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "base/mpfr/referencia_mpfr.h"
#include "base/trigonometria.h"

namespace {

constexpr std::uint32_t kPrimerNoFinit = 0x7F800000U;
constexpr std::uint32_t kMidaTros = 1U << 16;  // patterns a thread takes at a time
constexpr int kMaxMostrats = 20;

struct estat {
  std::uint32_t primer = 0;
  std::uint32_t ultim = kPrimerNoFinit - 1;
  std::atomic<std::uint64_t> seguent{0};  // offset of the next piece from primer
  std::atomic<std::uint64_t> comprovats{0};
  std::atomic<std::uint64_t> errors_sin{0};
  std::atomic<std::uint64_t> errors_cos{0};
  std::mutex mutex;
  int mostrats = 0;
  // The smallest correct |sin x| and |cos x| for |x| > 2^-12: how near a float comes to a
  // multiple of pi/2, which bounds the cancellation in the argument reduction.
  float minim_sin = 1.0F, x_minim_sin = 0.0F;
  float minim_cos = 1.0F, x_minim_cos = 0.0F;
};

void informar(estat& e, const char* funcio, float x, float obtingut, float esperat) {
  std::lock_guard<std::mutex> bloqueig(e.mutex);
  if (e.mostrats >= kMaxMostrats) return;
  ++e.mostrats;
  std::printf("MISMATCH %s(%a) [0x%08x]: got %a [0x%08x], MPFR %a [0x%08x]\n", funcio,
              static_cast<double>(x), std::bit_cast<std::uint32_t>(x),
              static_cast<double>(obtingut), std::bit_cast<std::uint32_t>(obtingut),
              static_cast<double>(esperat), std::bit_cast<std::uint32_t>(esperat));
}

bool mateix(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

void treballar(estat& e) {
  referencia_mpfr ref;
  const std::uint64_t total = std::uint64_t{e.ultim} - e.primer + 1;
  float minim_sin = 1.0F, x_minim_sin = 0.0F;
  float minim_cos = 1.0F, x_minim_cos = 0.0F;
  for (;;) {
    const std::uint64_t inici = e.seguent.fetch_add(kMidaTros);
    if (inici >= total) break;
    const std::uint64_t fi = std::min<std::uint64_t>(inici + kMidaTros, total);
    std::uint64_t errors_sin = 0, errors_cos = 0;
    for (std::uint64_t i = inici; i < fi; ++i) {
      const auto bits = static_cast<std::uint32_t>(e.primer + i);
      const float x = std::bit_cast<float>(bits);
      float sin_ref, cos_ref;
      ref.calcular(x, sin_ref, cos_ref);
      const float menys_x = -x;
      const float a = sinus(x), b = sinus(menys_x), c = cosinus(x), d = cosinus(menys_x);
      if (!mateix(a, sin_ref)) {
        ++errors_sin;
        informar(e, "sinus", x, a, sin_ref);
      }
      if (!mateix(b, -sin_ref)) {
        ++errors_sin;
        informar(e, "sinus", menys_x, b, -sin_ref);
      }
      if (!mateix(c, cos_ref)) {
        ++errors_cos;
        informar(e, "cosinus", x, c, cos_ref);
      }
      if (!mateix(d, cos_ref)) {
        ++errors_cos;
        informar(e, "cosinus", menys_x, d, cos_ref);
      }
      if (x > 0x1p-12F && std::fabs(sin_ref) < minim_sin) {
        minim_sin = std::fabs(sin_ref);
        x_minim_sin = x;
      }
      if (x > 0x1p-12F && std::fabs(cos_ref) < minim_cos) {
        minim_cos = std::fabs(cos_ref);
        x_minim_cos = x;
      }
    }
    e.comprovats += 2 * (fi - inici);
    e.errors_sin += errors_sin;
    e.errors_cos += errors_cos;
  }
  std::lock_guard<std::mutex> bloqueig(e.mutex);
  if (minim_sin < e.minim_sin) {
    e.minim_sin = minim_sin;
    e.x_minim_sin = x_minim_sin;
  }
  if (minim_cos < e.minim_cos) {
    e.minim_cos = minim_cos;
    e.x_minim_cos = x_minim_cos;
  }
}

// Every infinity and NaN pattern, both signs.
std::uint64_t errors_no_finits(estat& e) {
  std::uint64_t errors = 0;
  for (std::uint64_t b = kPrimerNoFinit; b <= 0xFFFFFFFFU; ++b) {
    if (b > 0x7FFFFFFFU && b < 0xFF800000U) continue;
    const float x = std::bit_cast<float>(static_cast<std::uint32_t>(b));
    const float s = sinus(x), c = cosinus(x);
    if (!std::isnan(s)) informar(e, "sinus", x, s, NAN);
    if (!std::isnan(c)) informar(e, "cosinus", x, c, NAN);
    errors += (std::isnan(s) ? 0 : 1) + (std::isnan(c) ? 0 : 1);
  }
  return errors;
}

bool llegir_bits(const char* text, std::uint32_t& bits) {
  char* fi = nullptr;
  const unsigned long v = std::strtoul(text, &fi, 0);
  if (fi == text || *fi != '\0' || v >= kPrimerNoFinit) return false;
  bits = static_cast<std::uint32_t>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  estat e;
  int fils = 6;
  if (argc >= 2) fils = std::atoi(argv[1]);
  if (argc == 3 || argc > 4 || fils < 1 || fils > 64 ||
      (argc == 4 &&
       (!llegir_bits(argv[2], e.primer) || !llegir_bits(argv[3], e.ultim) || e.primer > e.ultim))) {
    std::fprintf(stderr, "usage: %s [THREADS [FIRST LAST]] (patterns below 0x7f800000)\n", argv[0]);
    return 2;
  }

  const auto t0 = std::chrono::steady_clock::now();
  std::vector<std::thread> treballadors;
  treballadors.reserve(static_cast<std::size_t>(fils));
  for (int i = 0; i < fils; ++i) treballadors.emplace_back(treballar, std::ref(e));
  const std::uint64_t no_finits = errors_no_finits(e);
  for (std::thread& t : treballadors) t.join();
  const double segons =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  std::printf(
      "patterns 0x%08x to 0x%08x, both signs: %llu finite inputs checked, each with sinus "
      "and cosinus\n",
      e.primer, e.ultim, static_cast<unsigned long long>(e.comprovats.load()));
  std::printf("mismatches: sinus %llu, cosinus %llu; infinities and NaNs not giving NaN: %llu\n",
              static_cast<unsigned long long>(e.errors_sin.load()),
              static_cast<unsigned long long>(e.errors_cos.load()),
              static_cast<unsigned long long>(no_finits));
  std::printf("smallest |sin x| for x above 2^-12: %a at x = %a; smallest |cos x|: %a at x = %a\n",
              static_cast<double>(e.minim_sin), static_cast<double>(e.x_minim_sin),
              static_cast<double>(e.minim_cos), static_cast<double>(e.x_minim_cos));
  std::printf("%d threads, %.1f s, MPFR %s\n", fils, segons, mpfr_get_version());
  return e.errors_sin == 0 && e.errors_cos == 0 && no_finits == 0 ? 0 : 1;
}
