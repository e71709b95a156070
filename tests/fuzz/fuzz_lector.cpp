// libFuzzer target for the console's number reader: the input is the console text, read number
// by number until a failure or the end. Every number read must be finite, be what the C
// library's correctly rounded strtof makes of the same characters, stop where strtof stops,
// and read back to the same bits from its own shortest text. Every failure must carry a
// printable text of a known kind, and "end of the input" only where nothing but blanks is left.
// One UTF-8 byte-order mark at the very start is no part of the text.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/consola.h"
#include "base/fallada.h"
#include "viewer/lector.h"

namespace {

[[noreturn]] void avortar(const char* que, const std::string& text) {
  std::fprintf(stderr, "%s: \"%s\"\n", que, text.c_str());
  std::abort();
}

std::uint32_t bits_de(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

bool es_blanc(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool nomes_blancs(const std::uint8_t* d, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (!es_blanc(d[i])) return false;
  }
  return true;
}

void comprovar_fallada(const fallada& f, const std::uint8_t* resta, std::size_t n) {
  const std::size_t mida = strnlen(f.text, sizeof f.text);
  if (mida == 0 || mida == sizeof f.text) avortar("failure text empty or unterminated", f.text);
  for (std::size_t i = 0; i < mida; ++i) {
    const auto c = static_cast<unsigned char>(f.text[i]);
    if (c < 32 || c > 126) avortar("failure text not printable", f.text);
  }
  const char* coneguts[] = {
      "end of the console input: a real number was expected",
      "malformed real number at the console: read \"",
      "real number out of the single-precision range at the console: read \"",
      "real number at the console longer than 1000 characters: read \"",
  };
  bool conegut = false;
  for (const char* k : coneguts) conegut = conegut || std::strncmp(f.text, k, strlen(k)) == 0;
  if (!conegut) avortar("failure of an unknown kind", f.text);
  const bool fi = std::strncmp(f.text, coneguts[0], strlen(coneguts[0])) == 0;
  if (fi != nomes_blancs(resta, n)) {
    avortar(fi ? "end of input reported with more than blanks left" : "blanks only, yet no end",
            f.text);
  }
}

// The value read from the characters the read took, against strtof over the same characters
// and over everything that was left before the read.
void comprovar_valor(float v, const std::uint8_t* d, std::size_t desde, std::size_t fins,
                     std::size_t mida) {
  const std::string llegit(reinterpret_cast<const char*>(d + desde), fins - desde);
  if (!std::isfinite(v)) avortar("a number read is not finite", llegit);
  char* fi = nullptr;
  const float referencia = std::strtof(llegit.c_str(), &fi);
  if (bits_de(referencia) != bits_de(v)) avortar("not the nearest Float", llegit);
  if (fi != llegit.c_str() + llegit.size()) avortar("took more than one number", llegit);
  // strtof reads hexadecimal after "0x"; the reader's number ends at the x.
  if (fins < mida && (d[fins] == 'x' || d[fins] == 'X')) return;
  const std::string resta(reinterpret_cast<const char*>(d + desde), mida - desde);
  std::strtof(resta.c_str(), &fi);
  if (fi != resta.c_str() + (fins - desde)) avortar("stopped before the number's end", resta);
}

// The shortest text of v read back through the reader gives the same bits and takes it all.
void comprovar_rellegit(float v, std::FILE* origen) {
  char text[64];
  const auto [fi, error] = std::to_chars(text, text + sizeof text - 1, v);
  if (error != std::errc()) avortar("to_chars failed", "");
  *fi = '\0';
  std::FILE* f = fmemopen(text, static_cast<std::size_t>(fi - text), "r");
  if (f == nullptr) std::abort();
  lector_origen(f);
  float rellegit = 0.0F;
  try {
    rellegit = llegir_real();
  } catch (const fallada& e) {
    avortar(e.text, text);
  }
  if (bits_de(rellegit) != bits_de(v)) avortar("its own shortest text reads otherwise", text);
  if (std::fgetc(f) != EOF) avortar("its own shortest text not read whole", text);
  std::fclose(f);
  lector_origen(origen);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dades, std::size_t mida) {
  static const bool preparat = [] {
    consola_destinacio(std::fopen("/dev/null", "w"));
    return true;
  }();
  (void)preparat;
  if (mida == 0) return 0;  // fmemopen takes no empty buffer
  std::vector<std::uint8_t> copia(dades, dades + mida);
  std::FILE* f = fmemopen(copia.data(), mida, "r");
  if (f == nullptr) std::abort();
  lector_origen(f);
  const std::size_t inici = mida >= 3 && std::memcmp(dades, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
  // Every read that succeeds takes at least one character, so this many reads end the input.
  for (std::size_t lectura = 0; lectura <= mida; ++lectura) {
    const long desde = std::ftell(f);
    if (desde < 0 || static_cast<std::size_t>(desde) > mida) std::abort();
    const auto d = std::max(static_cast<std::size_t>(desde), inici);
    try {
      const float v = llegir_real();
      const long fins = std::ftell(f);
      if (fins <= static_cast<long>(d) || static_cast<std::size_t>(fins) > mida) {
        avortar("no progress", "");
      }
      comprovar_valor(v, dades, d, static_cast<std::size_t>(fins), mida);
      comprovar_rellegit(v, f);
    } catch (const fallada& e) {
      comprovar_fallada(e, dades + d, mida - d);
      lector_origen(nullptr);
      std::fclose(f);
      return 0;
    }
  }
  avortar("more numbers read than characters", "");
}
