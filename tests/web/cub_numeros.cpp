// The web build's arithmetic beside the Linux build's: reads every number on standard input
// through the console's reader and writes its bits (or the failure's text) one a line, then a
// hash of the sine and cosine of a sample of every float's bit patterns. Both builds run it on
// the same input (scripts/web.sh, tests/web/test_numeros.py); their outputs must be the same
// bytes. The window library is not used: its functions here only satisfy the link.

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "base/fallada.h"
#include "base/trigonometria.h"
#include "platform/platform.h"
#include "viewer/lector.h"

int plat_executar(int (*entrada)()) {
  return entrada();
}
std::int32_t CreateGraphWindow(std::int32_t /*mode*/) {
  return 0;
}
std::int32_t GetDLLVersion() {
  return 5;
}
std::int32_t KeyHit() {
  return 0;
}
std::int32_t GetKey() {
  return 0;
}
std::int32_t DrawLine(std::int32_t /*x1*/, std::int32_t /*y1*/, std::int32_t /*x2*/,
                      std::int32_t /*y2*/, std::int32_t /*color*/) {
  return 0;
}
std::int32_t GetWindowWidth() {
  return 801;
}
std::int32_t GetWindowHeight() {
  return 601;
}
std::int32_t GetFontWidth() {
  return 8;
}
std::int32_t GetFontHeight() {
  return 16;
}
void plat_pausa(std::int32_t /*ms*/) {}
void plat_mostrar() {}
const char* plat_motiu() {
  return "";
}

namespace {

constexpr const char* kFinal = "end of the console input";

std::uint32_t bits(float f) {
  std::uint32_t b = 0;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

}  // namespace

int main() {
  for (;;) {
    try {
      std::printf("%08" PRIx32 "\n", bits(llegir_real()));
    } catch (const fallada& f) {
      if (std::strncmp(f.text, kFinal, std::strlen(kFinal)) == 0) break;
      std::printf("F %s\n", f.text);
    }
  }
  // Every 251st bit pattern: all exponents, signs and many mantissas, NaNs and infinities too.
  std::uint64_t hash = 14695981039346656037ULL;
  std::uint64_t n = 0;
  for (std::uint64_t b = 0; b < 0x100000000ULL; b += 251, ++n) {
    const auto b32 = static_cast<std::uint32_t>(b);
    float x = 0.0F;
    std::memcpy(&x, &b32, sizeof x);
    for (const std::uint32_t r : {bits(sinus(x)), bits(cosinus(x))}) {
      hash = (hash ^ r) * 1099511628211ULL;
    }
  }
  std::printf("sin cos %" PRIu64 " %016" PRIx64 "\nEND\n", n, hash);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
