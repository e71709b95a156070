#pragma once
// A whole session in-process: the real viewer logic on the fake window and the fake clock, with
// scripted keys and console text, and its console output captured.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/fake_adagraph.h"
#include "support/consola_capturada.h"
#include "viewer/lector.h"
#include "viewer/principal.h"

class sessio {
 public:
  // The fake window is reset; entrada is what will be typed at the console.
  explicit sessio(const std::string& entrada = "") : f_(std::tmpfile()) {
    fake_reiniciar();
    std::fwrite(entrada.data(), 1, entrada.size(), f_);
    std::rewind(f_);
    lector_origen(f_);
  }
  ~sessio() {
    lector_origen(nullptr);
    std::fclose(f_);
  }
  sessio(const sessio&) = delete;
  sessio& operator=(const sessio&) = delete;

  // Runs the main procedure: true when it ended (S), false when the scripted keys ran out.
  bool executar() {
    try {
      principal(s);
      return true;
    } catch (const fake_sense_tecles&) {
      return false;
    }
  }

  std::string text() { return con_.text(); }
  void oblidar_text() { con_.buidar(); }

  escena s{};

 private:
  consola_capturada con_;
  std::FILE* f_;
};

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

inline ::testing::AssertionResult mateixos_bits(preal a, preal b) {
  if (bits_de(a.x) == bits_de(b.x) && bits_de(a.y) == bits_de(b.y) &&
      bits_de(a.z) == bits_de(b.z)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}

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
