#pragma once
// Comparisons of points and texts that several tests make.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "scene/escena.h"

// How many times que stands in text.
inline std::size_t comptar(const std::string& text, const std::string& que) {
  std::size_t n = 0;
  for (std::size_t i = text.find(que); i != std::string::npos; i = text.find(que, i + 1)) ++n;
  return n;
}

inline std::uint32_t bits_de(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// Equal bit for bit, told apart from -0 and +0 too.
inline ::testing::AssertionResult mateixos_bits(preal a, preal b) {
  if (bits_de(a.x) == bits_de(b.x) && bits_de(a.y) == bits_de(b.y) &&
      bits_de(a.z) == bits_de(b.z)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}

// Each coordinate within tol.
inline ::testing::AssertionResult a_prop(preal a, preal b, float tol) {
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}

inline float distancia(preal a, preal b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                   (a.z - b.z) * (a.z - b.z));
}
