#include "platform/citar.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char kTall[] = "\xE2\x80\xA6";  // the ellipsis, in UTF-8
constexpr std::size_t kMidaTall = sizeof kTall - 1;

bool planer(unsigned char c) {
  return c >= 32 && c < 127 && c != '"' && c != '\\';
}

std::size_t mida(unsigned char c) {
  return planer(c) ? 1 : 4;
}

}  // namespace

char* citar(char* desti, std::size_t n, const char* text) {
  if (n == 0) return desti;
  desti[0] = '\0';
  if (n < 3) return desti;
  if (text == nullptr) text = "";
  // Room for the text itself: all but the two quotes and the NUL.
  const std::size_t lloc = n - 3;
  std::size_t sencer = 0;
  for (const char* p = text; *p != '\0' && sencer <= lloc; ++p) {
    sencer += mida(static_cast<unsigned char>(*p));
  }
  // Cut, the text leaves room for the mark (when there is room for it at all).
  const std::size_t fins = sencer <= lloc || lloc < kMidaTall ? lloc : lloc - kMidaTall;
  std::size_t fet = 1;
  desti[0] = '"';
  for (const char* p = text; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (fet - 1 + mida(c) > fins) break;
    if (planer(c)) {
      desti[fet++] = static_cast<char>(c);
    } else {
      std::snprintf(desti + fet, 5, "\\x%02X", c);
      fet += 4;
    }
  }
  if (sencer > lloc && lloc >= kMidaTall) {
    std::memcpy(desti + fet, kTall, kMidaTall);
    fet += kMidaTall;
  }
  desti[fet++] = '"';
  desti[fet] = '\0';
  return desti;
}

char* escapar(char* desti, std::size_t n, const char* text, std::size_t llargada) {
  if (n == 0) return desti;
  std::size_t fet = 0;
  for (std::size_t i = 0; i < llargada; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (fet + mida(c) >= n) break;
    if (planer(c)) {
      desti[fet++] = static_cast<char>(c);
    } else {
      std::snprintf(desti + fet, 5, "\\x%02X", c);
      fet += 4;
    }
  }
  desti[fet] = '\0';
  return desti;
}
