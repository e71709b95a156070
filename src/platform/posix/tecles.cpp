#include "platform/posix/tecles.h"

#include "platform/tecles.h"

namespace {

// The number of bytes of a UTF-8 sequence from its lead byte and the lead's value bits; 0 for
// a byte that cannot start one.
int llargada_utf8(unsigned char b, std::uint32_t& valor) {
  if (b < 0x80) {
    valor = b;
    return 1;
  }
  if ((b & 0xE0) == 0xC0) {
    valor = b & 0x1Fu;
    return 2;
  }
  if ((b & 0xF0) == 0xE0) {
    valor = b & 0x0Fu;
    return 3;
  }
  if ((b & 0xF8) == 0xF0) {
    valor = b & 0x07u;
    return 4;
  }
  return 0;
}

// The keysyms of the keys that make no text (X11's and xkbcommon's values), and their codes.
struct tecla {
  std::uint32_t keysym;
  std::int32_t codi;
};
constexpr tecla kTecles[] = {
    {0xff51, vk_left},   {0xff52, vk_up},     {0xff53, vk_right},  {0xff54, vk_down},
    {0xffff, vk_delete}, {0xff0d, vk_return}, {0xff8d, vk_return}, {0xff1b, vk_escape},
    {0xff08, vk_back},   {0xff09, vk_tab},
};

}  // namespace

std::int32_t codi_de_keysym(std::uint32_t keysym) {
  for (const tecla& t : kTecles) {
    if (t.keysym == keysym) return t.codi;
  }
  return -1;
}

int codis_de_text(const char* text, std::int32_t* codis, int n) {
  static constexpr std::uint32_t kMinim[] = {0, 0, 0x80, 0x800, 0x10000};  // below: overlong
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  int fets = 0;
  while (*p != 0 && fets < n) {
    std::uint32_t valor = 0;
    const int llargada = llargada_utf8(*p, valor);
    int i = 1;
    while (i < llargada && (p[i] & 0xC0) == 0x80) {
      valor = (valor << 6) | (p[i] & 0x3Fu);
      ++i;
    }
    if (llargada == 0 || i < llargada) {
      ++p;  // a stray or cut-off byte: skip it and resynchronise on the next one
      continue;
    }
    p += llargada;
    if (valor < kMinim[llargada]) continue;
    if (valor >= 32 && valor <= 255 && valor != 127)
      codis[fets++] = static_cast<std::int32_t>(valor);
  }
  return fets;
}

void rebre_tecla(cua_tecles& q, std::uint32_t keysym, const char* text, bool repeticio) {
  const std::int32_t codi = codi_de_keysym(keysym);
  if (codi >= 0) {
    cua_posar(q, codi, repeticio);
    return;
  }
  std::int32_t codis[32];
  const int n = codis_de_text(text, codis, 32);
  for (int k = 0; k < n; ++k) cua_posar(q, codis[k], repeticio);
}
