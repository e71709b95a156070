#pragma once
// The reference for sinus and cosinus: MPFR's sine and cosine of a float, correctly rounded to
// single precision (to nearest, ties to even), subnormals included. One object per thread.

#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

class referencia_mpfr {
 public:
  referencia_mpfr() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    // A float's exponent range, in MPFR's terms: 2^-149 = 0.1b * 2^-148, and below 2^128.
    // The range belongs to the calling thread in a thread-safe MPFR.
    mpfr_set_emin(-148);
    mpfr_set_emax(128);
    mpfr_init2(x_, 24);
    mpfr_init2(s_, 24);
    mpfr_init2(c_, 24);
  }
  ~referencia_mpfr() {
    mpfr_clear(x_);
    mpfr_clear(s_);
    mpfr_clear(c_);
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }
  referencia_mpfr(const referencia_mpfr&) = delete;
  referencia_mpfr& operator=(const referencia_mpfr&) = delete;

  // sin v and cos v for a finite v.
  void calcular(float v, float& sin_v, float& cos_v) {
    mpfr_set_flt(x_, v, MPFR_RNDN);  // exact
    if (std::fabs(v) < 0x1p-100F) {
      // Separate calls: rounding to a subnormal needs each result's own ternary value.
      mpfr_subnormalize(s_, mpfr_sin(s_, x_, MPFR_RNDN), MPFR_RNDN);
      mpfr_subnormalize(c_, mpfr_cos(c_, x_, MPFR_RNDN), MPFR_RNDN);
    } else {
      // Both results are normal floats here (the smallest is near 2^-30), and the joint call
      // is faster.
      mpfr_sin_cos(s_, c_, x_, MPFR_RNDN);
      if (mpfr_get_exp(s_) < -124 || mpfr_get_exp(c_) < -124) {
        std::fprintf(stderr, "unexpected tiny sine or cosine of %a\n", static_cast<double>(v));
        std::abort();
      }
    }
    sin_v = mpfr_get_flt(s_, MPFR_RNDN);  // exact: 24 bits in range
    cos_v = mpfr_get_flt(c_, MPFR_RNDN);
  }

 private:
  mpfr_exp_t emin_, emax_;
  mpfr_t x_, s_, c_;
};
